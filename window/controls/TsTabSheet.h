#pragma once

#include "DesignFont.h"
#include "skinfile/SkinnedControl.h"

#include <QWidget>

// One page of a page control, on the skin's background.
class TsTabSheet : public QWidget, public SkinnedControl, public DesignFont
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
public:
    explicit TsTabSheet(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};
