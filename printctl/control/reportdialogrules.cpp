/*
 * Decides which controls of the report dialog are enabled and which text a box holds after a
 * commit, without touching a widget. The report type and the presence of a database each give
 * on/off states by group, and the member tables turn a group into control names; the governing
 * check boxes give their states by name at once. Many controls belong to a type group and a
 * database group, so the order in which the caller applies the states matters. The commit
 * functions take the typed text and return it or its replacement. Apart from the fixed name tables
 * nothing is remembered between calls.
 */
#include "reportdialogrules.h"

#include "document/textmeasurer.h"
#include "reportcommand.h"

#include "jetdialect.h"

#include <cmath>

namespace vty::printctl {

namespace {

// Both ends count: "optPicHandling" from 0 to 2 gives "optPicHandling(0)", "optPicHandling(1)" and
// "optPicHandling(2)", the spelling the caption table uses as well.
QStringList arrayElements(const char* name, int first, int last)
{
    QStringList names;
    for (int i = first; i <= last; ++i)
        names << QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i);
    return names;
}

QStringList names(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* name : list)
        result << QLatin1String(name);
    return result;
}

// This list and the four after it serve both the type groups and the database groups, so a control
// added here follows both rules. governedStates keeps lists of its own and must be extended
// separately.
const QStringList& tableOptionMembers()
{
    static const QStringList members = names({"chkTables", "chkKeepTableWithTitle", "txtTableZoom", "lblTableZoom",
                                              "cmbMinRows", "lblMinRows", "txtTableBodyColor", "txtTableHeaderColor",
                                              "lblTableBodyColor", "lblTableHeaderColor", "chkShowTableTitle",
                                              "chkAlternateRowColors"});
    return members;
}

const QStringList& graphOptionMembers()
{
    static const QStringList members = names({"chkGraphs", "chkKeepGraphWithTitle", "txtGraphZoom", "lblGraphZoom"});
    return members;
}

const QStringList& showCardOptionMembers()
{
    static const QStringList members =
        names({"chkShowCards", "chkShowCardsAlwaysOrg", "txtPicZoom", "lblPicZoom", "chkPictureSequence",
               "lblOversize"})
        + arrayElements("optPicHandling", 0, 2);
    return members;
}

const QStringList& partialReportMembers()
{
    static const QStringList members = names({"fraPart", "txtStartPage", "lblStartPage", "chkTOCcomplete",
                                              "txtStartVar", "lblStartVar", "txtEndVar", "lblEndVar"});
    return members;
}

const QStringList& columnLayoutMembers()
{
    static const QStringList members =
        arrayElements("optColumns", 0, 1) + names({"chkPageBreaksForVars", "cmbMinRowsQT", "lblMinRowsQT"});
    return members;
}

// Names of both languages count, because a box may still hold a text from before the dialog
// language was switched.
bool isNameOfPosition(const QString& text)
{
    return positionNames(1).contains(text) || positionNames(2).contains(text);
}

// Codes start at 1, one above the list index, which leaves 0 free to mean that the text is no
// position name in either language.
int positionCodeOf(const QString& text)
{
    for (const qint32 language : {1, 2}) {
        const int index = positionNames(language).indexOf(text);
        if (index >= 0)
            return index + 1;
    }
    return 0;
}

} // namespace

// ---- report types ----------------------------------------------------------

TableList tableListOf(std::optional<ReportKind> kind)
{
    // With no type chosen yet, the category tables are listed.
    return kind && usesStudyViews(*kind) ? TableList::StudyViews : TableList::CategoryTables;
}

