#include "BoundedFile.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef Q_OS_WIN

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit)
{
    // A sequential device is no file; size and type are asked of the handle opened.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.isSequential() || file.size() > limit)
        return std::nullopt;
    QByteArray content = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || content.size() > limit)
        return std::nullopt;
    return content;
}

#else

std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit)
{
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one forever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    const auto closeFile = qScopeGuard([fd] { ::close(fd); });

    struct stat info {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > limit)
        return std::nullopt;

    // One byte past the limit tells a file that grew since fstat from one that fits.
    QByteArray content(static_cast<qsizetype>(limit + 1), Qt::Uninitialized);
    qsizetype total = 0;
    while (total < content.size()) {
        const ssize_t got = ::read(fd, content.data() + total, static_cast<size_t>(content.size() - total));
        if (got == 0)
            break;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        total += got;
    }
    if (total > limit)
        return std::nullopt;
    content.truncate(total);
    return content;
}

#endif
