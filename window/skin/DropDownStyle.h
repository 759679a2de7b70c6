#pragma once

#include <QProxyStyle>

// The application's style, except that a drop-down list opens below its box (or
// above it at the foot of the screen) like a Windows list, never laid over the
// box with the current entry on its text as some styles do.
class DropDownStyle : public QProxyStyle
{
    Q_OBJECT
public:
    DropDownStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
