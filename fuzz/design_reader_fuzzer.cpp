// The design reader on any bytes, against the real form class: it either refuses with a
// place in the file, or gives a design every part of which the program can build.
#include "quiet_qt.h"

#include "Unit2.h"
#include "design/reader.h"
#include "skin/DesignFont.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

// What the reader promises of a design it takes: every property one that the class
// declares and lets be written, the name never as a property, a weight only with a
// height, heights that are character heights, and every picture with the resource it
// came from.
void checkTaken(const design::Widget &widget)
{
    bool bold = false;
    bool height = false;
    for (const design::Property &property : widget.properties) {
        const int index = widget.meta->indexOfProperty(property.name.constData());
        if (index < 0 || !widget.meta->property(index).isWritable() || property.name == "objectName")
            std::abort();
        if ((property.value.metaType().id() == QMetaType::QIcon) == property.picture.isEmpty())
            std::abort();
        bold = bold || property.name == "fontBold";
        if (property.name == "fontHeight") {
            height = true;
            const int value = property.value.toInt();
            if (value >= 0 || value < -DesignFont::kTallest)
                std::abort();
        }
    }
    if (bold && !height)
        std::abort();
    for (const design::Widget &child : widget.children)
        checkTaken(child);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startQuietApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    try {
        checkTaken(design::read(&device, &TForm1::staticMetaObject).root);
    } catch (const design::Error &error) {
        if (error.at.line < 1 || error.at.column < 1 || error.message.isEmpty())
            std::abort();
    }
    return 0;
}
