// The texts of a report's tables: the column-title row of a pass and the
// cell block of one record (its name, labels, year line and question text,
// or its description), with the row formats and the data a record carries
// besides (show-card files, stored analysis table and graph).

#include "reportstate.h"

#include "document/printdocument.h"

#include "graphstring.h"
#include "showcardfile.h"
#include "tablestring.h"

namespace vty::printctl {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Chooses by the dialog language, code 1 English and any other German. That is independent of
// contentLanguage, so an English heading can stand over original-language texts.
QString tr(const ReportState& state, const char* english, const char* german)
{
    return byLanguage(state.parameters.dialogLanguage, QString::fromUtf8(english), QString::fromUtf8(german));
}

// "Year - ", then the group caption and " - Label ", or "Label ".
QString yearAndLabel(const ReportState& state)
{
    QString text = tr(state, "Year - ", "Jahr - ");
    // The caption follows the dialog language like the words around it, not the content language.
    if (state.showVarGroupInfo)
        text += (state.parameters.english() ? state.varGroupInfoNameEnglish : state.varGroupInfoName)
                + QStringLiteral(" - Label ");
    else
        text += QStringLiteral("Label ");
    return text;
}

// Cells are addressed as (column, row): column 1 is the name, column 2 the text, column 3 the
// second language in landscape. The texts are appended because "Variable, " may already stand in
// the cell. With one shared column, both languages, landscape and full question text, column 2
// becomes "Variable, Label", a line break and "Question Text (English Language)".
void singleStudyHeading(const ReportState& state, CellArray& row)
{
    const ReportParameters& p = state.parameters;
    if (p.nameAndLabelInOneColumn) {
        row(2, 1) = QStringLiteral("Variable, ");
        if (p.landscape())
            row(3, 1) = QStringLiteral("Variable, ");
    } else {
        row(1, 1) = QStringLiteral("Variable");
    }
    const QString label = QStringLiteral("Label") + kCrLf;
    switch (p.contentLanguage) {
    case ContentLanguage::English:
        row(2, 1) += label + tr(state, "Question Text (English Language)", "Fragetext (Englische Sprache)");
        break;
    case ContentLanguage::Original:
        row(2, 1) += label + tr(state, "Question Text (Original Language)", "Fragetext (Originalsprache)");
        break;
    case ContentLanguage::Both:
        row(2, 1) += label;
        if (p.landscape()) {
            if (p.completeQuestionText)
                row(2, 1) += tr(state, "Question Text (English Language)", "Fragetext (Englische Sprache)");
            row(3, 1) += label;
            if (p.completeQuestionText)
                row(3, 1) += tr(state, "Question Text (Original Language)", "Fragetext (Originalsprache)");
        } else if (p.completeQuestionText) {
            row(2, 1) += tr(state, "Question Text (English and Original Language)",
                            "Fragetext (Englische und Originalsprache)");
        }
        break;
    default:
        break;
    }
}

// Completes a heading whose column 2 already ends in "Label " or "Question Text "; both end in a
// blank, so the bracketed language can follow directly. Call it last, after the caller has written
// those parts.
void languageSuffix(const ReportState& state, CellArray& row)
{
    const ReportParameters& p = state.parameters;
    const QString questionText = kCrLf + tr(state, "Question Text ", "Fragetext ");
    switch (p.contentLanguage) {
    case ContentLanguage::English:
        row(2, 1) += tr(state, "(English Language)", "(Englische Sprache)");
        break;
    case ContentLanguage::Original:
        row(2, 1) += tr(state, "(Original Language)", "(Originalsprache)");
        break;
    case ContentLanguage::Both:
        if (p.landscape()) {
            row(2, 1) += tr(state, "(English Language)", "(Englische Sprache)");
            // nodeHeading gives the question line to column 2 alone, so column 3 gets its own
            // here, before the language is added.
            if (p.completeQuestionText)
                row(3, 1) += questionText;
            row(3, 1) += tr(state, "(Original Language)", "(Originalsprache)");
        } else {
            row(2, 1) += tr(state, "(English and Original Language)", "(Englische und Originalsprache)");
        }
        break;
    default:
        break;
    }
}

// Builds the title in two stages: the year and label line for each text column, then the language
// through languageSuffix. With both languages in landscape and full question text, column 3 ends
// as "Year - Label ", a line break and "Question Text (Original Language)".
void nodeHeading(const ReportState& state, CellArray& row)
{
    const ReportParameters& p = state.parameters;
    row(1, 1) = tr(state, "Variable - StudyNo", "Variable - Studiennr.");
    row(2, 1) = yearAndLabel(state);
    if (p.landscape())
        row(3, 1) = yearAndLabel(state);
    if (p.completeQuestionText)
        row(2, 1) += kCrLf + tr(state, "Question Text ", "Fragetext ");
    languageSuffix(state, row);
}

void severalStudiesHeading(const ReportState& state, CellArray& row)
{
    const ReportParameters& p = state.parameters;
    const QString name = tr(state, "Variable - StudyNo", "Variable - Studiennr.");
    if (p.nameAndLabelInOneColumn)
        row(2, 1) = name + QStringLiteral(" - ");
    else
        row(1, 1) = name;
    row(2, 1) += yearAndLabel(state);
    // Column 3 copies the name and year line before the question line is added. Copied any later,
    // it would hold that line already and get it a second time below.
    if (p.landscape())
        row(3, 1) = row.at(2, 1);
    const QString questionText = kCrLf + tr(state, "Question Text ", "Fragetext ");
    if (p.completeQuestionText)
        row(2, 1) += questionText;
    if (p.contentLanguage == ContentLanguage::Both && p.landscape()) {
        if (p.completeQuestionText)
            row(3, 1) += questionText;
        row(2, 1) += tr(state, "(English Language)", "(Englische Sprache)");
        row(3, 1) += tr(state, "(Original Language)", "(Originalsprache)");
    } else {
        // Both languages in landscape are handled above, so languageSuffix changes column 2 alone
        // here and cannot add a second question line to column 3.
        languageSuffix(state, row);
    }
}

// Here the title row names the thing described instead of the columns: the database's titles come
// from the state, a study's or category's from the current record. The raw strings and structures
// leave the row without text.
void descriptionHeading(const ReportState& state, const dao::Recordset& record, CellArray& row)
{
    const ReportParameters& p = state.parameters;
    const ContentLanguage language = p.contentLanguage;
    switch (p.kind) {
    case ReportKind::DatabaseDescription:
        if (language == ContentLanguage::Original)
            row(2, 1) = state.databaseTitle;
        else if (language == ContentLanguage::English || (language == ContentLanguage::Both && !p.landscape()))
            row(2, 1) = state.databaseHeading;
        else if (language == ContentLanguage::Both) {
            row(2, 1) = state.databaseHeading;
            row(3, 1) = state.databaseTitle;
        }
        break;
    case ReportKind::StudyDescription:
        row(2, 1) = Tcf(record, QStringLiteral("dt_EnStudyTitle"));
        if (p.sideBySide())
            row(3, 1) = Tcf(record, QStringLiteral("dt_StudyTitle"));
        break;
    case ReportKind::CategoryDescription: {
        const QString name = Tcf(record, QStringLiteral("dt_IndicatorName"));
        const QString nameEn = Tcf(record, QStringLiteral("dt_EnIndicatorName"));
        if (language == ContentLanguage::English)
            row(2, 1) = nameEn;
        else if (language == ContentLanguage::Original)
            row(2, 1) = name;
        else if (p.sideBySide()) {
            row(2, 1) = nameEn;
            row(3, 1) = name;
        } else if (language == ContentLanguage::Both) {
            // Only portrait gets this far, since sideBySide has taken landscape; the two names
            // share one cell, the English one on top.
            row(2, 1) = nameEn + kCrLf + name;
        }
        break;
    }
    default:
        break;
    }
}

// ---- records ----------------------------------------------------------------

QString nameCell(const ReportState& state, const dao::Recordset& record, const QString& suffix)
{
    // The suffix is " - " when name and label share a cell, so that labelsAndQuestions can append
    // straight after it, and empty otherwise. A variable V12 of study 0045 in a several-studies
    // report gives "V12 - 0045 - " in the shared cell, but "V12", a line break and "0045" in a
    // column of its own.
    const ReportParameters& p = state.parameters;
    switch (p.kind) {
    case ReportKind::SingleNode:
    case ReportKind::SeveralNodes:
        return Tcf(record, QStringLiteral("fi_VariableNo")) + QStringLiteral(" - ") + Tcf(record, QStringLiteral("fi_StudyNo"))
               + suffix;
    case ReportKind::SingleStudy:
        return Tcf(record, QStringLiteral("id_VarName")) + suffix;
    case ReportKind::SeveralStudies:
        return Tcf(record, QStringLiteral("id_VarName")) + (p.nameAndLabelInOneColumn ? QStringLiteral(" - ") : kCrLf)
               + Tcf(record, QStringLiteral("fi_StudyNo")) + suffix;
    case ReportKind::StudyDescription:
        return Tcf(record, QStringLiteral("id_StudyNo")) + suffix;
    case ReportKind::CategoryDescription:
        return Tcf(record, p.contentLanguage == ContentLanguage::English ? QStringLiteral("dt_EnIndicatorName")
                                                                           : QStringLiteral("dt_IndicatorName"))
               + suffix;
    default:
        // A database description has no name to show, so its cell stays empty.
        return {};
    }
}

// The fields of a variable's texts in English or in the original language.
QString groupField(bool english) { return english ? QStringLiteral("dt_VarGroupNameEn") : QStringLiteral("dt_VarGroupName"); }
// The English label has En right after "dt_", the English group name has it at the end, so the
// field names cannot be built by one common rule.
QString labelField(bool english) { return english ? QStringLiteral("dt_EnVarLabel") : QStringLiteral("dt_VarLabel"); }
QString questionField(bool english) { return english ? QStringLiteral("dt_EnQuestionText") : QStringLiteral("dt_QuestionText"); }

// "year - " and, with the group information, the group name and a line
// break; the group field is read whether or not it is shown.
QString yearLine(const ReportState& state, const dao::Recordset& record, bool english)
{
    // Because of this read nodeRecordColumns lists the group field without looking at
    // showVarGroupInfo; keep the two in step.
    const QString group = Tcf(record, groupField(english));
    QString line = Tcf(record, QStringLiteral("dt_Year")) + QStringLiteral(" - ");
    if (state.showVarGroupInfo)
        line += group + kCrLf;
    return line;
}

// Fills row 2 with the year line and label and row 3 with the question text, one column per
// language or both in column 2. Row 2 is appended to, since in a shared column it already holds
// the name; row 3 is assigned.
void labelsAndQuestions(const ReportState& state, const dao::Recordset& record, CellArray& rows)
{
    const ReportParameters& p = state.parameters;
    // A single study needs no year line on its variables; the other kinds have one only together
    // with the full question text.
    const bool withYear = p.kind != ReportKind::SingleStudy && p.completeQuestionText;
    const auto texts = [&](qint32 column, bool english) {
        if (withYear)
            rows(column, 2) += yearLine(state, record, english);
        rows(column, 2) += Tcf(record, labelField(english));
        if (p.completeQuestionText)
            rows(column, 3) = Tcf(record, questionField(english));
    };
    switch (p.contentLanguage) {
    case ContentLanguage::English:
        texts(2, true);
        break;
    case ContentLanguage::Original:
        texts(2, false);
        break;
    case ContentLanguage::Both:
        if (p.landscape()) {
            texts(2, true);
            texts(3, false);
        } else {
            if (withYear)
                rows(2, 2) += yearLine(state, record, true);
            // The prefix is whatever stands before the label: the name, if it shares the column,
            // and the English year line. It is repeated for the second label. With the name "V12 -
            // 0045 - " and the year 1998, both label lines start with "V12 - 0045 - 1998 - ".
            const QString prefix = rows.at(2, 2);
            rows(2, 2) = prefix + Tcf(record, labelField(true)) + kCrLf + prefix + Tcf(record, labelField(false));
            if (p.completeQuestionText)
                rows(2, 3) = Tcf(record, questionField(true)) + kCrLf + Tcf(record, questionField(false));
        }
        break;
    default:
        break;
    }
}

// The show-card file a field names: only a file inside the codebook's folder,
// below the study's folder.
QString showCardFile(const ReportState& state, const dao::Recordset& record, const dao::Field& field)
{
    const QString study = Tcf(record, QStringLiteral("fi_StudyNo"));
    // A null field ends the search before it starts. The result is then an empty path, the same as
    // for a card that is not found, so callers cannot tell the two apart.
    if (field.isNull())
        return {};
    return showcards::findShowCard(state.parameters.databaseFile, study, Tcf(field.value())).found.value_or(QString());
}

void storedData(const ReportState& state, const dao::Recordset& record, RecordBlock& block)
{
    const ReportParameters& p = state.parameters;
    const dao::Fields fields = record.fields();
    if (p.showCards) {
        for (int i = 0; i < fields.count(); ++i) {
            const dao::Field field = fields[i];
            // The main field is tested first, so if both settings name the same field only
            // mainCard is filled. An empty showCardEnField means there is no English card to look
            // for.
            if (field.name() == state.showCardField)
                block.mainCard = showCardFile(state, record, field);
            else if (!state.showCardEnField.isEmpty() && field.name() == state.showCardEnField)
                block.englishCard = showCardFile(state, record, field);
        }
    }
    // Content and layout are collected first and joined after the loop, so the order of the fields
    // in the record does not matter.
    QString table, tableLayout;
    QByteArray graph;
    QString graphLayout;
    bool hasTable = false, hasGraph = false;
    for (int i = 0; i < fields.count(); ++i) {
        const dao::Field field = fields[i];
        const QString name = field.name();
        if (name == QLatin1String("dt_Table")) {
            table = Tcf(field.value());
            hasTable = true;
        } else if (name == QLatin1String("dt_TableLayout")) {
            tableLayout = Tcf(field.value());
        } else if (name == QLatin1String("dt_Graph")) {
            // A graph value that yields no bytes becomes an empty array and is treated below like
            // a missing graph.
            graph = resultstrings::graphBytes(field.value()).value_or(QByteArray());
            hasGraph = true;
        } else if (name == QLatin1String("dt_GraphLayout")) {
            graphLayout = Tcf(field.value());
        }
    }
    // Content and "<TableEnd>" only when there is content; the layout after it.
    if (p.analysisTable) {
        // If the content is empty but a layout exists, tableText is the layout alone, without the
        // end mark. A non-empty text is therefore no proof of a stored table; the graph below
        // behaves the same way.
        block.tableText = hasTable && !table.isEmpty() ? table + QLatin1String(resultstrings::kTableEnd) : QString();
        block.tableText += tableLayout;
    }
    if (p.analysisGraph) {
        block.graphText = hasGraph && !graph.isEmpty() ? graph + QByteArray(resultstrings::kGraphEnd) : QByteArray();
        // The graph is kept as bytes, so the layout text has to be encoded before it can be joined
        // to it.
        block.graphText += graphLayout.toUtf8();
    }
}

// The descriptions: the description replaces what the cell held.
void descriptionCells(const ReportState& state, const dao::Recordset& record, CellArray& rows)
{
    const ReportParameters& p = state.parameters;
    QString english, original, subHeading;
    switch (p.kind) {
    case ReportKind::DatabaseDescription:
        english = Tcf(record, QStringLiteral("dt_EnDatabaseDescription"));
        original = Tcf(record, QStringLiteral("dt_DatabaseDescription"));
        subHeading = state.databaseTitle;
        break;
    case ReportKind::StudyDescription:
        english = Tcf(record, QStringLiteral("dt_EnStudyDescription"));
        original = Tcf(record, QStringLiteral("dt_StudyDescription"));
        subHeading = Tcf(record, QStringLiteral("dt_StudyTitle"));
        break;
    default:
        // Categories set no sub-heading, as their two descriptions are joined in one cell below.
        english = Tcf(record, QStringLiteral("dt_EnIndicatorDescription"));
        original = Tcf(record, QStringLiteral("dt_IndicatorDescription"));
        break;
    }
    const qint32 format = state.layout.formatColumn;
    if (p.sideBySide()) {
        rows(2, 2) = english;
        rows(3, 2) = original;
    } else if (p.contentLanguage == ContentLanguage::Both) {
        if (p.kind == ReportKind::CategoryDescription) {
            rows(2, 2) = english + kCrLf + original;
        } else {
            // The original-language title as a coloured sub-heading between
            // the two descriptions.
            rows(2, 2) = english;
            rows(2, 3) = subHeading;
            // The block comes in with four rows and leaves with five: English text in row 2, title
            // in row 3, original text in row 4, and row 5 empty. The column count stays the same,
            // so the format column keeps its place.
            CellArray grown(rows.columns(), rows.rows() + 1);
            for (qint32 r = 1; r <= rows.rows(); ++r)
                for (qint32 c = 1; c <= rows.columns(); ++c)
                    grown(c, r) = rows.at(c, r);
            rows = std::move(grown);
            rows(2, 4) = original;
            rows(format, 3) = rowFormat(p.tableHeaderColor);
        }
    } else if (p.contentLanguage == ContentLanguage::English) {
        rows(2, 2) = english;
    } else {
        rows(2, 2) = original;
    }
    // Row 2 holds running text here, so white replaces the header colour that fillRecordBlock sets
    // with completeQuestionText.
    rows(format, 2) = rowFormat(kWhite);
}

// Rows 3 and after of the block become the question-text table.
void splitQuestionRows(RecordBlock& block)
{
    // Needs a block of more than two rows. Of the four rows fillRecordBlock makes, two stay and
    // rows 3 and 4 become rows 1 and 2 of questionRows, with their format column.
    const CellArray& rows = block.rows;
    block.questionRows = CellArray(rows.columns(), rows.rows() - 2);
    CellArray kept(rows.columns(), 2);
    for (qint32 r = 1; r <= rows.rows(); ++r) {
        for (qint32 c = 1; c <= rows.columns(); ++c) {
            if (r <= 2)
                kept(c, r) = rows.at(c, r);
            else
                block.questionRows(c, r - 2) = rows.at(c, r);
        }
    }
    // This must come last: rows refers to block.rows, and the loop above still reads from it.
    block.rows = std::move(kept);
}

// Uses the contents table's own columns, with the row format in column 5, not in
// layout.formatColumn.
void contentsHeading(ReportState& state)
{
    CellArray& contents = state.contentsTable;
    contents(1, 1) = tr(state, "Contents", "Inhalt");
    contents(4, 1) = tr(state, "page", "Seite");
    contents(5, 1) = rowFormat(kWhite);
}

} // namespace

