#include "builder.h"

#include "widget_classes.h"

#include <QComboBox>
#include <QHash>
#include <QSet>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>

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
        order(design.tabStops);
        connect(design.connections);
    }

    // Builds `nodes` into `parent`, a widget of the form built before.
    void buildInto(QWidget *parent, const std::vector<Widget> &nodes)
    {
        if (objects_.isEmpty()) {
            objects_.insert(form_->objectName(), form_);
            for (QWidget *widget : form_->findChildren<QWidget *>()) {
                if (!widget->objectName().isEmpty())
                    objects_.insert(widget->objectName(), widget);
            }
        }
        for (const Widget &node : nodes)
            buildChild(parent, node);
    }

    void order(const QStringList &tabStops)
    {
        for (qsizetype i = 1; i < tabStops.size(); ++i)
            QWidget::setTabOrder(objects_.value(tabStops[i - 1]), objects_.value(tabStops[i]));
    }

    void connect(const std::vector<Connection> &connections)
    {
        for (const Connection &c : connections)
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
        for (const Widget &childNode : node.children)
            buildChild(widget, childNode);
        for (const Property &property : node.properties) {
            if (isOneOf(property.name, kAfterContents))
                setProperty(widget, property);
        }
    }

    void buildChild(QWidget *parent, const Widget &node)
    {
        QWidget *child = node.type->create(parent);
        child->setObjectName(node.name);
        objects_.insert(node.name, child);
        buildWidget(child, node);
        if (auto *pages = qobject_cast<QTabWidget *>(parent))
            pages->addTab(child, node.pageTitle);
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

void collectNames(const std::vector<Widget> &nodes, QSet<QString> &names)
{
    for (const Widget &node : nodes) {
        names.insert(node.name);
        collectNames(node.children, names);
    }
}

int currentPage(const Widget &pageControl)
{
    for (const Property &property : pageControl.properties) {
        if (property.name == "currentIndex")
            return property.value.toInt();
    }
    return 0;
}

struct LaterPage {
    QString name;
    std::vector<Widget> contents;
};

// Takes the contents of the pages that do not show at first out of `node`'s subtree.
void takeLaterPages(Widget &node, std::vector<LaterPage> &later)
{
    const bool pageControl = node.meta && node.meta->inherits(&QTabWidget::staticMetaObject);
    const int current = pageControl ? currentPage(node) : -1;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        Widget &child = node.children[i];
        if (pageControl && int(i) != current && !child.children.empty())
            later.push_back({child.name, std::exchange(child.children, {})});
        else
            takeLaterPages(child, later);
    }
}

} // namespace

void build(QWidget *form, const Design &design)
{
    Builder(form).build(design);
}

FirstPages buildShownPagesFirst(QWidget *form, Design design)
{
    auto later = std::make_shared<std::vector<LaterPage>>();
    takeLaterPages(design.root, *later);
    QSet<QString> laterNames;
    for (const LaterPage &page : *later)
        collectNames(page.contents, laterNames);

    // The focus order is set once more in whole: later widgets go where the design puts them.
    QStringList allStops = design.tabStops;
    design.tabStops.removeIf([&](const QString &name) { return laterNames.contains(name); });
    auto laterConnections = std::make_shared<std::vector<Connection>>();
    std::erase_if(design.connections, [&](const Connection &c) {
        if (!laterNames.contains(c.sender) && !laterNames.contains(c.receiver))
            return false;
        laterConnections->push_back(c);
        return true;
    });
    Builder(form).build(design);

    FirstPages first;
    for (const LaterPage &page : *later)
        first.later.push_back(form->findChild<QWidget *>(page.name));
    first.rest = [form, later, laterConnections, allStops, pages = first.later] {
        Builder builder(form);
        for (std::size_t i = 0; i < later->size(); ++i)
            builder.buildInto(pages[i], (*later)[i].contents);
        builder.order(allStops);
        builder.connect(*laterConnections);
    };
    return first;
}

} // namespace design
