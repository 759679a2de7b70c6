#pragma once

#include "SkinnedControl.h"

#include <QPointer>
#include <QWidget>

class TitleButton;

// The skinned window frame: a frameless top-level window that draws its own
// title bar and border around the form it hosts. It shows the form's caption,
// icon and opacity, can be moved by its title bar and minimized, but neither
// resized nor maximized. The frame owns the form once it hosts it.
class SkinFrame : public QWidget, public SkinnedControl
{
    Q_OBJECT
public:
    explicit SkinFrame(QWidget *parent = nullptr);

    // Takes the form in as its client area; the form keeps its own coordinates.
    void setForm(QWidget *form);
    QWidget *form() const { return form_; }

    QRect titleBarRect() const;
    QRect clientRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void skinChanged() override;

private:
    void fitToForm();
    void placeButtons();
    void updateButtonColours();

    QPointer<QWidget> form_;
    TitleButton *minimize_;
    TitleButton *close_;
    bool placed_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};
