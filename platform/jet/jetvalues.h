#pragma once
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace vty::jet {

// Jet keeps a date as days since 1899-12-30 (the fraction is the time of day,
// counted forward also for dates before 1899). Returns "YYYY-MM-DD HH:MM:SS".
QString jetDateText(double jetDate);

// A Single as Jet shows it: seven significant digits, so 0.15 stays 0.15
// instead of becoming 0.150000005960464.
double singleAsShown(float value);

// Text of a Jet 4 / ACE field: UCS-2 little endian, or Jet's compressed form
// (0xFF 0xFE, then runs of one-byte characters switched by 0x00 bytes).
std::u16string decodeJet4Text(const unsigned char* data, std::size_t length);

// Memo fields may hold bytes rather than words (stored JPEG graphs were put
// in as one character per byte). Content that carries a NUL or starts with a
// JPEG marker is binary; these return its bytes, or nothing for real text.
std::optional<QByteArray> binaryMemoFromBytes(const unsigned char* data, std::size_t length);
std::optional<QByteArray> binaryMemoFromText(const std::u16string& text);

} // namespace vty::jet
