// Draws the launcher's artwork. With the art/ folder as argument it rewrites the
// shipped files there; with --contact-sheet FILE it draws everything onto one sheet.

#include "art_files.h"
#include "contact_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace
{

int writeArt(const QString &artFolder)
{
    for (const ArtFile &file : drawArtFiles()) {
        const QString path = QDir(artFolder).filePath(file.path);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        if (file.bytes.isEmpty() || !out.open(QIODevice::WriteOnly) ||
            out.write(file.bytes) != file.bytes.size()) {
            std::fprintf(stderr, "art_draw: cannot write %s: %s\n", qPrintable(path),
                         qPrintable(out.errorString()));
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args.at(1) == QStringLiteral("--contact-sheet"))
        return drawContactSheet().save(args.at(2), "png") ? 0 : 1;
    if (args.size() == 2)
        return writeArt(args.at(1));
    std::fprintf(stderr, "usage: art_draw ART_FOLDER | art_draw --contact-sheet FILE.png\n");
    return 2;
}
