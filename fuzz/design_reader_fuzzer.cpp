// The design reader on any bytes, against the real form class: it either refuses with a
// place in the file, or gives a design every part of which the program can build, and
// which the build's compact form keeps whole.
#include "quiet_qt.h"

#include "Unit2.h"
#include "controls/DesignFont.h"
#include "design/compact.h"
#include "design/reader.h"

#include <QBuffer>
#include <QFont>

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

bool same(const design::Property &a, const design::Property &b)
{
    if (a.name != b.name || a.picture != b.picture || a.value.metaType() != b.value.metaType())
        return false;
    switch (a.value.metaType().id()) {
    case QMetaType::QIcon: return true; // the same picture, as the resource says
    case QMetaType::QFont: {
        const auto fa = a.value.value<QFont>(), fb = b.value.value<QFont>();
        return fa == fb && fa.resolveMask() == fb.resolveMask();
    }
    default: return a.value == b.value;
    }
}

bool same(const design::Widget &a, const design::Widget &b)
{
    if (a.meta != b.meta || a.type != b.type || a.name != b.name || a.pageTitle != b.pageTitle ||
        a.items != b.items || a.properties.size() != b.properties.size() ||
        a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.properties.size(); ++i) {
        if (!same(a.properties[i], b.properties[i]))
            return false;
    }
    for (std::size_t i = 0; i < a.children.size(); ++i) {
        if (!same(a.children[i], b.children[i]))
            return false;
    }
    return true;
}

// What the build's compact form gives back: the design the reader took, part for part.
bool same(const design::Design &a, const design::Design &b)
{
    if (!same(a.root, b.root) || a.tabStops != b.tabStops || a.connections.size() != b.connections.size())
        return false;
    for (std::size_t i = 0; i < a.connections.size(); ++i) {
        const design::Connection &ca = a.connections[i], &cb = b.connections[i];
        if (ca.sender != cb.sender || ca.receiver != cb.receiver || ca.signal != cb.signal ||
            ca.slot != cb.slot)
            return false;
    }
    return true;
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
        const design::Design taken = design::read(&device, &TForm1::staticMetaObject);
        checkTaken(taken.root);
        // A refusal here has no position, and aborts below.
        if (!same(taken, design::expand(design::compact(taken), &TForm1::staticMetaObject)))
            std::abort();
    } catch (const design::Error &error) {
        if (error.at.line < 1 || error.at.column < 1 || error.message.isEmpty())
            std::abort();
    }
    return 0;
}