// Works by overwriting: start values are set first, then the branch for the kind of report
// replaces some of them, so the last write of a group counts. Groups that no write reaches keep
// the value the struct begins with. For a single study with a database, the partial report, the
// selection and the variable filter all end up on; without one, all three are off.
ReportTypeStates reportTypeStates(ReportKind kind, bool databaseChosen)
{
    ReportTypeStates s;
    const auto set = [&s](TypeGroup group, bool on) { s.enabled[static_cast<int>(group)] = on; };
    const auto setOptions = [&set](bool on) {
        for (const TypeGroup g : {TypeGroup::ContentOptions, TypeGroup::TableOptions, TypeGroup::GraphOptions,
                                  TypeGroup::ShowCardOptions})
            set(g, on);
    };
    const bool d = databaseChosen;

    // What every type starts from.
    set(TypeGroup::Language, true);
    setOptions(true);
    set(TypeGroup::LevelLimit, false);
    set(TypeGroup::WidthDefault, true);
    set(TypeGroup::WidthEntry, false);
    set(TypeGroup::AlwaysOn, true);
    set(TypeGroup::PartialReport, kind == ReportKind::SingleStudy && d);
    set(TypeGroup::ColumnLayout, d && printsVariables(kind));
    set(TypeGroup::CustomFrames, d);

    // Raw string reports bring their content with them, so the language boxes and the four option
    // groups switched on above are switched off again, and no table list is asked for.
    if (isRawString(kind)) {
        set(TypeGroup::RawString, true);
        set(TypeGroup::Language, false);
        setOptions(false);
    } else if (isStructure(kind)) {
        set(TypeGroup::CountDisplay, kind == ReportKind::CategoryStructure);
        set(TypeGroup::Selection, true);
        // Structure reports use none of the four option groups but do use the level limit. Their
        // selection controls are on whether or not a database is chosen, unlike those of the study
        // and node types below.
        setOptions(false);
        set(TypeGroup::LevelLimit, true);
        // Asks the caller to refill the table box with the list that fits this kind.
        s.refill = tableListOf(kind);
    } else if (kind != ReportKind::DatabaseDescription) {
        // Studies, nodes and their descriptions: items of the listed table.
        // The database description has no selection and keeps the list.
        set(TypeGroup::NodeSorting, d && kind == ReportKind::SeveralNodes);
        set(TypeGroup::Selection, d);
        s.refill = tableListOf(kind);
    }
    set(TypeGroup::VariableFilter, kind == ReportKind::SingleStudy && d);
    return s;
}

// The names are stored under the group's enum value, so the order of the lines below does not
// matter. A group without a line would give an empty list, and its state would reach no control.
const QStringList& typeGroupMembers(TypeGroup group)
{
    static const std::array<QStringList, kTypeGroupCount> members = [] {
        std::array<QStringList, kTypeGroupCount> m;
        const auto at = [&m](TypeGroup g) -> QStringList& { return m[static_cast<int>(g)]; };
        at(TypeGroup::Language) = QStringList{QStringLiteral("fraLanguage")} + arrayElements("chkLanguage", 0, 1);
        at(TypeGroup::ContentOptions) = names({"chkNoEmpty", "chkNoEmptyEn", "chkCompleteQuestionText"});
        at(TypeGroup::TableOptions) = tableOptionMembers();
        at(TypeGroup::GraphOptions) = graphOptionMembers();
        at(TypeGroup::ShowCardOptions) = showCardOptionMembers();
        at(TypeGroup::WidthDefault) = names({"chkFirstColumnWidthDefault"});
        at(TypeGroup::WidthEntry) = names({"txtFirstColumnWidth", "lblFirstColumnWidth"});
        at(TypeGroup::AlwaysOn) = names({"chkTOC", "chkNoMorvaneLogo"});
        at(TypeGroup::LevelLimit) = names({"lblMaxLevels", "txtMaxLevels"});
        at(TypeGroup::PartialReport) = partialReportMembers();
        at(TypeGroup::ColumnLayout) = columnLayoutMembers();
        at(TypeGroup::CustomFrames) = names({"fraColumns", "fraLogo", "txtCustomLogo"});
        at(TypeGroup::Selection) = names({"cmdSelectItem", "cmbTable", "lblTable"});
        at(TypeGroup::RawString) = names({"txtRawString"});
        at(TypeGroup::NodeSorting) = names({"chkSort"});
        at(TypeGroup::CountDisplay) = names({"chkVarCount"});
        at(TypeGroup::VariableFilter) = names({"lblVariable", "txtVariable"});
        return m;
    }();
    return members[static_cast<int>(group)];
}

