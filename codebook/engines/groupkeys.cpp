/*
 * Looks a text or Null up among the keys already given and stores `next` only on a first meeting,
 * so getting a still unused `next` back tells the caller that the value is new.
 */
#include "groupkeys.h"

#include <cassert>

namespace vty::engines {

std::size_t GroupKeys::findOrAdd(const Value& value, std::size_t next)
{
    switch (value.kind()) {
    case Value::Kind::Text: {
        const QString key = value.textValue().toCaseFolded();
        if (const auto it = m_texts.constFind(key); it != m_texts.constEnd())
            return *it;
        m_texts.insert(key, next);
        return next;
    }
    case Value::Kind::Null:
        if (!m_empty)
            m_empty = next;
        return *m_empty;
    case Value::Kind::Number:
        break;
    }
    assert(false && "numbers are keyed by their callers");
    return next;
}

} // namespace vty::engines
