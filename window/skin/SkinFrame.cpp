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
    : QWidget(parent, kFrameFlags), m_minimize(new TitleButton(TitleButton::Kind::Minimize, this)),
      m_close(new TitleButton(TitleButton::Kind::Close, this))
{
    m_minimize->setObjectName(QStringLiteral("minimizeButton"));
    m_close->setObjectName(QStringLiteral("closeButton"));
    connect(m_minimize, &QAbstractButton::clicked, this, &QWidget::showMinimized);
    connect(m_close, &QAbstractButton::clicked, this, &QWidget::close);
    fitToForm();
    updateButtonColours();
}

void SkinFrame::setForm(QWidget *form)
{
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = form;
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
    const QSize client = m_form ? m_form->size() : QSize(0, 0);
    setFixedSize(client.width() + 2 * s.frameWidth, client.height() + s.titleHeight + s.frameWidth);
    if (m_form)
        m_form->move(s.frameWidth, s.titleHeight);
    placeButtons();
}

void SkinFrame::placeButtons()
{
    const SkinValues &s = skin();
    const QSize size = m_close->sizeHint();
    const int top = (s.titleHeight - size.height()) / 2;
    m_close->setGeometry(width() - s.frameWidth - size.width(), top, size.width(), size.height());
    m_minimize->setGeometry(m_close->x() - size.width(), top, size.width(), size.height());
}

void SkinFrame::updateButtonColours()
{
    const SkinValues &s = skin();
    const QColor glyph = QColor::fromRgb(isActiveWindow() ? s.titleActiveText : s.titleInactiveText);
    m_minimize->setGlyphColour(glyph);
    m_close->setGlyphColour(glyph);
}

void SkinFrame::skinChanged()
{
    fitToForm();
    updateButtonColours();
    update();
}

bool SkinFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form) {
        switch (event->type()) {
        case QEvent::WindowTitleChange: setWindowTitle(m_form->windowTitle()); break;
        case QEvent::WindowIconChange:
            // Our own icon change reaches the form too; only a new icon is passed on.
            if (m_form->windowIcon().cacheKey() != windowIcon().cacheKey())
                setWindowIcon(m_form->windowIcon());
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
    if (!m_placed) {
        m_placed = true;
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
    const QRect captionBox(captionLeft, 0, m_minimize->x() - kCaptionGap - captionLeft, s.titleHeight);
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
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void SkinFrame::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    move(event->globalPosition().toPoint() - m_dragOffset);
}

void SkinFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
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
