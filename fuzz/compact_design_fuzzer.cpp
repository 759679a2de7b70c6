// The compact design on any bytes, as the program reads it as it starts, against the real
// form class: it either refuses, with a message and no place, or gives a design held to
// the same promises as one read from a file, which written again gives the same design.
#include "quiet_qt.h"
#include "taken_design.h"

#include "Unit2.h"
#include "art/art_resources.h"
#include "design/compact.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startQuietApplication();
    // The design's pictures are the program's own.
    initArtResources();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const design::Design taken = design::expand(bytes, &TForm1::staticMetaObject);
        checkTaken(taken.root);
        // A refusal of what the writer wrote of a design taken aborts below.
        const QByteArray again = design::compact(design::unpack(bytes));
        if (!same(taken, design::expand(again, &TForm1::staticMetaObject)) ||
            design::compact(design::unpack(again)) != again)
            std::abort();
    } catch (const design::Error &error) {
        if (error.at.line != 0 || error.at.column != 0 || error.message.isEmpty())
            std::abort();
    }
    return 0;
}
