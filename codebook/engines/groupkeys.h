// The keys of the texts and of the empty field among the values of a
// column, as the database's GROUP BY tells them apart: a text without regard
// to case (the first spelling met keeps the key), every empty field (Null)
// one key. The distinct values of a count (ValueIndex) and the groups of
// descriptives (DescriptivesCases) are keyed by it; each keys its numbers
// in its own way.
#pragma once

#include "enginetypes.h"

#include <QHash>
#include <QString>

#include <cstddef>
#include <optional>

namespace vty::engines {

class GroupKeys {
public:
    // The key a text or the empty field got when it was first met; one met
    // now for the first time gets `next` and keeps it. Not for numbers
    // (they get `next` and are not kept).
    std::size_t findOrAdd(const Value& value, std::size_t next);

private:
    QHash<QString, std::size_t> m_texts; // by case-folded text
    std::optional<std::size_t> m_empty;
};

} // namespace vty::engines
