// The analysis window's selection page: its controls, built in one go in
// the order the keys step through them, grouped by the part of the window
// that drives them, and the few helpers the parts fill and choose with.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QWidget;

namespace vty::dao {
class Database;
} // namespace vty::dao

namespace vty::analysis {

// The kind of analysis (Frame1).
struct KindControls {
    QGroupBox* frame = nullptr;
    QRadioButton* frequency = nullptr;    // Option1
    QRadioButton* crosstab = nullptr;     // Option2
    QRadioButton* descriptives = nullptr; // Option4(3)
    QRadioButton* comparison = nullptr;   // Option5
    QCheckBox* grouping = nullptr;        // chkDescGroup
};

// The options of codebook creation mode.
struct CreationControls {
    QCheckBox* flip = nullptr;                  // chkFlipXtab
    QCheckBox* preserveLayout = nullptr;        // chkPreserveLayout
    QComboBox* instructionValues = nullptr;     // cbValuesInstruct
    QPushButton* descriptivesButton = nullptr;  // cmdDescriptives
    QCheckBox* creationMode = nullptr;          // chkCodebookCreation
};

// The study and variable pickers.
struct PickerControls {
    QComboBox* studyNumber = nullptr; // dbcStudy_1
    QComboBox* studyTitle = nullptr;  // dbcStudy
    QComboBox* varName = nullptr;     // dbcVariable_1
    QComboBox* varLabel = nullptr;    // dbcVariable
    QComboBox* varUni = nullptr;      // dbcVariableUni
    QComboBox* var2Name = nullptr;    // dbcVariable_2
    QComboBox* var2Label = nullptr;   // dbcVariable2
    QComboBox* var2Uni = nullptr;     // dbcVariable2Uni
    QLabel* varCaption = nullptr;     // lblVariable
    QLabel* var2Caption = nullptr;    // lblVariable2
};

// The filter: none, a dataset part, the user's expression.
struct FilterControls {
    QGroupBox* frame = nullptr;        // fraFilter
    std::vector<QRadioButton*> kinds;  // optFilter(0..2)
    QComboBox* parts = nullptr;        // dbcParts
    QLineEdit* text = nullptr;         // txtFilter
};

// The weight: none, the study's two weights, a variable of the user's choice.
struct WeightControls {
    QGroupBox* frame = nullptr;          // Frame2
    std::vector<QRadioButton*> options;  // Option3(0..3)
    QComboBox* name = nullptr;           // dbcVarGewicht
    QComboBox* label = nullptr;          // dbcVarGewicht_1
    QComboBox* uni = nullptr;            // dbcVarGewicht_1Uni
    QLineEdit* representative = nullptr; // dt_WeightRE
    QLineEdit* household = nullptr;      // dt_WeightHH
};

// The comparison list and the saved comparisons.
struct ComparisonControls {
    QLabel* label = nullptr;             // lblTrend
    QTreeWidget* list = nullptr;         // lst_TrendVars
    QLineEdit* title = nullptr;          // txtTitle
    QPushButton* add = nullptr;          // cmd_AddTrend
    QPushButton* remove = nullptr;       // cmd_DeleteFromTrend
    QPushButton* clear = nullptr;        // cmd_ClearTrend
    QLabel* savedLabel = nullptr;        // lblSavedTrends
    QTreeWidget* savedList = nullptr;    // lst_SavedTrends
    QPushButton* save = nullptr;         // cmd_SaveTrend
    QPushButton* load = nullptr;         // cmd_LoadTrend
    QPushButton* deleteSaved = nullptr;  // cmd_DelSavedTrend
};

struct SelectionPage {
    KindControls kind;
    CreationControls creation;
    QPushButton* options = nullptr; // cmd_ShowOptions
    PickerControls pickers;
    FilterControls filter;
    WeightControls weight;
    ComparisonControls comparison;
};

// Builds the page's controls with their names, captions and designed places;
// the parts connect them.
SelectionPage buildSelectionPage(QWidget* page);

namespace controls {

// The text to show in the interface language for a German text.
QString interfaceText(const QString& german);

// A control with its name (and array index).
template <class T>
T* named(QWidget* parent, const QString& name, std::optional<int> index = std::nullopt)
{
    auto* w = new T(parent);
    w->setObjectName(name);
    if (index)
        w->setProperty("ctrlIndex", *index);
    return w;
}

// Lists the entries with none chosen, and chooses an entry, without signals.
void listNoneChosen(QComboBox* combo, const QStringList& entries);
void select(QComboBox* combo, int index);

// The width (twips) in which a choice list shows the longest of its entries
// whole, its button included.
int twipsForEntries(const QComboBox& combo);

// The chooser takes no keys: its entry is chosen with the mouse only.
void refuseKeys(QComboBox* combo);

// A picker's entry is chosen from its list, never typed: only the keys that
// move (arrows, pages, Tab) pass; Delete runs `onDelete` when there is one.
// The rule lasts as long as `owner`.
void chooseFromListOnly(QComboBox* combo, QObject& owner, std::function<void()> onDelete = {});

// Each time one of the options becomes checked, `chosen` runs with its index
// as a step of the window (under the standard error box).
void onOptionChecked(const std::vector<QRadioButton*>& options, QObject& owner, const std::function<void(int)>& chosen);

// The window's questions and messages, under the program's title.
bool yes(const QString& question);
bool ok(const QString& question);
void tell(const QString& message);

} // namespace controls

} // namespace vty::analysis
