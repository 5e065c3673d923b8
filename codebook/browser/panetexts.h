#pragma once
// What a variable pane shows of one variable: the question text and the
// texts and tool tips of the status-bar panels, in the pane's contents
// language. A Null field shows as empty; nothing falls back to the other
// language.
#include "browserenvironment.h"
#include "treereader.h"

#include <QString>
#include <optional>

namespace vty::browser {

struct PaneTexts {
    QString question;
    QString label, labelTip;
    // Only while the database shows variable groups (ShowVarGroupInfo).
    std::optional<QString> group, groupTip;
    QString position; // "3 von 41"
    QString variable, variableTip;
    QString study, studyTip;
    QString year, yearTip;
};

// pane: 1 or 2. position: the row's place counted from 0, count: the rows
// of the pane's record set.
PaneTexts paneTexts(const vty::tree::ListRow& row, int position, int count, int pane, bool englishContents,
                    const vty::tree::BrowserEnvironment& env);

} // namespace vty::browser
