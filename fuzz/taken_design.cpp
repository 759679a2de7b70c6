#include "taken_design.h"

#include "controls/DesignFont.h"

#include <QFont>
#include <QIcon>
#include <QImage>

#include <cstddef>
#include <cstdlib>

void checkTaken(const design::Widget &widget)
{
    bool bold = false;
    bool height = false;
    for (const design::Property &property : widget.properties) {
        const int index = widget.meta->indexOfProperty(property.name.constData());
        if (index < 0 || !widget.meta->property(index).isWritable() || property.name == "objectName")
            std::abort();
        if (property.value.metaType().id() == QMetaType::QIcon &&
            property.value.value<QIcon>().availableSizes().isEmpty())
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

namespace
{

QImage picture(const QVariant &icon)
{
    const QIcon taken = icon.value<QIcon>();
    const QList<QSize> sizes = taken.availableSizes();
    return sizes.isEmpty() ? QImage() : taken.pixmap(sizes.first()).toImage();
}

bool same(const design::Property &a, const design::Property &b)
{
    if (a.name != b.name || a.value.metaType() != b.value.metaType())
        return false;
    switch (a.value.metaType().id()) {
    case QMetaType::QIcon: return picture(a.value) == picture(b.value);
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

} // namespace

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
