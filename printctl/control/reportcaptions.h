#pragma once
// The captions of the report dialog in its two languages: the window, the
// six tabs and every control that has a caption (an element of a control
// array as "name(index)"). Controls not listed keep their caption in both
// languages ("Table of Contents complete", "Missing Symbol").

#include "reportkind.h"

#include <QString>
#include <vector>

namespace vty::printctl {

struct Caption {
    const char* control;
    const char* english;
    const char* german; // UTF-8
};

// Every captioned control of the dialog.
const std::vector<Caption>& reportCaptions();
// The caption of one control in a language (1 English, 2 German); empty
// for a control without one.
QString reportCaption(const QString& control, qint32 language);

// The window title.
QString reportWindowTitle(qint32 language);

// The six tabs, left to right: key, page, captions and the tool tip (the
// same in both languages).
struct ReportTab {
    const char* key;
    const char* english;
    const char* german;
    const char* toolTip;
};
const std::vector<ReportTab>& reportTabs();
// The page of a tab key ("C" 0 ... "CU" 5), -1 for any other key.
int pageOfTabKey(const QString& key);

// The caption of a report type's option.
QString reportTypeCaption(ReportKind kind, qint32 language);

} // namespace vty::printctl
