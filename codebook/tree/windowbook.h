#pragma once
// Bookkeeping of the browser and description windows: the counts of open
// windows per tree type, instance numbers, titles and the list's columns.
#include "browserenvironment.h"

#include <QString>
#include <array>
#include <vector>

namespace vty::tree {

// Nine counters, one per tree type 1..9.
class WindowCounts {
public:
    // false (and nothing changes) for a tree type outside 1..9.
    bool add(int treeType);
    bool subtract(int treeType);
    int count(int treeType) const; // 0 outside 1..9

private:
    std::array<int, 9> m_counts{};
};

WindowCounts& browserWindowCount();
WindowCounts& descriptionWindowCount();

// 1 + the highest instance number among the open windows of the same form
// and tree type (texts that are no number count as 0); 1 when none is open.
int nextInstanceNumber(const std::vector<QString>& openTags);

// Title texts of a browser window of a tree type.
struct BrowserTitles {
    QString caption;   // the window title: name & " " & instance number
    QString treeTitle; // lblTitle(0)
};
BrowserTitles browserTitles(const BrowserEnvironment& env, const services::ViewRow& def, int instance, bool englishTree);
QString descriptionCaption(ui::Language uiLanguage, const services::ViewRow& def, int instance);
QString databaseDescriptionCaption(ui::Language uiLanguage);

struct ListColumn {
    QString key;
    QString header;
    int widthTwips = 0;
};
// VN, SN, [WE], SY, then EL and VL (EL first for English trees).
std::vector<ListColumn> listColumns(const BrowserOptions& options, bool englishTree, ui::Language uiLanguage);

// Width of the first column for the longest variable name (twips).
inline int automaticNameColumnWidth(int longestName) { return 150 * longestName + 400; }

} // namespace vty::tree
