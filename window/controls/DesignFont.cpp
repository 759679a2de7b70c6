#include "DesignFont.h"

#include <QWidget>

void DesignFont::setFontHeight(int height)
{
    height_ = height;
    apply();
}

void DesignFont::setFontBold(bool bold)
{
    bold_ = bold;
    apply();
}

void DesignFont::apply()
{
    if (height_ >= 0 || height_ < -kTallest)
        return;
    QFont font = control_->font();
    font.setPixelSize(-height_);
    font.setBold(bold_);
    control_->setFont(font);
}
