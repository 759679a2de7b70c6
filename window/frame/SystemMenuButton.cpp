#include "SystemMenuButton.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// Larger than the icon, so that a press a little beside it still finds it.
constexpr QSize kSize(24, 24);

// To a screen reader the icon is the button that opens the window menu, as on Windows.
class AccessibleSystemMenuButton : public QAccessibleWidget
{
public:
    explicit AccessibleSystemMenuButton(SystemMenuButton *button)
        : QAccessibleWidget(button, QAccessible::ButtonMenu)
    {
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            static_cast<SystemMenuButton *>(widget())->requestMenu();
    }
};

QAccessibleInterface *accessibleFor(const QString &className, QObject *object)
{
    if (className == QLatin1String("SystemMenuButton") && object->isWidgetType())
        return new AccessibleSystemMenuButton(static_cast<SystemMenuButton *>(object));
    return nullptr;
}

} // namespace

SystemMenuButton::SystemMenuButton(QWidget *parent) : QWidget(parent)
{
    static const bool factoryInstalled = (QAccessible::installFactory(accessibleFor), true);
    Q_UNUSED(factoryInstalled)
    // The name of the Windows system menu in Russian Windows.
    setAccessibleName(QStringLiteral("Системное меню"));
    setFocusPolicy(Qt::NoFocus);
    resize(kSize);
}

QSize SystemMenuButton::sizeHint() const
{
    return kSize;
}

void SystemMenuButton::paintEvent(QPaintEvent *)
{
    const QIcon icon = window()->windowIcon();
    if (icon.isNull())
        return;
    QPainter painter(this);
    const QRect box((width() - kIconSize) / 2, (height() - kIconSize) / 2, kIconSize, kIconSize);
    icon.paint(&painter, box);
}

void SystemMenuButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    lastPress_ = event->timestamp();
    Q_EMIT pressed(event->timestamp());
}

void SystemMenuButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt may hand on the second press of a double click only as the double click: the
    // press before it was another window's (the open menu's). Where the press did come,
    // it carries the same time and is not passed on twice.
    if (event->button() != Qt::LeftButton || event->timestamp() == lastPress_) {
        event->accept();
        return;
    }
    mousePressEvent(event);
}
