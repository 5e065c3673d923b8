/*
 * Puts numbers together byte by byte, so neither the host's byte order nor the alignment of p
 * matters; the caller must have checked that enough bytes are there.
 */
#pragma once
// Little-endian numbers inside Jet pages.
#include <cstdint>
#include <cstring>

namespace vty::jet {

inline std::uint32_t readUInt32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
        | std::uint32_t(p[3]) << 24;
}

inline std::int64_t readInt64(const unsigned char* p)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = value << 8 | p[i];
    return static_cast<std::int64_t>(value);
}

inline double readDouble(const unsigned char* p)
{
    const std::int64_t bits = readInt64(p);
    double value = 0;
    // Copies the bit pattern; a cast would convert the integer's numeric value instead.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline float readFloat(const unsigned char* p)
{
    const std::uint32_t bits = readUInt32(p);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace vty::jet
