#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sh {

using CsvRow = std::vector<std::string>;

// Reads RFC-4180 text: comma-separated fields, fields in double quotes may hold commas, line breaks
// and doubled quotes (""), records end with CRLF or LF. A leading UTF-8 byte-order mark is skipped.
// On malformed input (a quote left open, text after a closing quote) `error` says where; the records
// read before the fault are returned.
std::vector<CsvRow> ReadCsv(std::string_view text, std::string* error = nullptr);

}  // namespace sh
