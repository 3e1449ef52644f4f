#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sh {

using CsvRow = std::vector<std::string>;

// Reads RFC-4180 text: comma-separated fields, fields in double quotes may hold commas, line breaks
// and doubled quotes (""), records end with CRLF or LF. A leading UTF-8 byte-order mark is skipped.
// A malformed record (a quote left open, text after a closing quote, a field longer than
// `maxField` bytes) is left out on its own: reading goes on with the next line, and `error` lists
// each fault with its line.
std::vector<CsvRow> ReadCsv(std::string_view text, std::string* error = nullptr, size_t maxField = 4096);

}  // namespace sh
