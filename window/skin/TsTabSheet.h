#pragma once

#include "SkinnedControl.h"

#include <QWidget>

// One page of a page control, on the skin's background.
class TsTabSheet : public QWidget, public SkinnedControl
{
    Q_OBJECT
public:
    explicit TsTabSheet(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
