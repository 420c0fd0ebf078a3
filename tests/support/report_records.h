// The message records of a page written by vorn-decode --report, read back
// from its packed blocks as the page's script reads them.
#pragma once

#include <string>
#include <vector>

namespace decodetest {

// Each record (one line, its fields parted by tabs) in the page's order,
// characters as single bytes (ISO 8859-1).
std::vector<std::string> ReportMessageRecords(const std::string& page);

}  // namespace decodetest
