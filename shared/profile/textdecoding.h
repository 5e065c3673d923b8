#pragma once
// Option files are read as UTF-8, or as Windows-1252 when their bytes are not
// valid UTF-8 (files written on Windows), or as UTF-16 or UTF-32 when they
// start with that encoding's byte-order mark (a Windows editor's "Unicode");
// they are always written as UTF-8.
#include <QByteArray>
#include <QString>

namespace vty::profile {

bool isValidUtf8(const QByteArray& bytes);
QString decodeWindows1252(const QByteArray& bytes);
// By the byte-order mark it starts with (UTF-8, UTF-16 or UTF-32, the mark
// dropped); without one UTF-8, else Windows-1252.
QString decodeTextFile(const QByteArray& bytes);

} // namespace vty::profile
