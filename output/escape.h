// Escaping Shift-JIS text for the fields of TSV and the strings of JSON.
#pragma once

#include <string>
#include <string_view>

namespace output {

enum class Quoting { kTsv, kJson };

// Appends Shift-JIS text with the single-byte characters that the format cannot hold as
// they are escaped. Only whole single-byte characters are looked at, never trail bytes.
void append_escaped(std::string_view sjis, Quoting q, std::string& out);

}  // namespace output
