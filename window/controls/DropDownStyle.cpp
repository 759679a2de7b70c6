#include "DropDownStyle.h"

#include "skinfile/SkinnedControl.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

DropDownStyle::DropDownStyle(const SkinnedControl &owner)
    : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), owner_(owner)
{
}

int DropDownStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                             QStyleHintReturn *returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void DropDownStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                  const QWidget *widget) const
{
    // The open list's frame: the styles draw it in a grey of their own.
    const bool listFrame = element == PE_Frame || element == PE_FrameMenu || element == PE_PanelMenu;
    if (listFrame && widget && widget->inherits("QComboBoxPrivateContainer")) {
        const SkinValues &s = owner_.skin();
        painter->save();
        painter->fillRect(option->rect, QColor::fromRgb(s.comboBox));
        painter->setPen(QColor::fromRgb(s.border));
        painter->drawRect(option->rect.adjusted(0, 0, -1, -1));
        painter->restore();
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
