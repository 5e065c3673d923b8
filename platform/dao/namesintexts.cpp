/*
 * Builds a tree from the names' folded letters and walks each text through it, falling back to a
 * shorter match where a letter does not fit. The constructor adds all names before it sets the
 * fallbacks, which need the whole tree. What `read` has found stays from text to text, but each
 * text starts at the root, so a name split over two texts is not found.
 */
#include "namesintexts.h"

#include <QChar>

#include <algorithm>
#include <deque>

namespace vty::dao::detail {

namespace {

// The letter as a case-insensitive comparison of Qt takes it.
char32_t folded(char32_t letter)
{
    if (letter < 0x80)
        return letter >= U'A' && letter <= U'Z' ? letter + (U'a' - U'A') : letter;
    return QChar::toCaseFolded(letter);
}

// Calls `use` with each letter (code point) of `text`, folded, while it
// answers true.
template <typename Use>
void forEachFoldedLetter(QStringView text, Use use)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t letter = text[i].unicode();
        // A surrogate pair counts as one letter and uses up two places of the text; a surrogate
        // without its partner goes on as a letter of its own.
        if (QChar::isHighSurrogate(letter) && i + 1 < n && text[i + 1].isLowSurrogate())
            letter = QChar::surrogateToUcs4(char16_t(letter), text[++i].unicode());
        if (!use(folded(letter)))
            return;
    }
}

} // namespace

NamesInTexts::NamesInTexts(const std::vector<QString>& names)
    : m_nodes(1), m_sameEnd(names.size(), -1), m_rootNext(0x80, 0), m_found(names.size(), false), m_unfound(names.size())
{
    for (std::size_t name = 0; name < names.size(); ++name) {
        int node = 0;
        forEachFoldedLetter(names[name], [&](char32_t letter) {
            int next = child(node, letter);
            if (next < 0) {
                next = int(m_nodes.size());
                m_nodes.emplace_back();
                // Taken only after `emplace_back`, which may move all the nodes and leave an
                // earlier reference dangling.
                auto& edges = m_nodes[node].next;
                // Child nodes count from 1, so {letter, 0} sorts just before that letter's edge.
                // Inserting there keeps the order that `child` searches by.
                edges.insert(std::lower_bound(edges.begin(), edges.end(), std::pair{letter, 0}), {letter, next});
                if (node == 0 && letter < 0x80)
                    m_rootNext[letter] = next;
            }
            node = next;
            return true;
        });
        // Names with the same folded letters form a chain: with "Ab" and "ab" as names 0 and 1,
        // `ends` becomes 1, m_sameEnd[1] is 0 and m_sameEnd[0] is -1.
        m_sameEnd[name] = m_nodes[node].ends;
        m_nodes[node].ends = int(name);
    }
    // Each node's fallback, level by level from the root's.
    std::deque<int> level;
    for (const auto& [letter, next] : m_nodes[0].next)
        level.push_back(next);
    while (!level.empty()) {
        const int node = level.front();
        level.pop_front();
        for (const auto& [letter, next] : m_nodes[node].next) {
            // A fallback is shorter than its node, so going by levels has it ready. With "she" and
            // "he", nodes 1 to 3 spell the first and 4 to 5 the second: node 2 falls back to 4,
            // node 3 to step(4, 'e') = 5.
            const int fallback = node == 0 ? 0 : step(m_nodes[node].fallback, letter);
            m_nodes[next].fallback = fallback == next ? 0 : fallback;
            const Node& back = m_nodes[m_nodes[next].fallback];
            m_nodes[next].endsBelow = m_nodes[next].fallback == 0 ? -1 : back.ends >= 0 ? m_nodes[next].fallback : back.endsBelow;
            level.push_back(next);
        }
    }
}

int NamesInTexts::child(int node, char32_t letter) const
{
    if (node == 0 && letter < 0x80)
        return m_rootNext.empty() || m_rootNext[letter] == 0 ? -1 : m_rootNext[letter];
    const auto& edges = m_nodes[node].next;
    const auto it = std::lower_bound(edges.begin(), edges.end(), std::pair{letter, 0});
    return it != edges.end() && it->first == letter ? it->second : -1;
}

int NamesInTexts::step(int node, char32_t letter) const
{
    for (;;) {
        if (const int next = child(node, letter); next >= 0)
            return next;
        if (node == 0)
            return 0;
        node = m_nodes[node].fallback;
    }
}

void NamesInTexts::markFound(int node)
{
    for (; node >= 0; node = node == 0 ? -1 : m_nodes[node].endsBelow) {
        for (int name = m_nodes[node].ends; name >= 0; name = m_sameEnd[name]) {
            if (!m_found[name]) {
                m_found[name] = true;
                --m_unfound;
            }
        }
        m_nodes[node].ends = -1; // found: not walked again
    }
}

void NamesInTexts::read(QStringView text)
{
    if (allFound())
        return;
    // An empty name is found in any text.
    if (m_nodes[0].ends >= 0)
        markFound(0);
    int node = 0;
    forEachFoldedLetter(text, [&](char32_t letter) {
        node = step(node, letter);
        if (m_nodes[node].ends >= 0 || m_nodes[node].endsBelow >= 0) {
            markFound(node);
            return !allFound();
        }
        return true;
    });
}

} // namespace vty::dao::detail
