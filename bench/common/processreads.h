#pragma once
// The bytes this process has read so far through system calls (rchar of
// /proc/self/io, page cache hits included); 0 where it cannot be read.
#include <QByteArray>
#include <QFile>

namespace vty::bench {

inline double bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toDouble();
    return 0.0;
}

} // namespace vty::bench