// ---- database chosen or not -------------------------------------------------

std::array<bool, kDatabaseGroupCount> databaseStates(bool databaseChosen, std::optional<ReportKind> kind)
{
    // With no database only the Language group is on, so the dialog language can still be
    // switched. WidthEntry is off even with a database: the width box opens only when its default
    // box is unticked, which governedStates handles. Options stays off for structure reports, and
    // Columns and Partial also need a fitting report type.
    std::array<bool, kDatabaseGroupCount> s{};
    const auto set = [&s](DatabaseGroup g, bool on) { s[static_cast<int>(g)] = on; };
    const bool d = databaseChosen;
    set(DatabaseGroup::Core, d);
    set(DatabaseGroup::Layout, d);
    set(DatabaseGroup::Extras, d);
    set(DatabaseGroup::Options, d && !(kind && isStructure(*kind)));
    set(DatabaseGroup::Columns, d && kind && printsVariables(*kind));
    set(DatabaseGroup::Partial, d && kind == ReportKind::SingleStudy);
    set(DatabaseGroup::WidthEntry, false);
    set(DatabaseGroup::Language, true);
    return s;
}

const QStringList& databaseGroupMembers(DatabaseGroup group)
{
    static const std::array<QStringList, kDatabaseGroupCount> members = [] {
        std::array<QStringList, kDatabaseGroupCount> m;
        const auto at = [&m](DatabaseGroup g) -> QStringList& { return m[static_cast<int>(g)]; };
        // The option buttons are counted from kReportKindCount, so a new report kind is covered
        // here without an edit.
        at(DatabaseGroup::Core) = names({"txtSelectedDatabase", "fraContent"})
                                  + arrayElements("optContent", 0, kReportKindCount - 1)
                                  + names({"fraLanguage"}) + arrayElements("chkLanguage", 0, 1)
                                  + names({"chkNoEmpty", "chkNoEmptyEn", "chkCompleteQuestionText", "cmbTable",
                                           "cmdSelectItem", "lblVariable", "txtVariable"});
        at(DatabaseGroup::Layout) =
            names({"fraLayout", "lblFontSize", "cmbFontSize", "lblDate", "cmbDateLocation", "lblPageNumber",
                   "cmbPageNumberLocation", "lblMargins"})
            + arrayElements("txtMargin", 0, 3) + names({"fraOrientation"}) + arrayElements("optOrientation", 0, 1)
            + names({"chkTOC", "chkRepeatHeader", "chkEnglishLogo", "chkNoMorvaneLogo", "lblPaperSize",
                     "cmbPaperSize", "lblTableFontName", "cmbTableFontName", "lblLinebreakFactor",
                     "txtLinebreakFactor", "chkFirstColumnWidthDefault"});
        at(DatabaseGroup::Extras) =
            names({"chkTitleVarname", "lblMissingSymbol", "cmbMissingSymbol", "lblColumnBreakFix",
                   "cmbColumnBreakFix", "chkAddCont", "txtTableAlternateBodyColor", "chkShowCardsAppendix",
                   "lblCustomTitles", "lblDatabase", "txtDatabaseUser", "lblStudyTitle", "txtStudyTitleUser",
                   "lblReportLabel", "txtReportLabelUser", "fraColumns", "fraLogo", "txtCustomLogo"});
        // Joins the lists the type groups use, so their controls also follow the database.
        at(DatabaseGroup::Options) = showCardOptionMembers() + graphOptionMembers() + tableOptionMembers()
                                     + names({"lblTable"});
        at(DatabaseGroup::Columns) = columnLayoutMembers();
        at(DatabaseGroup::Partial) = partialReportMembers();
        at(DatabaseGroup::WidthEntry) = names({"lblFirstColumnWidth", "txtFirstColumnWidth"});
        at(DatabaseGroup::Language) = QStringList{QStringLiteral("fraGUILang")} + arrayElements("optGUILang", 1, 2);
        return m;
    }();
    return members[static_cast<int>(group)];
}

