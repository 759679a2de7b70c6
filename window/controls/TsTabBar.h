#pragma once

#include "skinfile/SkinnedControl.h"

#include <QHash>
#include <QTabBar>

// The tabs of a page control: the skin's tab gradient, silver outlines, and the
// texts in the bar's own font, regular for the selected tab too. The strip's
// height follows that font.
class TsTabBar : public QTabBar, public SkinnedControl
{
    Q_OBJECT
public:
    explicit TsTabBar(QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void paintTab(QPainter &painter, int index) const;

    // QTabBar asks for every tab's size dozens of times while it lays them out.
    mutable QHash<QString, int> textWidths_;
};
