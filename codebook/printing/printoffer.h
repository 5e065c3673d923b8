#pragma once
// What the print command offers for the active window: the report kinds of
// the print dialog that fit the selection, the one proposed, the keys of the
// selected study, variable and category, and the captions that name the
// view. Plain code: the main window reads the window, this decides.
#include "dboptions.h"

#include <QString>
#include <array>
#include <optional>

namespace vty::printing {

// The report kinds of the print dialog: the index of its option button.
// The print control's report types are another list (printctl::ReportKind).
enum PrintDialogKind : int {
    kEntryNames = 0,       // the names of the entries of the view
    kSingleVariable = 3,   // the selected variable
    kEntryVariables = 4,   // the variables of the selected entry
    kDescription = 9,      // a description, or the database description
};
inline constexpr std::array<int, 4> kPrintDialogKinds{kEntryNames, kSingleVariable, kEntryVariables, kDescription};

// The active window as the print command sees it.
struct PrintSource {
    enum class Kind { None, Browser, Description, Analysis, Other };
    Kind kind = Kind::None;
    int ltreetype = 0;
    // Browser: the first selected list entry (its study number and
    // variable name), and the selected tree node's key and text.
    std::optional<QString> selectedStudy;
    QString selectedVariable;
    std::optional<QString> nodeKey;
    QString nodeText;
    // Description: the key of the entry shown and the chooser's text.
    QString descriptionKey;
    QString chooserText;
};

struct PrintOffer {
    // Nothing is shown (an analysis window prints through its own buttons).
    bool silent = false;
    // "Keine Ansicht gefunden!" instead of the dialog.
    bool noView = false;
    std::array<bool, 10> offered{}; // by report kind
    int preselected = -1;
    QString stno;      // study key
    QString varno;     // variable name
    QString catId;     // category id as digits, or empty
    QString studie;    // text of the selected study or entry
    QString variable;  // study key, ", " and the variable name
    QString kategorie; // text of the selected category
    QString caption0, caption4, caption9;

    bool isOffered(int kind) const { return kind >= 0 && kind < 10 && offered[static_cast<size_t>(kind)]; }
};

// The offer for the active window; views is the view table of the open
// codebook.
PrintOffer decidePrintOffer(const PrintSource& source, const services::CViewTable& views, ui::Language uiLanguage);

} // namespace vty::printing
