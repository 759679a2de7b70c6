#pragma once

#include <QImage>

// Each paints one picture into a transparent image of the picture's size times
// `scale` (device pixels per logical pixel); coordinates inside are logical.

void paintServiceLogo(QImage &image, qreal scale);
void paintMakerWordmark(QImage &image, qreal scale);
void paintMinBadge(QImage &image, qreal scale);
void paintMaxBadge(QImage &image, qreal scale);
void paintProBadge(QImage &image, qreal scale);
void paintMakerBanner(QImage &image, qreal scale);
void paintEditionBadge(QImage &image, qreal scale);
void paintNotAvailableBadge(QImage &image, qreal scale);
void paintChromeLogo(QImage &image, qreal scale);
void paintYandexLogo(QImage &image, qreal scale);
void paintOperaLogo(QImage &image, qreal scale);
void paintVkButton(QImage &image, qreal scale);
void paintSkypeLogo(QImage &image, qreal scale);
void paintIcqLogo(QImage &image, qreal scale);

// The first two letters of the maker's name, filling a square image of any size.
void paintProgramIcon(QImage &image);
