#include "SkinFrame.h"

#include "TitleButton.h"

#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace
{

constexpr int kIconSize = 16;
constexpr int kCaptionGap = 6;

constexpr Qt::WindowFlags kFrameFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                                        Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;

// The design gives the translucency as the form's alpha-blend value out of 255;
// windowOpacity() would round it down to 249.
qreal designOpacity(const QWidget *form)
{
    if (!form->property("alphaBlend").toBool())
        return form->windowOpacity();
    return form->property("alphaBlendValue").toInt() / 255.0;
}

} // namespace

SkinFrame::SkinFrame(QWidget *parent)
    : QWidget(parent, kFrameFlags), minimize_(new TitleButton(TitleButton::Kind::Minimize, this)),
      close_(new TitleButton(TitleButton::Kind::Close, this))
{
    minimize_->setObjectName(QStringLiteral("minimizeButton"));
    close_->setObjectName(QStringLiteral("closeButton"));
    connect(minimize_, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(close_, &QAbstractButton::clicked, this, &QWidget::close);
    fitToForm();
    updateButtonColours();
}

void SkinFrame::setForm(QWidget *form)
{
    if (form_)
        form_->removeEventFilter(this);
    form_ = form;
    if (form) {
        // Read before reparenting: a child widget reports no opacity of its own.
        const QString title = form->windowTitle();
        const QIcon icon = form->windowIcon();
        const qreal opacity = designOpacity(form);
        form->setParent(this);
        form->installEventFilter(this);
        setWindowTitle(title);
        setWindowIcon(icon);
        setWindowOpacity(opacity);
        form->show();
    }
    fitToForm();
}

QRect SkinFrame::titleBarRect() const
{
    return {0, 0, width(), skin().titleHeight};
}

QRect SkinFrame::clientRect() const
{
    const SkinValues &s = skin();
    return {s.frameWidth, s.titleHeight, width() - 2 * s.frameWidth, height() - s.titleHeight - s.frameWidth};
}

void SkinFrame::fitToForm()
{
    const SkinValues &s = skin();
    const QSize client = form_ ? form_->size() : QSize(0, 0);
    setFixedSize(client.width() + 2 * s.frameWidth, client.height() + s.titleHeight + s.frameWidth);
    if (form_)
        form_->move(s.frameWidth, s.titleHeight);
    placeButtons();
}

void SkinFrame::placeButtons()
{
    const SkinValues &s = skin();
    const QSize size = close_->sizeHint();
    const int top = (s.titleHeight - size.height()) / 2;
    close_->setGeometry(width() - s.frameWidth - size.width(), top, size.width(), size.height());
    minimize_->setGeometry(close_->x() - size.width(), top, size.width(), size.height());
}

void SkinFrame::updateButtonColours()
{
    const SkinValues &s = skin();
    const QColor glyph = QColor::fromRgb(isActiveWindow() ? s.titleActiveText : s.titleInactiveText);
    minimize_->setGlyphColour(glyph);
    close_->setGlyphColour(glyph);
}

void SkinFrame::skinChanged()
{
    fitToForm();
    updateButtonColours();
    update();
}

bool SkinFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == form_) {
        switch (event->type()) {
        case QEvent::WindowTitleChange: setWindowTitle(form_->windowTitle()); break;
        case QEvent::WindowIconChange:
            // Our own icon change reaches the form too; only a new icon is passed on.
            if (form_->windowIcon().cacheKey() != windowIcon().cacheKey())
                setWindowIcon(form_->windowIcon());
            break;
        case QEvent::Resize: fitToForm(); break;
        default: break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SkinFrame::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ActivationChange:
        updateButtonColours();
        update();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange: update(titleBarRect()); break;
    default: break;
    }
    QWidget::changeEvent(event);
}

void SkinFrame::showEvent(QShowEvent *event)
{
    // Centred on the screen at every start, whatever a window manager would do.
    if (!placed_) {
        placed_ = true;
        if (const QScreen *where = screen()) {
            const QRect area = where->availableGeometry();
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        }
        // The window opens active, its tabs holding the keyboard focus, also where
        // no window manager hands the focus to a new window.
        activateWindow();
    }
    QWidget::showEvent(event);
}

void SkinFrame::paintEvent(QPaintEvent *)
{
    const SkinValues &s = skin();
    const bool active = isActiveWindow();
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(active ? s.titleActive : s.titleInactive));
    painter.fillRect(clientRect(), QColor::fromRgb(s.background));

    int captionLeft = s.frameWidth;
    const QIcon icon = windowIcon();
    if (!icon.isNull()) {
        const QRect iconBox(s.frameWidth, (s.titleHeight - kIconSize) / 2, kIconSize, kIconSize);
        icon.paint(&painter, iconBox);
        captionLeft = iconBox.right() + 1 + kCaptionGap;
    }

    painter.setFont(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    painter.setPen(QColor::fromRgb(active ? s.titleActiveText : s.titleInactiveText));
    const QRect captionBox(captionLeft, 0, minimize_->x() - kCaptionGap - captionLeft, s.titleHeight);
    const QString caption =
        painter.fontMetrics().elidedText(windowTitle(), Qt::ElideRight, qMax(0, captionBox.width()));
    painter.drawText(captionBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

void SkinFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !titleBarRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window where it can; without one, we do.
    if (QWindow *window = windowHandle(); window && window->startSystemMove())
        return;
    dragging_ = true;
    dragOffset_ = event->globalPosition().toPoint() - pos();
}

void SkinFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    move(event->globalPosition().toPoint() - dragOffset_);
}

void SkinFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
    QWidget::mouseReleaseEvent(event);
}

void SkinFrame::keyPressEvent(QKeyEvent *event)
{
    // Window managers and Windows close on Alt+F4 before we see it; without one, we do.
    if (event->keyCombination() == QKeyCombination(Qt::AltModifier, Qt::Key_F4)) {
        event->accept();
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SkinFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double-click on the title maximizes most windows; this one stays as it is.
    event->accept();
}
