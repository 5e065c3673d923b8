// The items a report puts into the document for its records: node headings
// and their contents lines, the optional page break and the column-title
// table (or a thin spacer) before a record, the record and question-text
// tables, contents entries, the stored analysis table and graph, and the
// table of contents at the end.

#include "analysisblocks.h"
#include "reportstate.h"

#include "document/itemtags.h"
#include "document/printdocument.h"
#include "document/textlayout.h"
#include "document/textmeasurer.h"
#include "messagebox.h"
#include "pagination/paginator.h"
#include "reportframe.h"

#include <algorithm>
#include <cmath>

namespace vty::printctl {

namespace {

float rowHeight(qint16 fontSize) { return static_cast<float>(fontSize / 2 + 1); }

// The fields every table of a record shares.
void setRecordTableFields(clsTableAttributes& table, const ReportParameters& p)
{
    table.SupportsLineBreaks = true;
    table.pZoom = p.picZoom;
    table.TitleHeight = rowHeight(p.reportFontSize);
    table.FirstRowIsTitle = false;
    table.BodyHeight = rowHeight(p.reportFontSize);
    table.TitleFontBold = true;
    table.TotalColumns = 1;
    table.TitleFontSize = p.reportFontSize;
    table.ColumnSpacing = 2.0f;
    table.CellSpacing = 0.5f;
    table.BorderColor = 0;
    table.BorderWidth = 1;
    table.BodyFontSize = p.reportFontSize;
    table.BodyFontName = p.tableFontName;
    table.TitleFontName = p.tableFontName;
}

// The first column, the one or two text columns, and the closing column.
void addReportColumns(clsTableAttributes& table, const ReportState& state, float textWidth, qint32 titleAlign)
{
    const float first = firstColumnWidthFor(state);
    table.Columns.Add(first, titleAlign, 32);
    if (state.parameters.sideBySide()) {
        const float half = (textWidth - first) / 2;
        table.Columns.Add(half, titleAlign, 32);
        table.Columns.Add(half, titleAlign, 32);
    } else {
        table.Columns.Add(textWidth - first, titleAlign, 32);
    }
    table.Columns.Add(0, 0, 0);
}

void addContentsEntry(ReportState& state, clsPrint& document, const dao::Recordset& record)
{
    const ReportParameters& p = state.parameters;
    const QString mark = QStringLiteral("PM") + QString::number(state.recordIndex);
    document.PageMarks.Add(mark);
    const QString label = Tcf(record, p.contentLanguage == ContentLanguage::Original ? QStringLiteral("dt_VarLabel")
                                                                                     : QStringLiteral("dt_EnVarLabel"));
    CellArray& contents = state.contentsTable;
    const qint32 row = state.recordIndex + 1;
    contents(1, row) = Tcf(record, QStringLiteral("id_VarName"));
    if (p.kind == ReportKind::SingleStudy) {
        contents(2, row) = label;
    } else {
        contents(2, row) = Tcf(record, QStringLiteral("fi_StudyNo"));
        contents(3, row) = label;
    }
    contents(4, row) = QStringLiteral("&[") + mark + QLatin1Char(']');
    contents(5, row) = rowFormat(kWhite);
}

// Whether the document ends, page marks aside, with a node's heading.
bool endsWithHeading(const clsPrint& document)
{
    const std::vector<QueueEntry>& entries = document.PrintQueue().entries();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        if (entry->type == static_cast<qint32>(ItemType::PageMark))
            continue;
        return entry->type == static_cast<qint32>(ItemType::Label)
               && document.Labels.Item(entry->index).Tag == itemtag::Heading;
    }
    return false;
}

// Whole millimetres, never more than the width they come from: the columns
// of the contents never reach past the text width (Letter paper leaves
// 195.9 mm).
qint32 wholeMm(double value) { return static_cast<qint32>(std::floor(value + 1e-4)); }

bool anyFilled(const CellArray& table, qint32 column)
{
    for (qint32 row = 1; row <= table.rows(); ++row) {
        if (!table.at(column, row).isEmpty())
            return true;
    }
    return false;
}

// The contents' columns of names, studies and pages are no wider than this.
constexpr qint32 kContentsColumn = 20;

// The whole millimetres the widest of ‹texts› takes on one line of the
// contents (as pagination measures it to wrap), with the cell spacing on
// both sides; never more than a column of the contents.
qint32 contentsWidthFor(const QStringList& texts, const clsTableAttributes& table, float linebreakFactor)
{
    const MeasureFont font{table.BodyFontName, table.BodyFontSize, table.BodyFontBold, table.BodyFontItalic};
    double widest = 0;
    for (const QString& text : texts)
        widest = std::max(widest, GetTextWidth(defaultTextMeasurer(), text, font, effectiveLinebreakFactor(linebreakFactor)));
    constexpr float kRounding = 0.05f; // mm, so that a text measured whole fits whole
    const float needed = measurePixelsToMm(static_cast<float>(widest)) + 2.0f * table.CellSpacing + kRounding;
    return std::min(static_cast<qint32>(std::ceil(needed)), kContentsColumn);
}

QStringList columnTexts(const CellArray& table, qint32 column)
{
    QStringList texts;
    for (qint32 row = 1; row <= table.rows(); ++row)
        texts << table.at(column, row);
    return texts;
}

// A node's name printed shortened is said in full, once in a run.
void sayShortened(ReportState& state, const QString& name)
{
    if (state.shortenedNames.contains(name))
        return;
    state.shortenedNames.insert(name);
    ui::msgBox(ShortenedNodeNameText(name, state.parameters.dialogLanguage), ui::vbInformation | ui::vbOKOnly);
}

} // namespace