// Lists the fields a node report's texts are read from. A field newly read in nameCell or
// labelsAndQuestions for nodes must be added here too. The show-card, table and graph fields that
// storedData looks for are not included.
QStringList nodeRecordColumns(const ReportParameters& p)
{
    // As nameCell and labelsAndQuestions read them.
    QStringList columns = {QStringLiteral("fi_VariableNo"), QStringLiteral("fi_StudyNo")};
    const auto texts = [&](bool english, bool withYear) {
        if (p.completeQuestionText && withYear)
            columns << QStringLiteral("dt_Year") << groupField(english);
        columns << labelField(english);
        if (p.completeQuestionText)
            columns << questionField(english);
    };
    switch (p.contentLanguage) {
    case ContentLanguage::English:
        texts(true, true);
        break;
    case ContentLanguage::Original:
        texts(false, true);
        break;
    case ContentLanguage::Both:
        // Printed one above the other, the year line is the English one.
        texts(true, true);
        texts(false, p.landscape());
        break;
    default:
        break;
    }
    // With both languages in landscape and full question text, dt_Year is entered twice, and ten
    // entries shrink to nine. In portrait there are eight, as the original-language group name is
    // not read.
    columns.removeDuplicates();
    return columns;
}

// Run this before fillRecordBlock, which takes the size of its rows and the format column from the
// layout set here.
void fillHeaderRow(ReportState& state, const dao::Recordset* records)
{
    state.layout = columnLayoutFor(state.parameters);
    state.headerRow = CellArray(state.layout.fields, 1);
    CellArray& row = state.headerRow;
    // Without records the titles stay blank and the row gets its format only; descriptionHeading
    // in particular reads from a current record.
    if (records && records->recordCount() >= 1) {
        switch (state.parameters.kind) {
        case ReportKind::SingleStudy:
            singleStudyHeading(state, row);
            break;
        case ReportKind::SeveralStudies:
            severalStudiesHeading(state, row);
            break;
        case ReportKind::SingleNode:
        case ReportKind::SeveralNodes:
            nodeHeading(state, row);
            break;
        default:
            descriptionHeading(state, *records, row);
            break;
        }
    }
    row(state.layout.formatColumn, 1) = rowFormat(state.parameters.tableHeaderColor);
}

