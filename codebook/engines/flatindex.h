// A map from 64-bit keys (the bits of a number, a pair of indexes) to the
// small numbers the counting loops give them, kept in two flat arrays with
// open addressing: one multiplication and, as a rule, one probe a lookup.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace vty::engines {

class FlatIndex {
public:
    std::size_t size() const { return m_size; }

    std::optional<std::uint32_t> find(std::uint64_t key) const
    {
        if (m_size == 0)
            return std::nullopt;
        for (std::size_t slot = slotOf(key);; slot = (slot + 1) & m_mask) {
            if (m_values[slot] == 0)
                return std::nullopt;
            if (m_keys[slot] == key)
                return m_values[slot] - 1;
        }
    }

    // The number of `key`; a new key gets `next`.
    std::uint32_t findOrAdd(std::uint64_t key, std::uint32_t next)
    {
        if (2 * (m_size + 1) > m_values.size())
            grow();
        std::size_t slot = slotOf(key);
        for (; m_values[slot] != 0; slot = (slot + 1) & m_mask)
            if (m_keys[slot] == key)
                return m_values[slot] - 1;
        m_keys[slot] = key;
        m_values[slot] = next + 1;
        ++m_size;
        return next;
    }

private:
    std::size_t slotOf(std::uint64_t key) const { return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & m_mask; }

    void grow()
    {
        std::vector<std::uint64_t> keys = std::move(m_keys);
        std::vector<std::uint32_t> values = std::move(m_values);
        const std::size_t capacity = values.empty() ? 64 : 2 * values.size();
        m_keys.assign(capacity, 0);
        m_values.assign(capacity, 0);
        m_mask = capacity - 1;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] == 0)
                continue;
            std::size_t slot = slotOf(keys[i]);
            while (m_values[slot] != 0)
                slot = (slot + 1) & m_mask;
            m_keys[slot] = keys[i];
            m_values[slot] = values[i];
        }
    }

    std::vector<std::uint64_t> m_keys;
    std::vector<std::uint32_t> m_values; // the number + 1; 0: a free slot
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace vty::engines