clsTableAttributes& addReportTable(clsPrint& document, const CellArray& cells, const ReportState& state,
                                   ReportTable kind)
{
    const ReportParameters& p = state.parameters;
    clsTableAttributes& table = document.Tables.Add(cells, 0, 0, 0, 0, false, true, p.picZoom);
    setRecordTableFields(table, p);
    if (kind == ReportTable::Record) {
        table.MinRowsOnPage = 0;
        table.KeepWithFollowing = true;
    } else {
        table.MinRowsQT = p.minRowsQT;
    }
    addReportColumns(table, state, state.textWidth(document), 0);
    return table;
}

float firstColumnWidthFor(const ReportState& state)
{
    const ReportParameters& p = state.parameters;
    if (p.nameAndLabelInOneColumn)
        return 0;
    if (!p.firstColumnWidthDefault)
        return static_cast<float>(p.firstColumnWidth);
    switch (p.kind) {
    case ReportKind::SingleNode:
    case ReportKind::SeveralNodes:
        return 35;
    case ReportKind::DatabaseDescription:
    case ReportKind::StudyDescription:
    case ReportKind::CategoryDescription:
        return 0;
    default:
        return 25;
    }
}

AnalysisTableOptions analysisTableOptions(const ReportParameters& p, qint32 left)
{
    AnalysisTableOptions o;
    o.zoom = p.picZoom;
    o.fontSize = p.reportFontSize;
    o.fontName = p.tableFontName;
    o.left = left;
    o.tableZoom = p.tableZoom;
    o.keepTitleWithTable = p.analysisTableKeepTitleOnSamePage;
    o.minRows = p.analysisTableMinRows;
    o.headerColor = p.tableHeaderColor;
    o.bodyColor = p.tableBodyColor;
    o.showTitle = p.showTableTitle;
    o.alternateRows = p.alternateRowColors;
    o.alternateColor = p.tableAlternateBodyColor;
    o.missingSymbol = p.missingSymbol;
    o.addCont = p.addCont;
    o.columnBreakFix = p.columnBreakFix;
    o.titleVarname = p.titleVarname;
    o.dialogLanguage = p.dialogLanguage;
    return o;
}

AnalysisGraphOptions analysisGraphOptions(const ReportParameters& p, qint32 left)
{
    AnalysisGraphOptions o;
    o.zoom = p.graphZoom;
    o.fontSize = p.reportFontSize;
    o.fontName = p.tableFontName;
    o.left = left;
    o.keepTitleWithGraph = p.analysisGraphKeepTitleOnSamePage;
    o.dialogLanguage = p.dialogLanguage;
    return o;
}

