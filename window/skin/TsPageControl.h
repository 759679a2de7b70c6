#pragma once

#include "DesignFont.h"
#include "SkinnedControl.h"

#include <QTabWidget>

class TsTabBar;

// Pages with their tabs on top, in the skin: white page area, silver outline.
class TsPageControl : public QTabWidget, public SkinnedControl, public DesignFont
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
public:
    explicit TsPageControl(QWidget *parent = nullptr);

    // The area the pages fill, in this control's coordinates.
    QRect pageArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void skinChanged() override;

private:
    TsTabBar *bar_;
};
