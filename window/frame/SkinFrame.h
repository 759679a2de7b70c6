#pragma once

#include "skinfile/SkinnedControl.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class CompositorMove;
class SystemMenu;
class SystemMenuButton;
class TitleButton;
class WindowMover;

// The skinned window frame: a frameless top-level window that draws its own
// title bar and border around the form it hosts. It shows the form's caption,
// icon and opacity, can be moved by its title bar and minimized, but neither
// resized nor maximized. Its icon, a right click on the title bar and Alt+Space open
// the window menu. The frame owns the form once it hosts it.
class SkinFrame : public QWidget, public SkinnedControl
{
    Q_OBJECT
public:
    explicit SkinFrame(QWidget *parent = nullptr);

    // Takes the form in as its client area; the form keeps its own coordinates.
    void setForm(QWidget *form);
    QWidget *form() const { return form_; }

    void setVisible(bool visible) override;

    QRect titleBarRect() const;
    QRect clientRect() const;

    // The window menu at `at` (global): the system's own on Windows, elsewhere one of
    // ours in the skin.
    void showSystemMenu(QPoint at, bool byKeyboard = false);
    // Where the menu opens for the icon and for Alt+Space: under the icon.
    QPoint systemMenuAnchor() const;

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
    void contextMenuEvent(QContextMenuEvent *event) override;
    void skinChanged() override;

private:
    void fitToForm();
    void placeButtons();
    void updateButtonColours();
    void iconPressed(quint64 timestamp);
    bool isSecondIconPress(quint64 timestamp) const;
    void pressOnIconEndsMenu(QEvent *event);
    void startMove();
    void showSystemMenuAtIcon();
    void startCompositorMove();
    void watchScreens();
    void keepTitleBarOnScreens();

    QPointer<QWidget> form_;
    SystemMenuButton *menuButton_;
    TitleButton *minimize_;
    TitleButton *close_;
    SystemMenu *menu_ = nullptr;   // made when first opened
    WindowMover *mover_ = nullptr; // made when first asked to move
    // The same where the compositor moves windows; it may refuse, and Move is then greyed.
    CompositorMove *compositorMove_ = nullptr;
    bool compositorRefusedMove_ = false;
    std::optional<quint64> lastIconPress_;
    bool placed_ = false;
    bool activated_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};
