#pragma once

#include "DesignFont.h"
#include "skinfile/SkinnedControl.h"

#include <QLabel>

// A fixed-size caption that paints only its text, line by line as stored, and
// reports a left click anywhere in its rectangle (a double-click is one click).
class TsLabel : public QLabel, public SkinnedControl, public DesignFont
{
    Q_OBJECT
    Q_PROPERTY(int fontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(bool fontBold READ fontBold WRITE setFontBold)
public:
    explicit TsLabel(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
};
