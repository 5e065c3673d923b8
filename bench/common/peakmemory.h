#pragma once
// What the process has used so far, from /proc/self: its peak resident
// memory (VmHWM of status) in MiB, and the bytes it has read through system
// calls (rchar of io, page cache hits included); 0 where it cannot be read.
#include <QByteArray>
#include <QFile>

namespace vty::bench {

// The number after "key" in a line of a /proc/self file.
inline double procValue(const char* file, const QByteArray& key)
{
    QFile status(QString::fromLatin1(file));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').front().toDouble();
    return 0.0;
}

inline double peakMiB() { return procValue("/proc/self/status", "VmHWM:") / 1024.0; }

inline double bytesRead() { return procValue("/proc/self/io", "rchar:"); }

} // namespace vty::bench
