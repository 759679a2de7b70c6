#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reads a small file that others may replace at any moment: the name is opened once,
// without waiting on whatever it turns out to be (a FIFO, a device), and the content
// is taken only when that one open file is a regular file of at most `limit` bytes.
// At most limit + 1 bytes are ever read, however the file grows meanwhile.
std::optional<QByteArray> readBoundedFile(const QString &path, qint64 limit);
