// Decodes the embedded PNGs at build time into what the window would otherwise make of
// them at every start: premultiplied 32-bit pixels. Each output file is the width and
// the height as two 32-bit numbers in the machine's order, then the rows, 4 bytes a
// pixel, nothing between them. The program wraps them in place, so their pixels cost
// no decoding, no conversion and no copy.
//
//   art_predecode OUTPUT_FOLDER NAME=PICTURE.png...

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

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
    QFile out(to);
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "art_predecode: %s: %s\n", qUtf8Printable(to),
                     qUtf8Printable(out.errorString()));
        return false;
    }
    const quint32 size[2] = {quint32(image.width()), quint32(image.height())};
    bool written = out.write(reinterpret_cast<const char *>(size), sizeof size) == sizeof size;
    const qsizetype row = qsizetype(image.width()) * 4;
    for (int y = 0; written && y < image.height(); ++y)
        written = out.write(reinterpret_cast<const char *>(image.constScanLine(y)), row) == row;
    if (!written || !out.flush()) {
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
