/*
 * Maps the class names a design may use to functions that create the widgets, through one constant
 * table built from each control's static meta-object. findWidgetClass() hands out pointers into
 * that table, so they stay valid for the whole run and nobody frees them.
 */
#include "widget_classes.h"

#include "controls/TsButton.h"
#include "controls/TsComboBox.h"
#include "controls/TsGroupBox.h"
#include "controls/TsImage.h"
#include "controls/TsLabel.h"
#include "controls/TsMemo.h"
#include "controls/TsPageControl.h"
#include "controls/TsPanel.h"
#include "controls/TsSkinManager.h"
#include "controls/TsTabSheet.h"

#include <array>

namespace design
{
namespace
{

// A plain function per class, so that the table can hold its address; the parent given here owns
// the new widget.
template <class Control> QWidget *make(QWidget *parent)
{
    return new Control(parent);
}

template <class Control> constexpr WidgetClass row(Holds holds = Holds::Nothing, bool isPage = false)
{
    return {&Control::staticMetaObject, make<Control>, holds, isPage};
}

// Which classes hold other widgets follows the original controls: pages, group boxes and
// panels hold controls, a page control holds pages.
const std::array kWidgetClasses{
    row<TsPageControl>(Holds::Pages),
    row<TsTabSheet>(Holds::Controls, true),
    row<TsButton>(),
    row<TsLabel>(),
    row<TsImage>(),
    row<TsComboBox>(),
    row<TsGroupBox>(Holds::Controls),
    row<TsPanel>(Holds::Controls),
    row<TsMemo>(),
    row<TsSkinManager>(),
};

} // namespace

const WidgetClass *findWidgetClass(QStringView name)
{
    for (const WidgetClass &widgetClass : kWidgetClasses) {
        // className() includes any namespace and the comparison is case-sensitive, so a design
        // must spell the name exactly as the class declares it.
        if (name == QLatin1StringView(widgetClass.meta->className()))
            return &widgetClass;
    }
    return nullptr;
}

Holds holdsOf(const WidgetClass *type)
{
    return type ? type->holds : Holds::Controls;
}

QString className(const QMetaObject *meta)
{
    return QString::fromLatin1(meta->className());
}

bool inherits(const QMetaObject *meta, QStringView name)
{
    // Starts with the class itself, so a class inherits its own name; a null `meta` gives false.
    for (; meta; meta = meta->superClass()) {
        if (name == QLatin1StringView(meta->className()))
            return true;
    }
    return false;
}

} // namespace design
