#pragma once
// Option files are read as UTF-8, or as Windows-1252 when their bytes are not
// valid UTF-8 (files written on Windows); they are always written as UTF-8.
#include <QByteArray>
#include <QString>

namespace vty::profile {

bool isValidUtf8(const QByteArray& bytes);
QString decodeWindows1252(const QByteArray& bytes);
// UTF-8 (a leading byte-order mark is dropped), else Windows-1252.
QString decodeUtf8OrWindows1252(const QByteArray& bytes);

} // namespace vty::profile
