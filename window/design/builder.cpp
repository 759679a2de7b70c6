#include "builder.h"

#include "widget_classes.h"

#include <QComboBox>
#include <QHash>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <array>

namespace design
{
namespace
{

// The font first, then the pair that makes a control's own font of it: the weight is
// only kept until the height applies both.
constexpr std::array<QByteArrayView, 3> kFontProperties{"font", "fontBold", "fontHeight"};

// What selects among a control's contents can only be set once they are there.
constexpr std::array<QByteArrayView, 1> kAfterContents{"currentIndex"};

template <std::size_t N> bool isOneOf(const QByteArray &name, const std::array<QByteArrayView, N> &names)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

class Builder
{
public:
    explicit Builder(QWidget *form) : form_(form) {}

    void build(const Design &design)
    {
        objects_.insert(design.root.name, form_);
        form_->setObjectName(design.root.name);
        buildWidget(form_, design.root);
        for (qsizetype i = 1; i < design.tabStops.size(); ++i)
            QWidget::setTabOrder(objects_.value(design.tabStops[i - 1]), objects_.value(design.tabStops[i]));
        for (const Connection &c : design.connections)
            QObject::connect(objects_.value(c.sender), c.signal, objects_.value(c.receiver), c.slot);
    }

private:
    void buildWidget(QWidget *widget, const Widget &node)
    {
        // A control takes its font before its text, entries and children, whatever order
        // the file gives them in: each control is then laid out once, in its own font,
        // and no later change of a parent's font has to travel through a finished subtree
        // (memos re-wrapping, drop-down lists re-measuring every entry).
        for (const QByteArrayView name : kFontProperties) {
            const auto property = std::find_if(node.properties.begin(), node.properties.end(),
                                               [&](const Property &p) { return p.name == name; });
            if (property != node.properties.end())
                setProperty(widget, *property);
        }
        for (const Property &property : node.properties) {
            if (!isOneOf(property.name, kFontProperties) && !isOneOf(property.name, kAfterContents))
                setProperty(widget, property);
        }
        if (!node.items.isEmpty())
            static_cast<QComboBox *>(widget)->addItems(node.items);
        auto *pages = qobject_cast<QTabWidget *>(widget);
        for (const Widget &childNode : node.children) {
            QWidget *child = childNode.type->create(widget);
            child->setObjectName(childNode.name);
            objects_.insert(childNode.name, child);
            buildWidget(child, childNode);
            if (pages)
                pages->addTab(child, childNode.pageTitle);
        }
        for (const Property &property : node.properties) {
            if (isOneOf(property.name, kAfterContents))
                setProperty(widget, property);
        }
    }

    void setProperty(QWidget *widget, const Property &property)
    {
        // The root's place on the screen is not the design's to choose, only its size.
        if (widget == form_ && property.name == "geometry")
            widget->resize(property.value.toRect().size());
        else
            widget->setProperty(property.name.constData(), property.value);
    }

    QWidget *form_;
    QHash<QString, QWidget *> objects_;
};

} // namespace

void build(QWidget *form, const Design &design)
{
    Builder(form).build(design);
}

} // namespace design