// ---- the action buttons -----------------------------------------------------

bool actionButtonsEnabled(bool originalLanguage, bool englishLanguage, const QString& itemList,
                          std::optional<ReportKind> kind, const QString& tableText)
{
    // With neither report language ticked there is nothing to print, whatever else is chosen.
    if (!originalLanguage && !englishLanguage)
        return false;
    // Both "" and "@" mean that no item is chosen; "@12@" holds one.
    const bool selection = !itemList.isEmpty() && itemList != QLatin1String("@");
    // Structure reports pass without an item. A node report also needs the table its nodes come
    // from, so a chosen node with an empty table text keeps the buttons off.
    if (selection || (kind && isStructure(*kind)))
        return kind && isNodeReport(*kind) ? !tableText.isEmpty() : true;
    // Without an item only a type that needs none can run; with no type chosen the answer is no.
    return kind && !needsSelection(*kind);
}

// ---- check boxes that govern other fields --------------------------------------

std::vector<std::pair<QString, bool>> governedStates(GoverningBox box, bool ticked, bool alternateRowColors)
{
    std::vector<std::pair<QString, bool>> states;
    const auto all = [&](const QStringList& controls, bool on) {
        for (const QString& control : controls)
            states.emplace_back(control, on);
    };
    // A governing box is never in its own list, so it stays enabled and can be ticked again.
    switch (box) {
    case GoverningBox::Tables:
        all(names({"chkKeepTableWithTitle", "txtTableZoom", "lblTableZoom", "cmbMinRows", "lblMinRows",
                   "cmbMissingSymbol", "lblMissingSymbol", "txtTableBodyColor", "txtTableHeaderColor",
                   "lblTableBodyColor", "lblTableHeaderColor", "chkShowTableTitle", "chkAlternateRowColors",
                   "chkAddCont", "cmbColumnBreakFix", "lblColumnBreakFix", "chkTitleVarname"}),
            ticked);
        // The alternate colour depends on two boxes: ticking the tables box while alternate row
        // colours are off leaves this field disabled.
        states.emplace_back(QStringLiteral("txtTableAlternateBodyColor"), ticked && alternateRowColors);
        break;
    case GoverningBox::Graphs:
        all(names({"chkKeepGraphWithTitle", "txtGraphZoom", "lblGraphZoom"}), ticked);
        break;
    case GoverningBox::ShowCards:
        all(names({"txtPicZoom", "lblPicZoom", "chkPictureSequence", "lblOversize"}), ticked);
        all(arrayElements("optPicHandling", 0, 2), ticked);
        all(names({"chkShowCardsAlwaysOrg"}), ticked);
        break;
    case GoverningBox::AlternateRowColors:
        all(names({"txtTableAlternateBodyColor"}), ticked);
        break;
    case GoverningBox::FirstColumnWidthDefault:
        // The rule is reversed here: a ticked default means that no width of one's own can be
        // entered.
        all(names({"txtFirstColumnWidth", "lblFirstColumnWidth"}), !ticked);
        break;
    }
    return states;
}

// ---- texts corrected when they are committed --------------------------------------

QString committedPosition(const QString& text, bool date, qint32 dialogLanguage)
{
    if (isNameOfPosition(text))
        return text;
    // Index 3 is code 4 for the date and index 5 is code 6 for the page number, the defaults a new
    // control has.
    return positionNames(dialogLanguage).at(date ? 3 : 5);
}

