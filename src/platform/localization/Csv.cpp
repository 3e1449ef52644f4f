#include "platform/localization/Csv.h"

namespace sh {

std::vector<CsvRow> ReadCsv(std::string_view text, std::string* error) {
    if (error) error->clear();
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    std::vector<CsvRow> rows;
    CsvRow row;
    std::string field;
    int line = 1;
    size_t i = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = what + " on line " + std::to_string(line);
        return rows;
    };
    auto endRecord = [&] {
        row.push_back(std::move(field));
        field.clear();
        // A blank line is no record.
        if (!(row.size() == 1 && row[0].empty())) rows.push_back(std::move(row));
        row.clear();
    };

    while (i < text.size()) {
        char c = text[i];
        if (c == '"' && field.empty()) {
            const int openedOn = line;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char q = text[i++];
                if (q == '"') {
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        closed = true;
                        break;
                    }
                } else {
                    if (q == '\n') ++line;
                    field += q;
                }
            }
            if (!closed) {
                line = openedOn;
                return fail("unterminated quoted field");
            }
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r') {
                return fail("text after a closing quote");
            }
            continue;
        }
        if (c == ',') {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            endRecord();
            ++line;
        } else {
            field += c;
        }
        ++i;
    }
    if (!field.empty() || !row.empty()) endRecord();
    return rows;
}

}  // namespace sh
