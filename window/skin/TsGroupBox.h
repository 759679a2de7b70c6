#pragma once

#include "SkinnedControl.h"

#include <QGroupBox>

// A transparent group box: its caption stands centred on the top edge, and the
// frame's top line, at half the caption's height, breaks behind it.
class TsGroupBox : public QGroupBox, public SkinnedControl
{
    Q_OBJECT
public:
    explicit TsGroupBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
