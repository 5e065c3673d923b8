#pragma once
// Which of many names occur in any of many texts, each anywhere in a text
// and in any letter case (as QString::contains with Qt::CaseInsensitive
// finds it: letters compared by their case folding), read in one pass
// over each text whatever the number of names (an Aho-Corasick automaton
// of the names' folded letters).

#include <QString>
#include <QStringView>

#include <vector>

namespace vty::dao::detail {

class NamesInTexts {
public:
    explicit NamesInTexts(const std::vector<QString>& names);

    // Reads `text`: each name found in it counts as found.
    void read(QStringView text);

    // Of each name, in the order given, whether a text read holds it.
    const std::vector<bool>& found() const { return m_found; }
    // Whether every name is found already (nothing more to read for).
    bool allFound() const { return m_unfound == 0; }

private:
    struct Node {
        std::vector<std::pair<char32_t, int>> next; // by letter, in order
        int fallback = 0; // the node of the longest proper end of this one's letters
        int ends = -1;    // the first of the names that end here (then m_sameEnd)
        int endsBelow = -1; // the nearest node along the fallbacks that ends a name
    };

    int child(int node, char32_t letter) const;
    int step(int node, char32_t letter) const;
    void markFound(int node);

    std::vector<Node> m_nodes;
    std::vector<int> m_sameEnd;   // of each name, the next name of the same letters
    std::vector<int> m_rootNext;  // the root's next node by ASCII letter (0: none)
    std::vector<bool> m_found;
    std::size_t m_unfound = 0;
};

} // namespace vty::dao::detail