// Returns false for a record to be skipped. outsideRange is carried from one call to the next by
// the caller. If it starts as true with startVar V3 and endVar V6, V1 and V2 are skipped, V3 to V5
// are filled, and V6 sets it again.
bool fillRecordBlock(ReportState& state, clsPrint& document, const dao::Recordset& record, RecordBlock& block,
                     bool& outsideRange)
{
    const ReportParameters& p = state.parameters;
    block = RecordBlock{};
    block.rows = CellArray(state.layout.fields, 4);
    CellArray& rows = block.rows;

    if (p.kind == ReportKind::SingleStudy) {
        const QVariant name = record.value(QStringLiteral("id_VarName"));
        if (!name.isNull() && name.toString() == p.startVar)
            outsideRange = false;
        // Tested after startVar, so the end wins when both name the same variable. The null check
        // matters: a null name converts to an empty string, which would equal an empty endVar and
        // close the range.
        if (!name.isNull() && name.toString() == p.endVar)
            outsideRange = true;
    }
    // Done before the range check, so the contents table gets its heading even when the first
    // record itself is skipped.
    if (printsStudyVariables(p.kind) && p.tableOfContents
        && state.recordIndex == 1)
        contentsHeading(state);
    // With tocComplete, records outside the range are built as well and the result is true; the
    // caller then has only outsideRange to tell them apart.
    if (outsideRange && !p.tocComplete)
        return false;
    // Every record that gets here with tocComplete leaves a mark, inside the range or not, such as
    // "Hide7" for record index 7.
    if (p.tocComplete)
        document.PageMarks.Add(QStringLiteral("Hide") + QString::number(state.recordIndex));

    const qint32 nameColumn = p.nameAndLabelInOneColumn ? 2 : 1;
    const QString suffix = p.nameAndLabelInOneColumn ? QStringLiteral(" - ") : QString();
    // The name must be in place before the texts: labelsAndQuestions appends to this cell in a
    // shared column, while descriptionCells overwrites it.
    rows(nameColumn, 2) = nameCell(state, record, suffix);
    if (p.completeQuestionText)
        rows(state.layout.formatColumn, 2) = rowFormat(p.tableHeaderColor);
    rows(1, 3) = QString();

    if (!printsVariables(p.kind)) {
        // Descriptions keep all their text in block.rows and return here, without show cards,
        // stored results or a question table.
        descriptionCells(state, record, rows);
        return true;
    }
    labelsAndQuestions(state, record, rows);
    // Must precede splitQuestionRows, which moves row 3 with this format into questionRows and
    // leaves block.rows with two rows.
    if (p.completeQuestionText)
        rows(state.layout.formatColumn, 3) = rowFormat(kWhite);
    storedData(state, record, block);
    splitQuestionRows(block);
    return true;
}

} // namespace vty::printctl
