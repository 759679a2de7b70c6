#include "soft_shadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

// One box pass along rows (step 1) or columns (step = width), in place.
void boxPass(std::vector<int> &alpha, int width, int height, int reach, bool alongRows)
{
    const int lines = alongRows ? height : width;
    const int length = alongRows ? width : height;
    const int stride = alongRows ? 1 : width;
    const int window = 2 * reach + 1;
    std::vector<int> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const int start = alongRows ? l * width : l;
        for (int i = 0; i < length; ++i)
            line[static_cast<size_t>(i)] = alpha[static_cast<size_t>(start + i * stride)];
        int sum = 0;
        for (int i = -reach; i <= reach; ++i)
            if (i >= 0 && i < length)
                sum += line[static_cast<size_t>(i)];
        for (int i = 0; i < length; ++i) {
            alpha[static_cast<size_t>(start + i * stride)] = (sum + window / 2) / window;
            const int leaving = i - reach;
            const int entering = i + reach + 1;
            if (leaving >= 0)
                sum -= line[static_cast<size_t>(leaving)];
            if (entering < length)
                sum += line[static_cast<size_t>(entering)];
        }
    }
}

} // namespace

QImage softShadow(const QImage &shape, double radius, QPoint offset, double opacity)
{
    const int width = shape.width();
    const int height = shape.height();
    std::vector<int> alpha(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        const int sy = y - offset.y();
        if (sy < 0 || sy >= height)
            continue;
        const auto *source = reinterpret_cast<const QRgb *>(shape.constScanLine(sy));
        for (int x = 0; x < width; ++x) {
            const int sx = x - offset.x();
            if (sx >= 0 && sx < width)
                alpha[static_cast<size_t>(y * width + x)] = qAlpha(source[sx]);
        }
    }
    // Three box passes come close to a Gaussian of the same spread; below a pixel
    // there is nothing to soften.
    const int reach = static_cast<int>(std::lround(radius * 0.58));
    for (int pass = 0; reach > 0 && pass < 3; ++pass) {
        boxPass(alpha, width, height, reach, true);
        boxPass(alpha, width, height, reach, false);
    }
    const int strength = static_cast<int>(std::lround(opacity * 256.0));
    QImage shadow(shape.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgba(0, 0, 0, (alpha[static_cast<size_t>(y * width + x)] * strength) >> 8);
    }
    return shadow;
}

void cutShadowUnder(QImage &shadow, const QImage &shape)
{
    for (int y = 0; y < shadow.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        const auto *mask = reinterpret_cast<const QRgb *>(shape.constScanLine(y));
        for (int x = 0; x < shadow.width(); ++x) {
            const int kept = (qAlpha(row[x]) * (255 - qAlpha(mask[x])) + 127) / 255;
            row[x] = qRgba(0, 0, 0, kept);
        }
    }
}

void paintOver(QImage &bottom, const QImage &top)
{
    QPainter painter(&bottom);
    painter.drawImage(0, 0, top);
}
