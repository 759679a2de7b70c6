#include "art_files.h"

#include "catalogue.h"
#include "ico_file.h"
#include "png_output.h"

std::vector<ArtFile> drawArtFiles()
{
    std::vector<ArtFile> files;
    for (const PictureEntry &entry : pictureCatalogue()) {
        const QString base = QStringLiteral("pictures/") + QLatin1String(entry.name);
        files.push_back({base + QStringLiteral(".png"), encodePng(renderPicture(entry, 1))});
        files.push_back({base + QStringLiteral("@2x.png"), encodePng(renderPicture(entry, 2))});
    }
    // The 1x window icon is the icon theme's 32-pixel file itself (an alias in the resources).
    files.push_back({QStringLiteral("pictures/window_icon@2x.png"), encodePng(renderProgramIcon(64))});
    std::vector<QImage> icons;
    for (const int pixels : programIconSizes()) {
        icons.push_back(renderProgramIcon(pixels));
        files.push_back({iconThemePath(pixels), encodePng(icons.back())});
    }
    files.push_back({QStringLiteral("icons/program.ico"), encodeIco(icons)});
    return files;
}

QString iconThemePath(int pixels)
{
    return QStringLiteral("icons/hicolor/%1x%1/apps/kavorin-zumtrix.png").arg(pixels);
}
