/*
 * Splits CSV text into rows in one pass, with the lambdas of ReadCsv sharing the position, the
 * line number, the current field and the current row. Characters gather in the field, a comma
 * moves it into the row, and a line break moves the row into the result. A faulty record is noted
 * and dropped, and reading goes on after it.
 */
#include "platform/localization/Csv.h"

namespace sh {

std::vector<CsvRow> ReadCsv(std::string_view text, std::string* error, size_t maxField) {
    if (error) error->clear();
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    int line = 1;
    size_t i = 0;
    bool recordBad = false;
    auto note = [&](const std::string& what, int where) {
        if (!error) return;
        if (!error->empty()) *error += "; ";
        *error += what + " on line " + std::to_string(where);
    };
    auto endRecord = [&] {
        row.push_back(std::move(field));
        field.clear();
        // A blank line is no record; a bad one is left out alone.
        if (!recordBad && !(row.size() == 1 && row[0].empty())) rows.push_back(std::move(row));
        row.clear();
        recordBad = false;
    };
    // Past the limit characters are dropped but parsing continues, so the record's true end is
    // still found. `recordBad` keeps the fault to one note per record.
    auto addChar = [&](char c) {
        if (field.size() < maxField) {
            field += c;
        } else if (!recordBad) {
            recordBad = true;
            note("a field longer than " + std::to_string(maxField) + " bytes", line);
        }
    };
    // Drops the record and goes on after the end of the line at `from`.
    auto skipLine = [&](size_t from, int lineOfFrom) {
        const size_t end = text.find('\n', from);
        i = end == std::string_view::npos ? text.size() : end + 1;
        line = lineOfFrom + 1;
        row.clear();
        field.clear();
        recordBad = false;
    };

    while (i < text.size()) {
        char c = text[i];
        if (c == '"' && field.empty()) {
            const int openedOn = line;
            const size_t openedAt = i;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char q = text[i++];
                if (q == '"') {
                    if (i < text.size() && text[i] == '"') {
                        addChar('"');
                        ++i;
                    } else {
                        closed = true;
                        break;
                    }
                } else {
                    if (q == '\n') ++line;
                    addChar(q);
                }
            }
            // The search for the closing quote ran to the end of the text, so reading returns to
            // the line of the opening quote and only that line is lost.
            if (!closed) {
                note("unterminated quoted field", openedOn);
                skipLine(openedAt, openedOn);
                continue;
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                note("text after a closing quote", line);
                skipLine(i, line);
            }
            // The separator stays unread: the next pass ends the field or record with it.
            continue;
        }
        if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' || c == '\n') {
            // CRLF is one break, so `line` goes up once.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRecord();
            ++line;
        } else {
            addChar(c);
        }
        ++i;
    }
    // The last record may lack a line break: "a," gives "a" and "".
    if (!field.empty() || !row.empty()) endRecord();
    return rows;
}

}  // namespace sh
