#pragma once

#include "controls/DesignFont.h"

#include <QWidget>

// What a form of the design is besides a widget: the properties the original form class
// stores that Qt's widget has not, its font as a character height and weight, and its
// translucency (alpha blending on or off, and the opacity out of 255 when on), which the
// skinned frame takes over when it hosts the form.
class TForm : public QWidget, public DesignFont
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
    Q_PROPERTY(bool alphaBlend READ alphaBlend WRITE setAlphaBlend)
    Q_PROPERTY(int alphaBlendValue READ alphaBlendValue WRITE setAlphaBlendValue)
public:
    explicit TForm(QWidget *parent = nullptr) : QWidget(parent), DesignFont(this) {}

    bool alphaBlend() const { return alphaBlend_; }
    void setAlphaBlend(bool on) { alphaBlend_ = on; }
    int alphaBlendValue() const { return alphaBlendValue_; }
    void setAlphaBlendValue(int value) { alphaBlendValue_ = value; }

private:
    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
};
