#pragma once
// A small random generator whose sequence is the same on every platform and
// library (the standard distributions are not), so that a seed always gives
// the same sample files.

#include <cmath>
#include <cstdint>

namespace vty::samplegen {

class SampleRandom {
public:
    explicit SampleRandom(std::uint64_t seed)
    {
        std::uint64_t mix = seed;
        for (std::uint64_t& word : m_state)
            word = splitMix(mix);
    }

    // Derives an independent stream, e.g. one per study and table.
    static SampleRandom derived(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0)
    {
        std::uint64_t mix = seed ^ (a * 0x9E3779B97F4A7C15ULL) ^ (b * 0xC2B2AE3D27D4EB4FULL);
        return SampleRandom(splitMix(mix));
    }

    std::uint64_t next()
    {
        const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * 0x1.0p-53; }
    // Uniform whole number in [0, n).
    int below(int n) { return n <= 0 ? 0 : int(uniform() * n); }
    bool chance(double probability) { return uniform() < probability; }
    // Standard normal (Box-Muller; each pair of uniforms gives two values).
    double normal()
    {
        if (m_hasSpare) {
            m_hasSpare = false;
            return m_spare;
        }
        const double u1 = 1.0 - uniform();
        const double u2 = uniform();
        const double radius = std::sqrt(-2.0 * std::log(u1));
        const double angle = 6.283185307179586 * u2;
        m_spare = radius * std::sin(angle);
        m_hasSpare = true;
        return radius * std::cos(angle);
    }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    static std::uint64_t splitMix(std::uint64_t& x)
    {
        std::uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::uint64_t m_state[4];
    double m_spare = 0;
    bool m_hasSpare = false;
};

} // namespace vty::samplegen
