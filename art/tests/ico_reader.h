#pragma once

#include <QByteArray>
#include <QImage>

#include <optional>
#include <vector>

// What a Windows icon file holds, read the way the shell reads it.
struct IcoEntry {
    int width;
    int height;
    int bitCount; // as the directory states it
    bool png;     // stored as a PNG stream rather than a bitmap
    QImage image; // decoded, Format_ARGB32
};

// nullopt when the file is not a well-formed icon.
std::optional<std::vector<IcoEntry>> readIco(const QByteArray &bytes);
