#pragma once

#include <string>
#include <string_view>

namespace launcher::posix
{

// A file name in the form two names that Windows takes for the same one share: ASCII and
// Cyrillic letters in lower case, every other byte as it is. Windows compares names
// ignoring case; a KAVORIN folder copied from there may arrive in any case.
std::string foldedName(std::string_view utf8Name);

} // namespace launcher::posix
