#pragma once
// The rules of the report dialog that need no window: which controls a
// report type enables, which ones the choice of a database enables, when the
// three action buttons work, which check box governs which fields, and how a
// committed text of a list or width box is corrected. The dialog (frmReport)
// applies their results to its controls; controls are named as in the
// dialog, an element of a control array as "name(index)" and a whole array
// by its bare name.

#include "reportkind.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace vty::printctl {

// ---- report types (optContent: an option per ReportKind) ---------------------

// The groups of controls a report type switches.
enum class TypeGroup {
    Language,        // fraLanguage, chkLanguage
    ContentOptions,  // not-empty boxes, complete question text
    TableOptions,
    GraphOptions,
    ShowCardOptions,
    WidthDefault,    // chkFirstColumnWidthDefault
    WidthEntry,      // txtFirstColumnWidth and its label
    AlwaysOn,        // chkTOC, chkNoMorvaneLogo
    LevelLimit,      // txtMaxLevels and its label
    PartialReport,   // fraPart and its fields
    ColumnLayout,    // optColumns, page breaks, question-text rows
    CustomFrames,    // fraColumns, fraLogo, txtCustomLogo
    Selection,       // cmdSelectItem, cmbTable, lblTable
    RawString,       // txtRawString
    NodeSorting,     // chkSort
    CountDisplay,    // chkVarCount
    VariableFilter,  // txtVariable and its label
};
inline constexpr int kTypeGroupCount = 17;

// Which list the table box is refilled with.
enum class TableList { Unchanged, StudyViews, CategoryTables };

struct ReportTypeStates {
    std::array<bool, kTypeGroupCount> enabled{};
    TableList refill = TableList::Unchanged;

    bool on(TypeGroup group) const { return enabled[static_cast<int>(group)]; }
};

// What choosing report type ‹kind› enables, with or without a database
// chosen.
ReportTypeStates reportTypeStates(ReportKind kind, bool databaseChosen);
const QStringList& typeGroupMembers(TypeGroup group);

// ---- database chosen or not -------------------------------------------------

enum class DatabaseGroup {
    Core,       // the database box, report types, content languages, table and selection
    Layout,     // the layout page, orientation, fonts, line-break factor
    Extras,     // further table options, the custom page
    Options,    // show-card, graph and table options and lblTable (not for structures)
    Columns,    // column layout (the reports of variables)
    Partial,    // the partial report (a single study)
    WidthEntry, // txtFirstColumnWidth and its label: disabled in both states
    Language,   // the dialog language: enabled in both states
};
inline constexpr int kDatabaseGroupCount = 8;

// The enabled state of each group after a change of the database box;
// ‹kind› is the selected report type, nothing for none.
std::array<bool, kDatabaseGroupCount> databaseStates(bool databaseChosen, std::optional<ReportKind> kind);
const QStringList& databaseGroupMembers(DatabaseGroup group);

// ---- the action buttons -----------------------------------------------------

// Whether cmdCreate, cmdPreview and cmdPrint work: a content language is
// ticked, and there is a selection (an item list other than "" and "@") or
// the type is a structure; node reports also need a table; without a
// selection only the types that need none work (needsSelection). ‹kind›
// is nothing when no type is selected.
bool actionButtonsEnabled(bool originalLanguage, bool englishLanguage, const QString& itemList,
                          std::optional<ReportKind> kind, const QString& tableText);

// ---- check boxes that govern other fields --------------------------------------

enum class GoverningBox { Tables, Graphs, ShowCards, AlternateRowColors, FirstColumnWidthDefault };

// The enabled state of the fields a box governs, given whether it is ticked
// (‹alternateRowColors›: whether chkAlternateRowColors is ticked, which the
// tables box consults for the alternate colour).
std::vector<std::pair<QString, bool>> governedStates(GoverningBox box, bool ticked, bool alternateRowColors = false);

// ---- texts corrected when they are committed --------------------------------------
// (The position and paper names themselves: reportcommand.h.)

// A committed position text: a position name of either language stays;
// anything else becomes "bottom, left" (date) or "bottom, right" (page
// number), in German when the dialog language is not 1.
QString committedPosition(const QString& text, bool date, qint32 dialogLanguage);
// The position list of a new language keeps the chosen position: the name of
// the same code in ‹language›, or empty when ‹text› is no position name.
QString translatedPosition(const QString& text, qint32 language);

// The name of a location code (1..7) in the dialog's English list; other
// codes give ‹fallbackCode›'s name.
QString locationName(int code, int fallbackCode);

// The boxes whose committed text must be one of their list's values.
enum class ValueList { FontSize, MinRows, PaperSize };
QStringList valueListEntries(ValueList list);
QString committedValue(ValueList list, const QString& text);

// The font entry a committed font text selects: the first entry whose
// beginning equals the text without regard to case; else, for a font this
// system prints in a stand-in (Arial in Liberation Sans), the stand-in's
// entry; else the first entry; -1 for an empty list.
int completedFontIndex(const QString& text, const QStringList& fonts);

// A committed first-column width: empty stays empty; a text that is no
// number becomes "25", a value below 0 "0", above 999 "999"; a number inside
// the range stays as typed.
QString committedFirstColumnWidth(const QString& text);

// The studies (the types that use study views) or the category tables (all
// other types, and none selected) are the list of the table box.
TableList tableListOf(std::optional<ReportKind> kind);

} // namespace vty::printctl
