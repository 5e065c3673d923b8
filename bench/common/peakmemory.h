#pragma once
// The process's peak resident memory so far (VmHWM of /proc/self/status),
// in MiB; 0 where it cannot be read.
#include <QByteArray>
#include <QFile>

namespace vty::bench {

inline double peakMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0.0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return 0.0;
}

} // namespace vty::bench
