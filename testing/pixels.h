#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>

// Helpers for tests that look at what a control really painted.
namespace pixels
{

// A plain coloured parent, so that what a control leaves unpainted shows.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(QColor colour, QSize size = QSize(200, 150));

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor colour_;
};

// The widget as painted, with its children, in device pixels. Grab the backdrop,
// not the control, to see what shows through the control.
QImage grab(QWidget *widget);

QRgb at(const QImage &image, int x, int y);

// The bounding box of the pixels inside `area` that differ from `background`.
QRect ink(const QImage &image, QRgb background, QRect area = QRect());

// The bounding box of the pixels inside `area` for which `match` holds.
QRect inkWhere(const QImage &image, const std::function<bool(QRgb)> &match, QRect area = QRect());

// Runs of rows inside `area` that hold ink, top to bottom, as [first, last].
QList<QPair<int, int>> inkBands(const QImage &image, QRgb background, QRect area = QRect());

} // namespace pixels
