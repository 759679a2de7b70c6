// The skin file parser on any bytes: whatever it takes is a skin the frame can use.
#include "quiet_qt.h"

#include "SkinValues.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    abortOnQtWarnings();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // As the skin manager reads a file: its bytes as UTF-8.
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<SkinValues> skin = SkinValues::parse(text);
    if (skin &&
        (skin->titleHeight < 24 || skin->titleHeight > 64 || skin->frameWidth < 4 || skin->frameWidth > 16))
        std::abort();
    return 0;
}
