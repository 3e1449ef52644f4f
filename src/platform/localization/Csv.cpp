/*
 * Splits CSV text into rows in one pass over the bytes. The loop in ReadCsv and its lambdas share
 * the position, the line number and the record being built: spans go into the field, a comma moves
 * the field into the row, and a line end moves the row into the result. A fault either marks the
 * record, which is then parsed to its end and dropped, or jumps to a later line.
 */
#include "platform/localization/Csv.h"

#include <algorithm>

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
    // Plain runs go in whole: the terms file is read at every start.
    auto addSpan = [&](std::string_view run) {
        // With maxField 4 and "abc" already held, the run "def" has room for 1 byte: the field
        // becomes "abcd" and the record is marked bad. The mark also keeps a long field from being
        // noted more than once.
        const size_t room = maxField - std::min(field.size(), maxField);
        field.append(run.substr(0, room));
        if (run.size() > room && !recordBad) {
            recordBad = true;
            note("a field longer than " + std::to_string(maxField) + " bytes", line);
        }
    };
    auto addChar = [&](char c) { addSpan(std::string_view(&c, 1)); };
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
        // A quote opens a quoted field only at the field's start; later in a plain field it is
        // ordinary text.
        if (c == '"' && field.empty()) {
            const int openedOn = line;
            const size_t openedAt = i;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                // Stopping at line breaks as well as quotes keeps the line number right inside a
                // field that spans lines.
                const size_t stop = std::min(text.find_first_of("\"\n", i), text.size());
                addSpan(text.substr(i, stop - i));
                i = stop;
                if (i >= text.size()) break;
                char q = text[i++];
                if (q == '"') {
                    // A doubled quote stands for one: "a""b" in the text gives a"b.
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
            if (!closed) {
                note("unterminated quoted field", openedOn);
                // Reading resumes on the line after the opening quote, not at the end of the text,
                // so one stray quote costs one line and not the rest of the file.
                skipLine(openedAt, openedOn);
                continue;
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                note("text after a closing quote", line);
                skipLine(i, line);
            }
            continue;
        }
        if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' || c == '\n') {
            // CRLF is stepped over as one line end, so the line number rises once.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRecord();
            ++line;
        } else {
            const size_t end = std::min(text.find_first_of(",\r\n", i), text.size());
            addSpan(text.substr(i, end - i));
            i = end;
            continue;
        }
        ++i;
    }
    // The last record may lack a line end. Text ending in "a," still has a row here and gets an
    // empty second field.
    if (!field.empty() || !row.empty()) endRecord();
    return rows;
}

}  // namespace sh
