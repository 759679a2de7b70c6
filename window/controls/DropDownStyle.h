#pragma once

#include <QProxyStyle>

class SkinnedControl;

// The application's style for a drop-down list and its open list, except that the
// list opens below its box (or above it at the foot of the screen) like a Windows
// list, never laid over the box with the current entry on its text as some styles
// do, and that the open list is framed in the skin's border colour.
class DropDownStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit DropDownStyle(const SkinnedControl &owner);

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

private:
    const SkinnedControl &owner_;
};