void addNodeHeading(ReportState& state, clsPrint& document)
{
    const ReportParameters& p = state.parameters;
    const NodePass& node = state.nodes.at(static_cast<std::size_t>(state.queryIndex - 1));
    const float width = state.textWidth(document);
    const float h = p.reportFontSize;
    QStringList captions;
    if (p.contentLanguage == ContentLanguage::Both && node.nameEn != node.name)
        captions << node.nameEn << node.name;
    else if (p.contentLanguage == ContentLanguage::Both || p.contentLanguage == ContentLanguage::English)
        captions << node.nameEn;
    else
        captions << node.name;
    // In both languages a node's two names stand together, apart from the
    // names of a node whose heading stands right above them.
    const float gap = p.contentLanguage == ContentLanguage::Both && endsWithHeading(document) ? h / 2 : 0;
    // A name wider than the text area wraps at its blanks (a word wider
    // than the line where the line ends), its label a line higher for each
    // further line. A node's names together take half the text area's
    // height at most, so that what they head stands below them on their
    // page: a name that would take more is shortened as the frame's
    // headings are, its last line ending in "…", and the run says it in
    // full once.
    const MeasureFont font{QStringLiteral("Arial"), h + 1, true};
    const float lineHeight = h / 2;
    const auto room = static_cast<qint32>(std::floor(static_cast<float>(document.textArea().height()) / 2 / lineHeight));
    QStringList wrapped;
    std::vector<qint32> lines;
    for (const QString& name : captions) {
        QString caption = name;
        WrapText(caption, defaultTextMeasurer(), font, mmToMeasurePixels(width), document.LinebreakFactor());
        lines.push_back(CountLines(caption));
        wrapped << caption;
    }
    const std::vector<qint32> kept = KeptNameLines(lines, std::max(room, static_cast<qint32>(captions.size())));
    for (qsizetype i = 0; i < captions.size(); ++i) {
        QString caption = wrapped[i];
        const auto lineCount = kept[static_cast<std::size_t>(i)];
        if (lineCount < lines[static_cast<std::size_t>(i)]) {
            // Said only where the heading leaves part of the name out (a
            // name of many short lines may stand whole on fewer).
            bool shortened = false;
            caption = WrappedHeading(captions[i], width / effectiveLinebreakFactor(document.LinebreakFactor()), lineCount,
                                     defaultTextMeasurer(), font, &shortened);
            if (shortened)
                sayShortened(state, captions[i]);
        }
        const float top = i == 0 ? gap : 0;
        const float height = lineHeight * static_cast<float>(CountLines(caption));
        clsLabelAttributes& label = document.Labels.Add(caption, 0, top, width, top + height, false);
        label.BorderWidth = 0;
        label.BorderColor = 0;
        label.Align = 36;
        label.WordWrap = true;
        label.FillStyle = 1;
        label.FontBold = true;
        label.FontSize = h + 1;
        label.PositionIsAbsolute = false;
        label.Tag = itemtag::Heading; // keeps with the records it heads
    }
    if (p.kind != ReportKind::SeveralNodes)
        return;
    const QString mark = QStringLiteral("PM") + QString::number(state.queryIndex);
    document.PageMarks.Add(mark);
    CellArray& contents = state.contentsTable;
    if (state.queryIndex == 1) {
        contents(1, 1) = byLanguage(p.dialogLanguage, QStringLiteral("Contents"), QStringLiteral("Inhalt"));
        contents(4, 1) = byLanguage(p.dialogLanguage, QStringLiteral("page"), QStringLiteral("Seite"));
        contents(5, 1) = rowFormat(kWhite);
    }
    const qint32 row = state.queryIndex + 1;
    contents(1, row) = p.contentLanguage == ContentLanguage::Original ? node.name : node.nameEn;
    contents(4, row) = QStringLiteral("&[") + mark + QLatin1Char(']');
    contents(5, row) = rowFormat(kWhite);
}

void addRecordSeparation(ReportState& state, clsPrint& document)
{
    const ReportParameters& p = state.parameters;
    const bool nodeReport = isNodeReport(p.kind);
    if (p.pageBreaksForVars && (!nodeReport || state.recordIndex > 1))
        document.PageBreaks.Add();
    const bool titleTable = (state.queryIndex == 1 && p.kind == ReportKind::SeveralNodes) || p.repeatHeader
                            || (p.kind != ReportKind::SeveralNodes && state.recordIndex == 1);
    const float width = state.textWidth(document);
    if (!titleTable) {
        document.LabelsEx.Add(QString(), 0, 0, width, 1.0f, false);
        return;
    }
    clsTableAttributes& table =
        document.Tables.Add(state.headerRow, 0, static_cast<float>(p.reportFontSize) / 2, 0, 0, false, true, p.picZoom);
    table.SupportsLineBreaks = true;
    table.pZoom = p.picZoom;
    table.TitleHeight = rowHeight(p.reportFontSize);
    table.BodyHeight = rowHeight(p.reportFontSize);
    table.FirstRowIsTitle = false;
    table.TitleFontBold = true;
    table.BodyFontBold = true;
    table.TotalColumns = 1;
    table.ColumnSpacing = 2.0f;
    table.CellSpacing = 0.5f;
    table.BorderColor = 0;
    table.BorderWidth = 0;
    table.BodyFontSize = p.reportFontSize;
    table.TitleFontSize = p.reportFontSize;
    table.BodyFontName = p.tableFontName;
    table.TitleFontName = p.tableFontName;
    table.Tag = itemtag::ColumnTitles;
    table.KeepWithFollowing = true;
    addReportColumns(table, state, width, 32);
}

