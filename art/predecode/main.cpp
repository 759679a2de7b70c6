// Decodes the embedded PNGs at build time into what the window would otherwise make of
// them at every start: premultiplied 32-bit pixels, in the layout of art/predecoded.h.
// The program wraps them in place, so their pixels cost no decoding, no conversion and
// no copy.
//
//   art_predecode OUTPUT_FOLDER NAME=PICTURE.png...

#include "art/predecoded.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <cstdio>

namespace
{

bool decode(const QString &from, const QString &to)
{
    QImageReader reader(from, "png");
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        std::fprintf(stderr, "art_predecode: %s: %s\n", qUtf8Printable(from),
                     qUtf8Printable(reader.errorString()));
        return false;
    }
    // A build stopped half-way leaves the file it had, never a part of the new one.
    QSaveFile out(to);
    const quint32 header[] = {predecoded::kByteOrderMark, quint32(image.width()), quint32(image.height())};
    static_assert(sizeof header == predecoded::kHeaderSize);
    bool written = out.open(QIODevice::WriteOnly) &&
                   out.write(reinterpret_cast<const char *>(header), sizeof header) == sizeof header;
    const qsizetype row = qsizetype(image.width()) * 4;
    for (int y = 0; written && y < image.height(); ++y)
        written = out.write(reinterpret_cast<const char *>(image.constScanLine(y)), row) == row;
    if (!written || !out.commit()) {
        std::fprintf(stderr, "art_predecode: %s: %s\n", qUtf8Printable(to),
                     qUtf8Printable(out.errorString()));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: art_predecode OUTPUT_FOLDER NAME=PICTURE.png...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "art_predecode: cannot make %s\n", argv[1]);
        return 1;
    }
    for (int i = 2; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        const qsizetype equals = argument.indexOf(u'=');
        if (equals <= 0) {
            std::fprintf(stderr, "art_predecode: not NAME=PICTURE.png: %s\n", argv[i]);
            return 2;
        }
        if (!decode(argument.mid(equals + 1),
                    folder.filePath(argument.left(equals) + QStringLiteral(".argb"))))
            return 1;
    }
    return 0;
}
