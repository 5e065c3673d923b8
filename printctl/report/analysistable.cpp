// A stored analysis table on the print document: a one-column title block
// (title, display mode, weight, variable names) and the table itself with
// its cell colours, column widths and alignments from the stored layout, the
// fonts scaled by the table zoom. The string is read completely before
// anything is added, so a damaged string adds nothing.

#include "analysisblocks.h"
#include "reportdatabase.h"
#include "reportparameters.h"

#include "document/engineutils.h"
#include "document/itemtags.h"
#include "document/printdocument.h"
#include "pagination/paginator.h"

#include "messagebox.h"
#include "runtimeerror.h"

#include "tableproblem.h"
#include "tablestring.h"

#include <array>

namespace vty::printctl {

namespace {

namespace rs = resultstrings;

enum class Kind { Frequency, Crosstab, Descriptives };

Kind kindOf(const QString& word)
{
    if (word == QLatin1String("Xtab"))
        return Kind::Crosstab;
    if (word == QLatin1String("Desc"))
        return Kind::Descriptives;
    return Kind::Frequency;
}

QString absoluteValues(qint32 language)
{
    return byLanguage(language, QStringLiteral("Absolute Values"), QStringLiteral("absolute Werte"));
}

QString displayLabel(const QString& display, qint32 language)
{
    if (display == QLatin1String("S"))
        return byLanguage(language, QStringLiteral("Column Percent"), QStringLiteral("Spaltenprozente"));
    if (display == QLatin1String("Z"))
        return byLanguage(language, QStringLiteral("Row Percent"), QStringLiteral("Zeilenprozente"));
    if (display == QLatin1String("G"))
        return byLanguage(language, QStringLiteral("Total Percent"), QStringLiteral("Gesamtprozente"));
    return absoluteValues(language);
}

// The headings of sum columns, which are printed a little wider.
bool isSumHeading(const QString& text)
{
    static const std::array<QString, 8> headings{
        QStringLiteral("Sum"),   QStringLiteral("Valid Sum"),   QStringLiteral("N Valid Sum"),   QStringLiteral("N Sum"),
        QStringLiteral("Summe"), QStringLiteral("Gült. Summe"), QStringLiteral("N Gült. Summe"), QStringLiteral("N Summe"),
    };
    return std::find(headings.begin(), headings.end(), text) != headings.end();
}

struct ParsedTable {
    rs::TableContent content;
    std::optional<rs::TableLayout> layout; // nothing: the string has no layout
    Kind kind = Kind::Frequency;
};

// The variable name in a stored title ("S2014, v12: Alter (N=1500)"): from
// two characters after the first "," (a title without one counts from its
// second character) up to the first ":". Empty when no ":" ends the name.
QString variableNameInTitle(const QString& title)
{
    const qsizetype start = title.indexOf(QLatin1Char(',')) + 2;
    const qsizetype colon = title.indexOf(QLatin1Char(':'));
    if (colon < start)
        return {};
    return title.mid(start, colon - start);
}

// Says which variable's stored table cannot be read and why, as an error
// of the report: the variable and study the caller names, else the
// variable the table's title names, where it can be read.
void showUnreadable(const AnalysisTableOptions& options, const QString& title, const QString& why)
{
    const QString variable = options.variable.isEmpty() ? variableNameInTitle(title) : options.variable;
    ui::msgBox(rs::unreadableTableText(variable, options.study, why, ui::fromDialogCode(options.dialogLanguage)),
               ui::vbCritical | ui::vbOKOnly, QString::fromLatin1(kControlTitle));
}

// The string read completely; nothing after the message when it is no
// table or is damaged.
std::optional<ParsedTable> parseTable(const QString& tableText, const AnalysisTableOptions& options)
{
    const std::optional<rs::TableRaw> raw = rs::splitTableRawString(tableText);
    const rs::TableContentRead content = rs::readTableString(raw ? raw->content : QString());
    const ui::Language language = ui::fromDialogCode(options.dialogLanguage);
    if (const std::optional<QString> why = rs::contentProblem(raw, content, language)) {
        showUnreadable(options, content.content.title, *why);
        return std::nullopt;
    }
    ParsedTable parsed;
    parsed.content = content.content;
    parsed.kind = kindOf(parsed.content.kind);
    const rs::TableLayoutRead layout = rs::readTableLayoutString(raw->layout);
    if (!layout.ok()) {
        showUnreadable(options, parsed.content.title, rs::fieldProblem(*layout.failure, true, language));
        return std::nullopt;
    }
    if (!layout.empty)
        parsed.layout = layout.layout;
    return parsed;
}

QString subtitleOf(const ParsedTable& table, const AnalysisTableOptions& options)
{
    const rs::TableContent& c = table.content;
    const qint32 language = options.dialogLanguage;
    QString subtitle;
    if (table.kind == Kind::Crosstab) {
        subtitle = displayLabel(c.displayMode, language);
        if (subtitle.mid(1, 7) != QLatin1String("bsolute")) {
            if (c.countFlag == QLatin1String("NFirst"))
                subtitle = absoluteValues(language) + QStringLiteral(" (") + subtitle + QLatin1Char(')');
            else if (c.countFlag == QLatin1String("N"))
                subtitle += QStringLiteral(" (") + absoluteValues(language) + QLatin1Char(')');
        }
    }
    if (!options.showTitle && !c.weight.isEmpty()) {
        if (!subtitle.isEmpty())
            subtitle += QStringLiteral(", ");
        subtitle += byLanguage(language, QStringLiteral("weighted by "), QStringLiteral("gewichtet nach ")) + c.weight;
    }
    if (options.titleVarname) {
        const QString names = table.kind == Kind::Crosstab
                                  ? c.cell(0, 1) + byLanguage(language, QStringLiteral(" by "), QStringLiteral(" nach "))
                                        + c.cell(1, 0)
                                  : variableNameInTitle(c.title);
        // A title without the name part leaves the subtitle as it is.
        if (!names.isEmpty())
            subtitle = subtitle.isEmpty() ? names : names + QStringLiteral(", ") + subtitle;
    }
    return subtitle;
}

qint32 cellColour(Kind kind, qint32 row, qint32 column, const AnalysisTableOptions& o)
{
    const bool even = row % 2 == 0;
    if (kind == Kind::Crosstab) {
        if (row <= 2 || column <= 2)
            return o.alternateRows && (even || row == 1) ? o.alternateColor : o.headerColor;
        return o.alternateRows && even ? o.alternateColor : o.bodyColor;
    }
    if (row == 1 || column == 1)
        return o.alternateRows && even ? o.alternateColor : o.headerColor;
    return o.alternateRows && even ? o.alternateColor : o.bodyColor;
}

CellArray cellArrayOf(const ParsedTable& table, const AnalysisTableOptions& options)
{
    const rs::TableContent& c = table.content;
    CellArray cells(c.columns + 6, c.rows);
    for (qint32 column = 1; column <= c.columns; ++column) {
        for (qint32 row = 1; row <= c.rows; ++row) {
            QString text = c.cell(row - 1, column - 1);
            const bool missingPlace = (table.kind == Kind::Crosstab && (column == 3 || row == 3))
                                      || (table.kind == Kind::Frequency && column == 3);
            if (missingPlace && text == QLatin1String("X"))
                text = options.missingSymbol;
            cells(column, row) = std::move(text);
        }
    }
    for (qint32 row = 1; row <= c.rows; ++row) {
        QString colours;
        for (qint32 column = 1; column <= c.columns; ++column)
            colours += QStringLiteral("%1,0,%2,0,").arg(column).arg(cellColour(table.kind, row, column, options));
        cells(c.columns + 1, row) = colours;
    }
    return cells;
}

float rowHeightOf(const AnalysisTableOptions& o) { return static_cast<float>(o.fontSize / 2 + 1) * o.tableZoom; }

// What the title block and the table share: row heights and fonts scaled by
// the table zoom, one block of columns, no bold body.
void setSharedFields(clsTableAttributes& t, const AnalysisTableOptions& o)
{
    t.TitleHeight = rowHeightOf(o);
    t.BodyHeight = rowHeightOf(o);
    t.BodyFontBold = false;
    t.TotalColumns = 1;
    t.ColumnSpacing = 2;
    t.BorderColor = 0;
    t.BodyFontSize = static_cast<float>(o.fontSize) * o.tableZoom;
    t.TitleFontSize = static_cast<float>(o.fontSize) * o.tableZoom;
    t.BodyFontName = o.fontName;
    t.TitleFontName = o.fontName;
}

float textAreaWidth(const clsPrint& document)
{
    return document.PrintableWidth() - document.LeftMargin() - document.RightMargin();
}

clsTableAttributes& addTitleBlock(clsPrint& document, const ParsedTable& table, const AnalysisTableOptions& o)
{
    CellArray title(7, 2);
    if (o.showTitle)
        title(1, 1) = table.content.title;
    title(1, 2) = subtitleOf(table, o);
    clsTableAttributes& block = document.Tables.Add(title, static_cast<float>(o.left), 0, 1, 0.5f, false, true, o.zoom);
    block.KeepWithFollowing = o.keepTitleWithTable;
    block.Tag = itemtag::Caption;
    block.FirstRowIsTitle = false;
    setSharedFields(block, o);
    block.Columns.Add(textAreaWidth(document) - static_cast<float>(o.left), 0, 0x120);
    block.Columns.Add(0, 0, 0);
    return block;
}

// Body alignment of a grid alignment code (single line throughout).
std::optional<qint32> bodyAlignOf(int code, bool numeric)
{
    static constexpr std::array<qint32, 9> formats{0 | 0, 0 | 4, 0 | 8, 1 | 0, 1 | 4, 1 | 8, 2 | 0, 2 | 4, 2 | 8};
    if (code >= 0 && code <= 8)
        return formats[static_cast<std::size_t>(code)] | 32;
    if (code == 9)
        return (numeric ? 2 | 4 : 0 | 4) | 32;
    return std::nullopt;
}

void addColumns(clsTableAttributes& t, const ParsedTable& table)
{
    const rs::TableContent& c = table.content;
    const std::optional<rs::TableLayout>& layout = table.layout;
    const bool wideEnough = layout && layout->columns >= c.columns;
    for (qint32 column = 1; column <= c.columns; ++column) {
        // The column's alignment code; frequency tables and crosstabs align
        // their figures right from the third column on.
        std::optional<int> code;
        if (layout && column <= static_cast<qint32>(layout->columnAlignments.size())) {
            code = layout->columnAlignments[static_cast<std::size_t>(column - 1)];
            if (table.kind != Kind::Descriptives && column >= 3)
                code = 6;
        }
        const QString first = c.cell(0, column - 1);
        const bool numeric = isNumberText(first);
        qint32 titleAlign = 0;
        qint32 bodyAlign = 32;
        if (code && *code >= 0 && *code <= 2) {
            titleAlign = 0;
        } else if (code && *code >= 3 && *code <= 5) {
            titleAlign = 1;
            bodyAlign = 33;
        } else if ((code && *code >= 6 && *code <= 8) || numeric) {
            titleAlign = 2;
            bodyAlign = 34;
        }
        clsColumnAttributes& added = t.Columns.Add(20, titleAlign, bodyAlign);
        if (!wideEnough)
            continue;
        if (const std::optional<qint32> body = bodyAlignOf(*code, numeric))
            added.BodyAlign = *body;
        const int width = layout->columnWidths[static_cast<std::size_t>(column - 1)];
        added.ColumnWidth = static_cast<float>(width) / 46.0f * t.BodyFontSize / 10.0f;
        if (isSumHeading(first))
            added.ColumnWidth *= 1.3f;
    }
    t.Columns.Add(0, 0, 0);
}

clsTableAttributes& addAnalysisTable(clsPrint& document, const ParsedTable& table, const AnalysisTableOptions& o)
{
    const rs::TableContent& c = table.content;
    clsTableAttributes& t =
        document.Tables.Add(cellArrayOf(table, o), static_cast<float>(o.left), 0, 1, 0.5f, false, false, o.zoom);
    if (table.layout && table.layout->columns == c.columns && table.layout->rows == c.rows) {
        CellArray align(c.columns, c.rows);
        for (qint32 column = 1; column <= c.columns; ++column)
            for (qint32 row = 1; row <= c.rows; ++row)
                if (const int code = table.layout->cellAlignment(row - 1, column - 1); code != 0)
                    align(column, row) = QString::number(code);
        t.AlignArray = std::move(align);
    }
    t.MinRowsOnPage = o.minRows;
    t.AddCont = o.addCont;
    t.ColumnBreakFix = table.kind == Kind::Crosstab ? o.columnBreakFix : 0;
    t.AutoAlign = true;
    t.SupportsColumnBreaks = true;
    t.FirstRowIsTitle = true;
    t.SecondRowIsTitle = table.kind == Kind::Crosstab;
    t.TitleFontBold = false;
    t.BorderWidth = 0;
    setSharedFields(t, o);
    addColumns(t, table);
    t.BodyWordWrap = true;
    t.AlternateRowColors = o.alternateRows;
    return t;
}

// A table indented beside a variable's name whose words the room left of
// the indentation would break stands at the text area's left edge, its
// title block with it, and has the text area's width.
void widenWhereTooNarrow(const clsPrint& document, clsTableAttributes& titleBlock, clsTableAttributes& table)
{
    const float width = textAreaWidth(document);
    if (!(table.Left > 0) || keepsWordsWhole(table, width - table.Left, defaultTextMeasurer(), document.LinebreakFactor()))
        return;
    table.Left = 0;
    titleBlock.Left = 0;
    titleBlock.Columns.Item(1).ColumnWidth = width;
}

} // namespace

void AddTable(const QString& tableText, const AnalysisTableOptions& options)
{
    try {
        const std::optional<ParsedTable> table = parseTable(tableText, options);
        if (!table)
            return;
        // The subtitle is made first: a title it cannot read adds nothing.
        subtitleOf(*table, options);
        clsPrint& document = PrintDocument();
        clsTableAttributes& titleBlock = addTitleBlock(document, *table, options);
        widenWhereTooNarrow(document, titleBlock, addAnalysisTable(document, *table, options));
    } catch (const ui::RuntimeError& e) {
        if (e.number() != 1)
            ShowErrorBox(QStringLiteral("AddTable.frmReport"), e.number());
    }
}

} // namespace vty::printctl
