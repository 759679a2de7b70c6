#pragma once

#include <QImage>
#include <QSize>

#include <span>

// Every picture the window shows: its resource name, its size at normal density and
// the code that draws it.
struct PictureEntry {
    const char *name;
    QSize size;
    void (*paint)(QImage &image, qreal scale);
};

std::span<const PictureEntry> pictureCatalogue();

// The sizes of the program icon, largest first as they stand in the .ico file.
std::span<const int> programIconSizes();

// A picture drawn at `scale` times its size (1, or 2 for the sharper variant), with a
// straight alpha channel, ready to be saved.
QImage renderPicture(const PictureEntry &entry, int scale);

// The two-letter icon at `pixels` x `pixels`, with a straight alpha channel.
QImage renderProgramIcon(int pixels);
