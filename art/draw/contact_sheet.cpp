#include "contact_sheet.h"

#include "catalogue.h"

#include <QPainter>

#include <algorithm>

namespace
{

constexpr int kLabelWidth = 150;
constexpr int kGap = 12;

void paintChecker(QPainter &painter, const QRect &area)
{
    constexpr int kCell = 8;
    painter.save();
    painter.setClipRect(area);
    for (int y = area.top(); y < area.bottom(); y += kCell)
        for (int x = area.left(); x < area.right(); x += kCell)
            painter.fillRect(QRect(x, y, kCell, kCell),
                             ((x - area.left()) / kCell + (y - area.top()) / kCell) % 2
                                 ? QColor(0x9A, 0x9A, 0x9A)
                                 : QColor(0xE6, 0xE6, 0xE6));
    painter.restore();
}

struct Row {
    QString label;
    QImage normal;
    QImage sharp;
};

} // namespace

QImage drawContactSheet()
{
    std::vector<Row> rows;
    for (const PictureEntry &entry : pictureCatalogue())
        rows.push_back({QLatin1String(entry.name), renderPicture(entry, 1), renderPicture(entry, 2)});
    for (const int pixels : programIconSizes())
        rows.push_back({QStringLiteral("icon %1").arg(pixels), renderProgramIcon(pixels),
                        renderProgramIcon(std::min(pixels * 2, 256))});
    int column = 0;
    int columnSharp = 0;
    int height = kGap;
    for (const Row &row : rows) {
        column = std::max(column, row.normal.width());
        columnSharp = std::max(columnSharp, row.sharp.width());
        height += std::max(row.sharp.height(), 20) + kGap;
    }
    const int width = kLabelWidth + 2 * (column + kGap) + 2 * (columnSharp + kGap);
    QImage sheet(width, height, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    painter.setFont(QFont(QStringLiteral("Liberation Sans"), 10));
    int top = kGap;
    for (const Row &row : rows) {
        painter.setPen(Qt::black);
        painter.drawText(QPoint(8, top + 14), row.label);
        const struct {
            const QImage &picture;
            bool checker;
            int column;
        } cells[] = {{row.normal, false, column},
                     {row.normal, true, column},
                     {row.sharp, false, columnSharp},
                     {row.sharp, true, columnSharp}};
        int left = kLabelWidth;
        for (const auto &cell : cells) {
            const QRect area(QPoint(left, top), cell.picture.size());
            if (cell.checker)
                paintChecker(painter, area);
            painter.setPen(QColor(0xDD, 0xDD, 0xFF));
            painter.drawRect(area.adjusted(-1, -1, 0, 0));
            painter.drawImage(area.topLeft(), cell.picture);
            left += cell.column + kGap;
        }
        top += std::max(row.sharp.height(), 20) + kGap;
    }
    return sheet;
}
