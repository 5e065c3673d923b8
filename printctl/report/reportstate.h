#pragma once
// The working state of one run of CreateReport, shared by its steps: what
// was read from the codebook at the start, the passes of the query loop,
// the column layout of the report's tables, the contents table and the list
// of show cards for the appendix. Private to report generation.

#include "reportdatabase.h"
#include "reportparameters.h"

#include "document/pageitems.h"

#include <QSet>
#include <QVariantList>
#include <map>
#include <vector>

namespace vty::printctl {

class clsPrint;
class ReportProgress;

// A query with its bound values.
struct BoundQuery {
    QString sql;
    QVariantList parameters;
    bool isEmpty() const { return sql.isEmpty(); }
};

// One pass of a node report: a selected node or one of its children.
struct NodePass {
    QString id;
    QString name;   // original language
    QString nameEn; // English
    bool selected = true; // a node of the selection, not a child of one
    BoundQuery query;     // made once the codebook is open (completeQueries)
};

// The fields of a record's cell block and of the column-title row: the text
// columns, then the row format and the hidden data fields.
struct ColumnLayout {
    qint32 fields = 8;
    qint32 formatColumn = 3;
    qint32 showCardColumn = 4;
    qint32 tableColumn = 6;
    qint32 graphColumn = 7;
    qint32 showCardEnColumn = 8;
};
ColumnLayout columnLayoutFor(const ReportParameters& parameters);

// The row format of a table row: for cells 1 to 3 the cell number, 0, the
// colour and 0 ("1,0,c,0,2,0,c,0,3,0,c,0").
QString rowFormat(qint32 colour);
inline constexpr qint32 kWhite = 16777215;

// One distinct pair of show cards for the appendix.
struct ShowCardEntry {
    QString variables; // names of the variables that use the pair, joined by ", "
    QString mainPath;
    QString englishPath;
    float englishWidth = 0, englishHeight = 0; // mm
    float mainWidth = 0, mainHeight = 0;
};

// A variable's record, split into the tables it prints as and the data it
// carries besides.
struct RecordBlock {
    CellArray rows;          // name and label (row 2); the description rows of a description
    CellArray questionRows;  // question text (row 1) of a variable
    QString tableText;       // stored analysis table: content "<TableEnd>" layout
    QByteArray graphText;    // stored analysis graph: picture "<GraphEnd>" layout
    QString mainCard;        // show-card files found for the record
    QString englishCard;
};

// A show card as read from its file: the picture and its size in pixels.
struct LoadedPicture {
    Picture picture;
    QSizeF pixels;
};

struct ReportState {
    explicit ReportState(const ReportParameters& p) : parameters(p) {}

    const ReportParameters& parameters;
    ReportProgress* progress = nullptr;

    // Read at the start.
    QString databaseHeading;
    QString studyHeading;
    QStringList headingStudies; // several studies: the numbers the study heading lists
    QString databaseTitle;
    bool showVarGroupInfo = false;
    QString varGroupInfoName;
    QString varGroupInfoNameEnglish;
    QString treeTypeName;
    QString treeTypeNameEnglish;
    QString showCardField;
    QString showCardEnField;
    QString itemId;
    QString itemName;
    QString firstStudy;

    // The passes.
    BoundQuery variableQuery;
    std::vector<NodePass> nodes;

    // The tables of the current pass and of the whole report.
    ColumnLayout layout;
    CellArray headerRow;
    CellArray contentsTable{10, 1};
    std::vector<ShowCardEntry> showCards{1}; // entry 1 (index 0) is never printed
    std::map<std::pair<QString, QString>, std::size_t> showCardIndex;
    std::map<QString, LoadedPicture> pictures; // each show card is read once

    qint32 queryIndex = 0;
    qint32 queryCount = 1;
    qint32 recordIndex = 0;

    // The node names printed shortened, each said once.
    QSet<QString> shortenedNames;

    float textWidth(const clsPrint& document) const;
};

// ---- the steps of CreateReport, one file each ------------------------------

// Selection of the data (reportselection.cpp). False after the step's message.
bool selectReportData(ReportState& state, CVTYDBase& reader);
// Headings and options read from the open codebook (reportselection.cpp).
void readDatabaseOptions(ReportState& state, dao::Database& database);
// The work table of a several-studies report (reportselection.cpp).
void fillSortTable(ReportState& state, dao::Database& database);

// The page frame (reportframe.cpp).
void setUpPageFrame(clsPrint& document, const ReportState& state);

// The column-title row of a pass (reportrows.cpp).
void fillHeaderRow(ReportState& state, const dao::Recordset* records);
// The columns a node report reads of each row of the tree's stored query,
// by its parameters (the name cell, and the labels, question texts, years
// and group names of the languages it prints): rows without one of them
// cannot be printed (codebookdb::variableQueryLacking names it)
// (reportrows.cpp).
QStringList nodeRecordColumns(const ReportParameters& p);
// A record's cell block (reportrows.cpp); false when the record lies outside
// the variable range and is skipped.
bool fillRecordBlock(ReportState& state, clsPrint& document, const dao::Recordset& record, RecordBlock& block,
                     bool& outsideRange);

// Items of the document (reportitems.cpp).
void addNodeHeading(ReportState& state, clsPrint& document);
void addRecordSeparation(ReportState& state, clsPrint& document);
void addRecordItems(ReportState& state, clsPrint& document, const dao::Recordset& record, RecordBlock& block);
void addContentsTable(ReportState& state, clsPrint& document);
float firstColumnWidthFor(const ReportState& state);
// A table of a record's cells with the report's fields and columns: the
// record table (kept with what follows) or the question-text table.
enum class ReportTable { Record, QuestionText };
clsTableAttributes& addReportTable(clsPrint& document, const CellArray& cells, const ReportState& state,
                                   ReportTable kind);

// Show cards (showcardblock.cpp).
void addShowCards(ReportState& state, clsPrint& document, const dao::Recordset& record, const RecordBlock& block);
void addShowCardAppendix(ReportState& state, clsPrint& document);

} // namespace vty::printctl
