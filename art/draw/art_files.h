#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// One file of the shipped artwork, by its path under art/.
struct ArtFile {
    QString path;
    QByteArray bytes;
};

// Everything the drawing code makes: each picture and its sharper @2x variant, the
// window icon's @2x, the icon theme's PNGs and the Windows program icon.
std::vector<ArtFile> drawArtFiles();

// Where the icon theme's PNG of the given size lives under art/.
QString iconThemePath(int pixels);
