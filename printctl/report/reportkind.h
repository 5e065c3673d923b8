#pragma once
// The report types, in the one numbering the system has: the index of the
// report dialog's option (optContent), which is also the print control's
// ReportType code and vty-report's --type. What the dialog, report
// generation and the hosts ask of a type is answered here, once.

#include <QtGlobal>
#include <array>
#include <initializer_list>
#include <optional>

namespace vty::printctl {

enum class ReportKind : qint16 {
    SingleStudy = 0,         // "Single Study": the variables of one study
    SeveralStudies = 1,      // "Several Studies": merged through the work table
    SingleNode = 2,          // "Single Node from...": a category node and its children
    SeveralNodes = 3,        // "Several Nodes from ..."
    DatabaseDescription = 4, // "Database Descr."
    StudyDescription = 5,    // "Study Descr."
    CategoryDescription = 6, // "Category Descr. from ..."
    TableRawString = 7,      // "Table Raw String": one stored analysis table
    GraphRawString = 8,      // "Graph Raw String": one stored analysis graph
    CategoryStructure = 9,   // "Category Structure": the tree of a category table
    StudyStructure = 10,     // "Study Structure": the tree of a study view
};

inline constexpr int kReportKindCount = 11;

// Every kind in the order of its code.
inline constexpr std::array<ReportKind, kReportKindCount> kReportKinds = {
    ReportKind::SingleStudy,
    ReportKind::SeveralStudies,
    ReportKind::SingleNode,
    ReportKind::SeveralNodes,
    ReportKind::DatabaseDescription,
    ReportKind::StudyDescription,
    ReportKind::CategoryDescription,
    ReportKind::TableRawString,
    ReportKind::GraphRawString,
    ReportKind::CategoryStructure,
    ReportKind::StudyStructure,
};

// ---- conversions -------------------------------------------------------------

// The kind of a code (option index, ReportType, --type); nothing for a code
// outside 0..10.
constexpr std::optional<ReportKind> reportKindOfCode(int code)
{
    if (code < 0 || code >= kReportKindCount)
        return std::nullopt;
    return static_cast<ReportKind>(code);
}

// The code of a kind, as the print control's ReportType property holds it.
constexpr qint16 reportKindCode(ReportKind kind) { return static_cast<qint16>(kind); }

// ---- questions ---------------------------------------------------------------

// Whether ‹kind› is one of ‹kinds›.
constexpr bool isOneOf(ReportKind kind, std::initializer_list<ReportKind> kinds)
{
    for (const ReportKind k : kinds) {
        if (k == kind)
            return true;
    }
    return false;
}

// The variables of one or several studies.
constexpr bool printsStudyVariables(ReportKind kind)
{
    return kind == ReportKind::SingleStudy || kind == ReportKind::SeveralStudies;
}

// The variables of category nodes: one pass per collected node (a chosen
// node and each of its children), read from a category table.
constexpr bool isNodeReport(ReportKind kind)
{
    return kind == ReportKind::SingleNode || kind == ReportKind::SeveralNodes;
}

// A record per variable, with its question texts, show cards and stored
// results (studies and nodes).
constexpr bool printsVariables(ReportKind kind) { return printsStudyVariables(kind) || isNodeReport(kind); }

// The description of the database, of studies or of categories.
constexpr bool isDescription(ReportKind kind)
{
    return isOneOf(kind,
                   {ReportKind::DatabaseDescription, ReportKind::StudyDescription, ReportKind::CategoryDescription});
}

// One stored analysis table or graph handed over with the request.
constexpr bool isRawString(ReportKind kind)
{
    return isOneOf(kind, {ReportKind::TableRawString, ReportKind::GraphRawString});
}

// The tree of a category table or of a study view.
constexpr bool isStructure(ReportKind kind)
{
    return isOneOf(kind, {ReportKind::CategoryStructure, ReportKind::StudyStructure});
}

// Report generation walks records of the codebook (variables or
// descriptions); the raw strings and the structures are built without.
constexpr bool readsRecords(ReportKind kind) { return printsVariables(kind) || isDescription(kind); }

// The report is made from a study view: the table list holds the study
// views and the items are studies. For every other kind the list holds the
// category tables and the items are nodes.
constexpr bool usesStudyViews(ReportKind kind)
{
    return printsStudyVariables(kind) || isOneOf(kind, {ReportKind::StudyDescription, ReportKind::StudyStructure});
}

// The report is made from a tree of the codebook, a study view or a category
// table (usesStudyViews says which); the database description and the raw
// strings read none.
constexpr bool readsTree(ReportKind kind) { return kind != ReportKind::DatabaseDescription && !isRawString(kind); }

// The report needs chosen items; the database description, the raw strings
// and the structures (which start at the tree's root) do without.
constexpr bool needsSelection(ReportKind kind)
{
    return printsVariables(kind) || isOneOf(kind, {ReportKind::StudyDescription, ReportKind::CategoryDescription});
}

// How many of ‹selected› items of the selection the report prints: the
// kinds about one study or node take the first alone, the database
// description takes none, every other kind takes them all (a node report
// one pass per node; a raw string its study and variable).
constexpr qsizetype printedItemCount(ReportKind kind, qsizetype selected)
{
    if (kind == ReportKind::DatabaseDescription)
        return 0;
    if (isOneOf(kind, {ReportKind::SingleStudy, ReportKind::StudyDescription, ReportKind::CategoryDescription,
                       ReportKind::CategoryStructure, ReportKind::StudyStructure}))
        return selected < 1 ? selected : 1;
    return selected;
}

} // namespace vty::printctl
