// The design reader on any bytes, against the real form class: it either refuses with a
// place in the file, or gives a design every part of which the program can build, and
// which the build's compact form keeps whole.
#include "quiet_qt.h"
#include "taken_design.h"

#include "Unit2.h"
#include "art/art_resources.h"
#include "design/compact.h"
#include "design/reader.h"

#include <QBuffer>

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
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        design::Draft draft;
        const design::Design taken = design::read(&device, &TForm1::staticMetaObject, &draft);
        checkTaken(taken.root);
        // A refusal here has no position, and aborts below.
        if (!same(taken, design::expand(design::compact(draft), &TForm1::staticMetaObject)))
            std::abort();
    } catch (const design::Error &error) {
        if (error.at.line < 1 || error.at.column < 1 || error.message.isEmpty())
            std::abort();
    }
    return 0;
}
