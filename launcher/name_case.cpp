#include "name_case.h"

namespace launcher::posix
{
namespace
{

// Cyrillic capitals as UTF-8 (lead byte 0xD0), mapped to their small letters:
//   U+0400..U+040F (Ѐ..Џ)  0xD0 0x80..0x8F -> U+0450..U+045F  0xD1 0x90..0x9F
//   U+0410..U+041F (А..П)  0xD0 0x90..0x9F -> U+0430..U+043F  0xD0 0xB0..0xBF
//   U+0420..U+042F (Р..Я)  0xD0 0xA0..0xAF -> U+0440..U+044F  0xD1 0x80..0x8F
void appendCyrillicSmall(std::string &out, unsigned char second)
{
    if (second >= 0x80 && second <= 0x8F) {
        out += '\xD1';
        out += static_cast<char>(second + 0x10);
    } else if (second >= 0x90 && second <= 0x9F) {
        out += '\xD0';
        out += static_cast<char>(second + 0x20);
    } else if (second >= 0xA0 && second <= 0xAF) {
        out += '\xD1';
        out += static_cast<char>(second - 0x20);
    } else {
        out += '\xD0';
        out += static_cast<char>(second);
    }
}

} // namespace

std::string foldedName(std::string_view utf8Name)
{
    std::string folded;
    folded.reserve(utf8Name.size());
    for (std::size_t i = 0; i < utf8Name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8Name[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded += static_cast<char>(byte - 'A' + 'a');
        } else if (byte == 0xD0 && i + 1 < utf8Name.size()) {
            appendCyrillicSmall(folded, static_cast<unsigned char>(utf8Name[++i]));
        } else {
            folded += static_cast<char>(byte);
        }
    }
    return folded;
}

} // namespace launcher::posix