QString translatedPosition(const QString& text, qint32 language)
{
    const int code = positionCodeOf(text);
    // Goes through the code, as both languages list the positions in the same order. A text that
    // is no position name gives an empty string, not a default.
    return code == 0 ? QString() : positionNames(language).at(code - 1);
}

QString locationName(int code, int fallbackCode)
{
    // The names come from the English list whatever the dialog language. Code 0 with fallback 4
    // gives the fourth name; the fallback itself must lie in 1..7, as it is not checked.
    const QStringList english = positionNames(1);
    return code >= 1 && code <= 7 ? english.at(code - 1) : english.at(fallbackCode - 1);
}

QStringList valueListEntries(ValueList list)
{
    QStringList entries;
    switch (list) {
    case ValueList::FontSize:
        for (int size = 6; size <= 12; ++size)
            entries << QString::number(size);
        break;
    case ValueList::MinRows:
        // The list, typing and the control's property share one set.
        for (int rows = 0; rows <= 60; ++rows)
            entries << QString::number(rows);
        break;
    case ValueList::PaperSize:
        entries = paperNames();
        break;
    }
    return entries;
}

// Only an exact entry of the list is kept, so "13" or " 9" as a font size becomes "10". The
// replacements equal the defaults of a new control: size 10, 3 rows and A4.
QString committedValue(ValueList list, const QString& text)
{
    if (valueListEntries(list).contains(text))
        return text;
    switch (list) {
    case ValueList::FontSize: return QStringLiteral("10");
    case ValueList::MinRows: return QStringLiteral("3");
    // Leaves the switch for the return below, which gives the function a result on every path.
    case ValueList::PaperSize: break;
    }
    return QStringLiteral("A4");
}

int completedFontIndex(const QString& text, const QStringList& fonts)
{
    if (fonts.isEmpty())
        return -1;
    const QString typed = text.toUpper();
    for (int i = 0; i < fonts.size(); ++i) {
        // The first font that begins with the typed text wins, without regard to case: "ari" finds
        // "Arial". An empty text matches the first font.
        if (fonts.at(i).left(typed.size()).toUpper() == typed)
            return i;
    }
    // The fonts the reports name by default are missing here; the family
    // that prints them is in the list, possibly with its foundry appended.
    const QString standIn = printFontFamily(text);
    // A second search is worthwhile only if printFontFamily names a family other than the typed
    // one.
    if (standIn.compare(text.trimmed(), Qt::CaseInsensitive) != 0) {
        // The blank and bracket keep the match to the whole family name: "Foo [Bar]" counts as
        // "Foo", but "Foo Mono" does not.
        const QString withFoundry = standIn + QStringLiteral(" [");
        for (int i = 0; i < fonts.size(); ++i) {
            const QString& font = fonts.at(i);
            if (font.compare(standIn, Qt::CaseInsensitive) == 0 || font.startsWith(withFoundry, Qt::CaseInsensitive))
                return i;
        }
    }
    // The list is not empty here, so row 0 exists and some font is always chosen.
    return 0;
}

QString committedFirstColumnWidth(const QString& text)
{
    // An empty box is a valid entry and is not filled with a number.
    if (text.isEmpty())
        return text;
    const std::optional<double> number = dao::jetCDbl(text.trimmed());
    // A text that is no finite number falls back to 25.
    if (!number || !std::isfinite(*number))
        return QStringLiteral("25");
    // The rounded value serves only for the range check: "999.4" rounds to 999 and is kept as
    // typed, while "999.5" rounds to 1000 and becomes "999".
    const double rounded = std::nearbyint(*number);
    if (rounded < 0)
        return QStringLiteral("0");
    if (rounded > 999)
        return QStringLiteral("999");
    // Returns the text as typed, with any decimals and outer blanks, so whoever reads the box must
    // convert it again.
    return text;
}

} // namespace vty::printctl