void addRecordItems(ReportState& state, clsPrint& document, const dao::Recordset& record, RecordBlock& block)
{
    const ReportParameters& p = state.parameters;
    if (p.tableOfContents && printsStudyVariables(p.kind))
        addContentsEntry(state, document, record);

    addReportTable(document, block.rows, state, ReportTable::Record);
    if (!printsVariables(p.kind))
        return; // descriptions print their record table only
    if (p.completeQuestionText)
        addReportTable(document, block.questionRows, state, ReportTable::QuestionText);
    addShowCards(state, document, record, block);
    const qint32 left = static_cast<qint32>(firstColumnWidthFor(state));
    if (p.analysisTable && !block.tableText.isEmpty()) {
        AnalysisTableOptions options = analysisTableOptions(p, left);
        const dao::Fields fields = record.fields();
        const QString nameField = fields.contains(QStringLiteral("id_VarName")) ? QStringLiteral("id_VarName")
                                                                                : QStringLiteral("fi_VariableNo");
        if (fields.contains(nameField))
            options.variable = Tcf(record, nameField);
        if (fields.contains(QStringLiteral("fi_StudyNo")))
            options.study = Tcf(record, QStringLiteral("fi_StudyNo"));
        AddTable(block.tableText, options);
    }
    if (p.analysisGraph && !block.graphText.isEmpty())
        AddGraph(block.graphText, analysisGraphOptions(p, left));
}

void addContentsTable(ReportState& state, clsPrint& document)
{
    const ReportParameters& p = state.parameters;
    const CellArray& contents = state.contentsTable;
    const float width = state.textWidth(document);
    document.PageBreaks.Add();
    document.LabelsEx.Add(QStringLiteral("2222"), 0, 0, width, 0, false);

    // An empty first row, then every row whose first column holds a text.
    std::vector<qint32> printed;
    for (qint32 row = 1; row <= contents.rows(); ++row) {
        if (!contents.at(1, row).isEmpty())
            printed.push_back(row);
    }
    CellArray rows(contents.columns(), static_cast<qint32>(printed.size()) + 1);
    for (std::size_t i = 0; i < printed.size(); ++i)
        for (qint32 c = 1; c <= contents.columns(); ++c)
            rows(c, static_cast<qint32>(i) + 2) = contents.at(c, printed[i]);

    clsTableAttributes& table = document.Tables.Add(rows, 0, 0, 0, 0, false, true, p.picZoom);
    table.SupportsLineBreaks = true;
    table.FirstRowIsTitle = false;
    table.TitleHeight = rowHeight(p.reportFontSize);
    table.BodyHeight = rowHeight(p.reportFontSize);
    table.TotalColumns = 1;
    table.ColumnSpacing = 2.0f;
    table.CellSpacing = 0.5f;
    table.BodyFontSize = p.reportFontSize;
    table.Tag = itemtag::Contents; // an entry stays whole on one page

    // Whole millimetres; the searches look at every row of the contents.
    // The columns of names, study numbers and page numbers are as wide as
    // their texts on one line (at most 20 mm); the names or labels take the
    // rest of the width. A page number (the page of a mark) has five digits
    // at most.
    const float factor = document.LinebreakFactor();
    QStringList pageTexts{QStringLiteral("00000")};
    for (const QString& text : columnTexts(contents, 4))
        if (!isPageMarkPlaceholder(text))
            pageTexts << text;
    const qint32 page = contentsWidthFor(pageTexts, table, factor);
    const bool labels = anyFilled(contents, 2);
    const qint32 first = labels ? contentsWidthFor(columnTexts(contents, 1), table, factor) : wholeMm(width - page);
    const qint32 rest = wholeMm(width - page - first);
    const qint32 second = labels && anyFilled(contents, 3) ? std::min(contentsWidthFor(columnTexts(contents, 2), table, factor), rest)
                                                           : rest;
    const qint32 third = std::max(0, rest - second);
    table.Columns.Add(first, 0, 32);
    table.Columns.Add(second, 0, 32);
    table.Columns.Add(third, 0, 32);
    table.Columns.Add(page, 2, 2);
    table.Columns.Add(0, 0, 0);
}

} // namespace vty::printctl
