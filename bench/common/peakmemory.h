#pragma once
// What the process has used so far, from /proc/self: its peak resident
// memory (VmHWM of status) in MiB, and the bytes it has read through system
// calls (rchar of io, page cache hits included); 0 where it cannot be read.
// And the bytes the heap holds for the process now (the C library's count
// of allocated bytes), for what a structure holds while it lives.
#include <QByteArray>
#include <QFile>
#include <malloc.h>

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

inline double heapBytesInUse() { return static_cast<double>(mallinfo2().uordblks); }

} // namespace vty::bench
