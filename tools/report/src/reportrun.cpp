/*
 * Turns a command line into a PDF report. parseArguments fills a ReportRun from the text alone,
 * completeFromCodebook checks it against the codebook and leaves the open database in it, and
 * writeReport builds the document through ReportBuild and exports it. Problems come back as values
 * with their text, and for codebook checks a usage flag tells a wrong argument from a failed run.
 * The current printer, the dialog language and the document are reached through free functions and
 * not held by the build, so one ReportBuild has to end before the next begins.
 */
#include "reportrun.h"

#include "createreport.h"
#include "document/printdocument.h"
#include "rendering/pdfexport.h"
#include "reportcommand.h"
#include "reportdatabase.h"
#include "reportframe.h"
#include "reportprogress.h"
#include "reportselection.h"
#include "tablechoices.h"

#include "messagebox.h"

#include "codebookfile.h"
#include "codebookrecords.h"
#include "fileidentity.h"
#include "graphstring.h"
#include "language.h"
#include "tablestring.h"
#include "variablequery.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vty::reporttool {

namespace {

using printctl::ReportParameters;

// A number as the report's language writes it ("4.53", "4,53").
QString numberText(const ReportParameters& p, double value)
{
    // Three significant digits, not three decimals: 12.345 becomes "12.3" and 0.5 stays "0.5".
    // From 1000 on the 'g' form would switch to an exponent, so this suits lengths on a sheet and
    // not large counts.
    return printctl::ReportLocale(p.dialogLanguage).toString(value, 'g', 3);
}

// Every message box of the report becomes a line of the program's, its
// text after the program's name as each line of the run begins: the box's
// title (the print component's name) is not said.
class TextMessages final : public ui::MessageService {
public:
    explicit TextMessages(QTextStream& out) : m_out(out) {}
    // Nobody is there to press a button, so the text is written and flushed at once, which keeps
    // it in order with the run's other lines, and the caller goes on with the box's default
    // answer.
    ui::MsgBoxResult showMessage(const ui::MessageBoxRequest& request) override
    {
        // Box texts may break their lines with "\r\n"; the stream gets plain "\n". A text of
        // several lines has the program's name before its first line only.
        QString text = request.text;
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        m_out << "vty-report: " << text.trimmed() << '\n';
        m_out.flush();
        ++m_shown;
        // Only critical boxes count as errors. ReportBuild reads this count after CreateReport and
        // treats the report as failed even where CreateReport returned true.
        if (request.icon == ui::Icon::Critical)
            ++m_errors;
        return request.defaultAnswer();
    }
    // No value stands for a question left unanswered. The question is neither written nor counted
    // in shown().
    std::optional<QString> askText(const ui::InputBoxRequest&) override { return std::nullopt; }
    int shown() const { return m_shown; }
    // The error boxes among them: a run-time error of the report.
    int errors() const { return m_errors; }

private:
    // Held by reference, so the stream has to outlive this object; ReportBuild::State takes it
    // from its caller.
    QTextStream& m_out;
    int m_shown = 0;
    int m_errors = 0;
};

// Memory that runs out is noted, and said once by the run in its own words.
struct OutOfMemory {
    // Set by the progress and the pagination events, which share one object, and never set back:
    // once true, the whole build counts as out of memory.
    bool ranOut = false;
};

// Pagination's messages take the same way as the message boxes, so they are counted in shown() and
// lead to the closing "is written" line. The text that comes with outOfMemory is dropped, because
// the run says it itself.
class TextPaginationEvents final : public printctl::PaginationEvents {
public:
    TextPaginationEvents(TextMessages& messages, OutOfMemory& memory) : m_messages(messages), m_memory(memory) {}
    void showMessage(const QString& text) override { m_messages.showMessage(ui::MessageBoxRequest::fromStyle(text, 0)); }
    void outOfMemory(const QString&) override { m_memory.ranOut = true; }

private:
    TextMessages& m_messages;
    OutOfMemory& m_memory;
};

// Building reports its lack of memory here, pagination through TextPaginationEvents; both set the
// same flag, so callers ask one question for both phases.
class MemoryProgress final : public printctl::ReportProgress {
public:
    explicit MemoryProgress(OutOfMemory& memory) : m_memory(memory) {}
    void outOfMemory() override { m_memory.ranOut = true; }

private:
    OutOfMemory& m_memory;
};

// Sets two things at once: which language the content is printed in, and which one the report and
// the messages speak. "both" prints both contents but speaks English. An unknown text returns
// false and leaves the parameters as they were.
bool applyLanguage(ReportParameters& p, const QString& language)
{
    if (language == QLatin1String("de")) {
        p.contentLanguage = printctl::ContentLanguage::Original;
        p.dialogLanguage = ui::dialogCode(ui::Language::German);
    } else if (language == QLatin1String("en")) {
        p.contentLanguage = printctl::ContentLanguage::English;
        p.dialogLanguage = ui::dialogCode(ui::Language::English);
    } else if (language == QLatin1String("both")) {
        p.contentLanguage = printctl::ContentLanguage::Both;
        p.dialogLanguage = ui::dialogCode(ui::Language::English);
    } else {
        return false;
    }
    return true;
}

// The stored table or graph of one variable, as the program hands it over.
// The fields are optional: a codebook without them has nothing stored.
std::optional<RunProblem> readRawString(dao::Database& database, ReportRun& run)
{
    const qint32 language = run.parameters.dialogLanguage;
    // Both indexes exist because parseArguments refuses a raw string report whose items are not
    // exactly two.
    const QString& study = run.items[0];
    const QString& variable = run.items[1];
    // The texts take the variable as %1 and the study as %2, in both languages. The problem is no
    // usage error unless the caller sets the flag.
    const auto problem = [&](const QString& english, const QString& german) {
        return RunProblem{printctl::byLanguage(language, english, german).arg(variable, study)};
    };
    // The columns present are looked up before the statement is put together, since a query that
    // names a column its table lacks would fail as a whole.
    const codebookdb::ColumnCheck has = codebookdb::columnsOf(database);
    const QString variables = QStringLiteral("tkey_Variable");
    QStringList columns;
    for (const char* field : {"dt_Table", "dt_TableLayout", "dt_Graph", "dt_GraphLayout"})
        columns << codebookdb::columnOrNull(has, variables, QString::fromLatin1(field));
    printctl::RecordsetPtr record =
        codebookdb::openVariableRow(database, study, variable, columns.join(QStringLiteral(", ")), dao::dbOpenSnapshot);
    if (record->eof()) {
        RunProblem missing = problem(QStringLiteral("--items: no variable %1 in study %2"),
                                     QStringLiteral("--items: keine Variable %1 in Studie %2"));
        // A wrong name is a fault of the command line, so the program adds its usage text and ends
        // with 2. A variable that exists but has nothing stored ends with 1.
        missing.usage = true;
        return missing;
    }
    ReportParameters& p = run.parameters;
    if (p.kind == printctl::ReportKind::TableRawString) {
        const QString table = printctl::Tcf(*record, QStringLiteral("dt_Table"));
        if (table.isEmpty())
            return problem(QStringLiteral("variable %1 of study %2 has no stored table"),
                           QStringLiteral("Variable %1 von Studie %2 hat keine gespeicherte Tabelle"));
        // The names go along with the table, as the raw string report has no selection in
        // p.studies to take them from.
        p.tableRawString = resultstrings::tableRawString(table, printctl::Tcf(*record, QStringLiteral("dt_TableLayout")));
        p.rawStringStudy = study;
        p.rawStringVariable = variable;
    } else {
        // A field without usable bytes and one with no bytes both end as an empty array here, so
        // they get the same message.
        const QByteArray picture = resultstrings::graphBytes(record->value(QStringLiteral("dt_Graph"))).value_or(QByteArray());
        if (picture.isEmpty())
            return problem(QStringLiteral("variable %1 of study %2 has no stored graph"),
                           QStringLiteral("Variable %1 von Studie %2 hat keine gespeicherte Grafik"));
        // Joining picture and layout can fail although the picture is there; this gets its own
        // message, so it is not mistaken for a missing graph.
        const auto joined = resultstrings::graphRawString(picture, printctl::Tcf(*record, QStringLiteral("dt_GraphLayout")));
        if (!joined.ok())
            return problem(QStringLiteral("the stored graph of %1 cannot be handed over"),
                           QStringLiteral("die gespeicherte Grafik von %1 kann nicht übergeben werden"));
        p.graphRawString = joined.value;
    }
    return std::nullopt;
}

// "a study view" or "a category table" in the report's language; German
// has a form after "aus" (‹afterFrom›).
QString tableKindText(qint32 language, bool studyView, bool afterFrom)
{
    if (studyView)
        return printctl::byLanguage(language, QStringLiteral("a study view"),
                                    afterFrom ? QStringLiteral("einer Studienansicht") : QStringLiteral("eine Studienansicht"));
    return printctl::byLanguage(language, QStringLiteral("a category table"),
                                afterFrom ? QStringLiteral("einer Kategorientabelle") : QStringLiteral("eine Kategorientabelle"));
}

// The table the report is made from, as the codebook holds it: a --table
// the codebook does not hold, or one of the other kind than the report type
// is made from, is a usage error naming it; without --table the report
// takes the first table of its kind, and where the codebook has none, that
// is a usage error too. Nothing when the table is one to take.
std::optional<RunProblem> tableProblem(dao::Database& database, ReportRun& run)
{
    ReportParameters& p = run.parameters;
    const qint32 language = p.dialogLanguage;
    // Both lists are read although the report type uses one of them: a name found in the other
    // list is told apart from a name found in neither.
    const QStringList views = printctl::studyViews(database);
    const QStringList categories = printctl::categoryTables(database);
    const bool fromViews = printctl::usesStudyViews(p.kind);
    const QString type = QString::number(printctl::reportKindCode(p.kind));
    const auto usage = [](const QString& text) { return RunProblem{text, true}; };
    if (!run.tableGiven) {
        // value(0) gives an empty string for an empty list instead of failing, so a codebook
        // without such a table is recognised by the empty name in the next line.
        p.table = (fromViews ? views : categories).value(0);
        // A report type that does not read the tree goes on with an empty table name; only the
        // others need one.
        if (!p.table.isEmpty() || !printctl::readsTree(p.kind))
            return std::nullopt;
        return usage(printctl::byLanguage(language, QStringLiteral("report type %1 is made from %2; the codebook has none"),
                                          QStringLiteral("Berichtstyp %1 wird aus %2 erstellt; das Codebuch hat keine"))
                         .arg(type, tableKindText(language, fromViews, true)));
    }
    // The comparison ignores case, and p.table keeps the spelling of the command line.
    const bool isView = views.contains(p.table, Qt::CaseInsensitive);
    const bool isCategory = categories.contains(p.table, Qt::CaseInsensitive);
    if (!isView && !isCategory)
        return usage(printctl::byLanguage(language, QStringLiteral("--table: no study view or category table %1 in the codebook"),
                                          QStringLiteral("--table: keine Studienansicht oder Kategorientabelle %1 im Codebuch"))
                         .arg(p.table));
    // For a report type that does not read the tree, a table of either kind will do, as long as
    // the codebook holds it.
    if (!printctl::readsTree(p.kind) || (fromViews ? isView : isCategory))
        return std::nullopt;
    // For a study view X given to a type made from category tables this reads "--table: X is a
    // study view; report type N is made from a category table". All four values go in with one arg
    // call, so a "%3" inside a table name is not taken for a place to fill.
    return usage(printctl::byLanguage(language, QStringLiteral("--table: %1 is %2; report type %3 is made from %4"),
                                      QStringLiteral("--table: %1 ist %2; Berichtstyp %3 wird aus %4 erstellt"))
                     .arg(p.table, tableKindText(language, isView, false), type, tableKindText(language, fromViews, true)));
}

// The items of the selection the codebook does not hold, as a usage error
// naming them; nothing when it holds them all.
std::optional<RunProblem> unknownItems(dao::Database& database, const ReportRun& run)
{
    const ReportParameters& p = run.parameters;
    // Reads p.table, so tableProblem has to run first: without --table it is the one that fills in
    // the name.
    const QStringList missing = printctl::itemsNotInCodebook(database, p.kind, p.table, run.items);
    if (missing.isEmpty())
        return std::nullopt;
    const bool one = missing.size() == 1;
    QString text;
    if (printctl::usesStudyViews(p.kind)) {
        text = printctl::byLanguage(p.dialogLanguage,
                                    one ? QStringLiteral("--items: no study %1 in the study view %2")
                                        : QStringLiteral("--items: no studies %1 in the study view %2"),
                                    one ? QStringLiteral("--items: keine Studie %1 in der Studienansicht %2")
                                        : QStringLiteral("--items: keine Studien %1 in der Studienansicht %2"));
    } else {
        text = printctl::byLanguage(p.dialogLanguage,
                                    one ? QStringLiteral("--items: no node %1 in the category table %2")
                                        : QStringLiteral("--items: no nodes %1 in the category table %2"),
                                    one ? QStringLiteral("--items: kein Knoten %1 in der Kategorientabelle %2")
                                        : QStringLiteral("--items: keine Knoten %1 in der Kategorientabelle %2"));
    }
    // One arg call for both values keeps a percent sign in an item from being replaced by the
    // table name.
    return RunProblem{text.arg(missing.join(QStringLiteral(", ")), p.table), true};
}

// A report type that prints chosen items, without --items, as a usage
// error naming what it needs; nothing when it has them or needs none.
std::optional<RunProblem> missingItems(const ReportRun& run)
{
    const ReportParameters& p = run.parameters;
    // itemsGiven is enough here: "--items" with an empty text makes one empty item, which
    // parseArguments has already refused.
    if (run.itemsGiven || !printctl::needsSelection(p.kind))
        return std::nullopt;
    const bool studies = printctl::usesStudyViews(p.kind);
    const QString text = printctl::byLanguage(p.dialogLanguage,
                                              studies ? QStringLiteral("report type %1 needs --items: the studies it prints")
                                                      : QStringLiteral("report type %1 needs --items: the nodes it prints"),
                                              studies ? QStringLiteral("Berichtstyp %1 braucht --items: die Studien, die er druckt")
                                                      : QStringLiteral("Berichtstyp %1 braucht --items: die Knoten, die er druckt"))
                             .arg(printctl::reportKindCode(p.kind));
    return RunProblem{text, true};
}

// The items of a list "a,b,c", each without the blanks around it (an
// item of blanks alone, or none between two commas, is empty).
QStringList itemsOf(const QString& list)
{
    // Empty parts are kept, so that a slip is reported and not passed over: "7, 8,,9" gives "7",
    // "8", "" and "9", and an empty text gives one empty item.
    QStringList items;
    for (const QString& item : list.split(QLatin1Char(',')))
        items << item.trimmed();
    return items;
}

bool hasEmptyItem(const QStringList& items)
{
    // False for an empty list, so a run without --items passes this check and is judged later by
    // missingItems.
    return std::any_of(items.begin(), items.end(), [](const QString& item) { return item.isEmpty(); });
}

// "on" or "off"; nothing for any other text.
std::optional<bool> onOff(const QString& text)
{
    if (text == QLatin1String("on"))
        return true;
    if (text == QLatin1String("off"))
        return false;
    return std::nullopt;
}

// The papers a report is laid out on from a script, by their names in the
// report dialog's list.
const QStringList& toolPapers()
{
    // Names are compared with case, so "a4" is refused. The message for --paper in parseArguments
    // repeats this list and has to change with it.
    static const QStringList papers{QStringLiteral("A4"), QStringLiteral("A5"), QStringLiteral("A3"),
                                    QStringLiteral("Letter")};
    return papers;
}

// TOP,BOTTOM,LEFT,RIGHT in whole millimetres from 0 (the dialog's boxes
// take 0..999; the paper bounds them further, see marginProblem).
bool applyMargins(ReportParameters& p, const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    // The numbers are collected first and stored only when all four are good, so a refused text
    // leaves the parameters unchanged. "10,15,20,25" sets top 10, bottom 15, left 20 and right 25;
    // "10.5" is no whole number and "-1" is below 0, so either one refuses the whole text.
    qint32 values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || values[i] < 0)
            return false;
    }
    p.marginTop = values[0];
    p.marginBottom = values[1];
    p.marginLeft = values[2];
    p.marginRight = values[3];
    return true;
}

// The margins the report's page setup refuses on the paper (the report
// would end with its error box), as a usage error in the report's language
// naming the range the paper allows; nothing when every margin is in it.
std::optional<QString> marginProblem(const ReportParameters& p, const QString& paperName)
{
    // Whole millimetres: the largest whole number within the limit.
    const auto largest = static_cast<qint32>(std::floor(printctl::LargestReportMargin(p.paperSize)));
    // If the widest margin fits, all four do, so one comparison is enough. With a limit of 99.5
    // mm, largest is 99: a margin of 99 passes and 100 is refused. Negative margins do not get
    // here from the command line, as applyMargins refuses them.
    const qint32 widest = std::max({p.marginTop, p.marginBottom, p.marginLeft, p.marginRight});
    if (widest > largest) {
        return printctl::byLanguage(p.dialogLanguage,
                                    QStringLiteral("--margins on %1 paper must each be from 0 to %2 mm (%3 mm given)"),
                                    QStringLiteral("--margins auf Papier %1 müssen je 0 bis %2 mm sein (%3 mm angegeben)"))
            .arg(paperName)
            .arg(largest)
            .arg(widest);
    }
    // The least text area the report's layout honours, as its page setup
    // refuses less.
    const QSizeF area = printctl::ReportTextArea(p);
    // Margins that each keep within the limit can still leave too little between them, for
    // instance a wide left and a wide right one. Only whether there is a text counts here; the
    // message below replaces it with one that names the option, the paper and the sizes.
    if (!printctl::TextAreaTooSmallText(area, p.dialogLanguage))
        return std::nullopt;
    // The orientation is named because the same margins may leave enough room one way round and
    // too little the other.
    const QString orientation = p.landscape()
                                    ? printctl::byLanguage(p.dialogLanguage, QStringLiteral("landscape"), QStringLiteral("Querformat"))
                                    : printctl::byLanguage(p.dialogLanguage, QStringLiteral("portrait"), QStringLiteral("Hochformat"));
    return printctl::byLanguage(p.dialogLanguage,
                                QStringLiteral("--margins on %1 paper, %2, must leave a text area of at least %3 × %4 mm "
                                               "(%5 × %6 mm left)"),
                                QStringLiteral("--margins auf Papier %1, %2, müssen eine Textfläche von mindestens %3 × %4 mm "
                                               "lassen (%5 × %6 mm bleiben)"))
        .arg(paperName, orientation, numberText(p, printctl::kLeastReportTextWidth),
             numberText(p, printctl::kLeastReportTextHeight), numberText(p, area.width()), numberText(p, area.height()));
}

} // namespace

// Works in two stages. The loop takes the options in any order and checks only what each can tell
// by itself; its messages are in English, as --lang may still follow. The checks after it need
// several options together, and from the language step on they speak the report's language. No
// file is opened here.
std::variant<ReportRun, QString> parseArguments(const QStringList& arguments)
{
    ReportRun run;
    QString codebook, type, language;
    QString paperName = QStringLiteral("A4");
    QString itemText; // --items as given
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Takes the next argument whatever it looks like and moves the loop past it: in "--out
        // --help" the file name is "--help". At the end of the list it returns false and leaves
        // the target as it was.
        const auto value = [&](QString& target) {
            if (i + 1 >= arguments.size())
                return false;
            target = arguments[++i];
            return true;
        };
        if (argument == QLatin1String("--type")) {
            if (!value(type))
                return QStringLiteral("--type needs a report type code");
        } else if (argument == QLatin1String("--items")) {
            if (!value(itemText))
                return QStringLiteral("--items needs a list");
            // An option given twice replaces its earlier value, here as for the others.
            run.items = itemsOf(itemText);
            run.itemsGiven = true;
        } else if (argument == QLatin1String("--table")) {
            if (!value(run.parameters.table))
                return QStringLiteral("--table needs a table suffix");
            run.tableGiven = true;
        } else if (argument == QLatin1String("--lang")) {
            if (!value(language))
                return QStringLiteral("--lang needs de, en or both");
        } else if (argument == QLatin1String("--out")) {
            if (!value(run.output))
                return QStringLiteral("--out needs a file name");
        } else if (argument == QLatin1String("--help")) {
            run.helpAsked = true;
            // Returns before the required arguments are checked, so --help works alone. A fault in
            // an argument before it is still reported first.
            return run;
        } else if (argument == QLatin1String("--page-breaks")) {
            QString text;
            // A missing value and a wrong one both end as no value and share one message.
            const std::optional<bool> on = value(text) ? onOff(text) : std::nullopt;
            if (!on)
                return QStringLiteral("--page-breaks must be on or off");
            run.parameters.pageBreaksForVars = *on;
        } else if (argument == QLatin1String("--contents")) {
            QString text;
            const std::optional<bool> on = value(text) ? onOff(text) : std::nullopt;
            if (!on)
                return QStringLiteral("--contents must be on or off");
            run.parameters.tableOfContents = *on;
        } else if (argument == QLatin1String("--paper")) {
            QString text;
            if (!value(text) || !toolPapers().contains(text))
                return QStringLiteral("--paper must be A4, A5, A3 or Letter");
            run.parameters.paperSize = printctl::paperCode(text);
            // Kept beside the paper's code because the margin messages name the paper as the user
            // does.
            paperName = text;
        } else if (argument == QLatin1String("--orientation")) {
            QString text;
            if (!value(text) || (text != QLatin1String("portrait") && text != QLatin1String("landscape")))
                return QStringLiteral("--orientation must be portrait or landscape");
            run.parameters.orientation = text == QLatin1String("landscape") ? 1 : 0;
        } else if (argument == QLatin1String("--margins")) {
            QString text;
            // The margins are only read here. Whether they fit depends on the paper and
            // orientation, which may come later in the list, so marginProblem waits until after
            // the loop.
            if (!value(text) || !applyMargins(run.parameters, text))
                return QStringLiteral("--margins must be TOP,BOTTOM,LEFT,RIGHT, each a whole number of millimetres");
        } else if (argument.startsWith(QLatin1String("--")) || !codebook.isEmpty()) {
            // Also reached by a second argument without dashes, as a run has one codebook.
            return QStringLiteral("unknown argument %1").arg(argument);
        } else {
            codebook = argument;
        }
    }
    if (codebook.isEmpty() || type.isEmpty() || run.output.isEmpty())
        return QStringLiteral("CODEBOOK, --type and --out are required");
    // toInt returns 0 for a text that is no number, and 0 is within the range of type codes, so
    // without this flag "--type abc" would pass as type 0.
    bool numeric = false;
    const int code = type.toInt(&numeric);
    const std::optional<printctl::ReportKind> kind = printctl::reportKindOfCode(code);
    if (!numeric || !kind)
        return QStringLiteral("--type must be a report type code from 0 to 10");
    ReportParameters& p = run.parameters;
    p.kind = *kind;
    // Has to come before the checks below, which word their messages in p.dialogLanguage. Without
    // --lang the parameters keep their default languages.
    if (!language.isEmpty() && !applyLanguage(p, language))
        return QStringLiteral("--lang must be de, en or both");
    if (const std::optional<QString> problem = marginProblem(p, paperName))
        return *problem;
    // Tested before the general check for empty items, so these types get the message that
    // explains STUDY,VARIABLE. readRawString relies on there being two items.
    if (printctl::isRawString(p.kind) && (run.items.size() != 2 || hasEmptyItem(run.items)))
        return printctl::byLanguage(p.dialogLanguage,
                                    QStringLiteral("--items must be STUDY,VARIABLE for report types 7 and 8: the "
                                                   "variable whose stored table or graph is printed"),
                                    QStringLiteral("--items muss für die Berichtstypen 7 und 8 STUDY,VARIABLE sein: "
                                                   "die Variable, deren gespeicherte Tabelle oder Grafik gedruckt wird"));
    if (hasEmptyItem(run.items))
        return printctl::byLanguage(p.dialogLanguage, QStringLiteral("--items \"%1\" has an empty item"),
                                    QStringLiteral("--items \"%1\" hat einen leeren Eintrag"))
            .arg(itemText);
    p.databaseFile = files::cleanAbsoluteName(codebook);
    // Each item stands between two "@": the items 7 and 8 become "@7@8@". Raw string reports leave
    // this alone, since their items are a study and a variable and not a selection.
    if (run.itemsGiven && !printctl::isRawString(p.kind))
        p.studies = QLatin1Char('@') + run.items.join(QLatin1Char('@')) + QLatin1Char('@');
    return run;
}

// Goes from the checks that need least to those that need most: the arguments, the file, the
// opened database, then the table and items in it. The first problem ends it. On success the run
// has its table name, any stored table or graph, and the open database.
std::optional<RunProblem> completeFromCodebook(ReportRun& run)
{
    const printctl::ReportKind kind = run.parameters.kind;
    // Needs no codebook, so a forgotten --items is reported before the file is looked at.
    if (std::optional<RunProblem> problem = missingItems(run))
        return problem;
    const ui::Language language = ui::fromDialogCode(run.parameters.dialogLanguage);
    // What the name leads to, whether the database is a codebook, and
    // whether it holds what the programs read as what they read: the checks
    // every program makes before it reads a codebook.
    if (const std::optional<QString> problem = codebookdb::codebookFileProblem(run.parameters.databaseFile, language))
        return RunProblem{*problem};
    try {
        const std::shared_ptr<dao::Database> database =
            dao::DBEngine::instance().openDatabase(run.parameters.databaseFile, false, true);
        if (!codebookdb::isCodebook(*database))
            return RunProblem{codebookdb::notACodebookText(run.parameters.databaseFile, language)};
        if (const std::optional<QString> crafted = codebookdb::codebookObjectProblem(*database, run.parameters.databaseFile, language))
            return RunProblem{*crafted};
        // The file judged is the file read, to the end of the run: a copy
        // another program renames over it meanwhile is not read.
        database->keepTheFileOpen();
        // The table comes before the items, because the items are looked up in the table that
        // tableProblem settles on.
        std::optional<RunProblem> problem = tableProblem(*database, run);
        if (!problem)
            problem = printctl::isRawString(kind) ? readRawString(*database, run) : unknownItems(*database, run);
        // With a problem the database is closed here and run.codebook stays unset. Otherwise the
        // run shares ownership, and CreateReport later reads through this same open database.
        if (problem)
            database->close();
        else
            run.codebook = database; // the report reads it on
        return problem;
    } catch (const dao::DaoError& e) {
        // Database errors from any step in the block become a problem with the error's own
        // description. Running out of memory is not caught here and goes up to the caller.
        return RunProblem{e.description()};
    }
}

// An early check of the target, which creates no report. The program asks it before it reads the
// codebook, so a hopeless target costs little time; the write itself can still fail and is judged
// again in writeReport.
std::optional<QString> outputProblem(const ReportRun& run)
{
    const files::WriteError problem = files::writeTargetProblem(run.output);
    if (!problem)
        return std::nullopt;
    return printctl::cannotWriteFileText(run.output, problem, run.parameters.dialogLanguage);
}

// Notes do not stop the run: the report is made with items left out or with a heading that stands
// off the sheet. ReportBuild writes them before it builds.
QStringList layoutNotes(const ReportRun& run)
{
    const ReportParameters& p = run.parameters;
    QStringList notes;
    // The count is of items from the front of the list, which is why mid(printed) gives those left
    // out. With items 3,5,9 and a count of 1 the note says "the first item only; not printed:
    // 5,9".
    const qsizetype printed = printctl::printedItemCount(p.kind, run.items.size());
    if (!printctl::isRawString(p.kind) && printed < run.items.size()) {
        // The wording knows the counts 0 and 1 only; a report type that stops at a higher count
        // needs a text of its own here.
        const QString which =
            printed == 0 ? printctl::byLanguage(p.dialogLanguage, QStringLiteral("no items"), QStringLiteral("keine Einträge"))
                         : printctl::byLanguage(p.dialogLanguage, QStringLiteral("the first item only"),
                                                QStringLiteral("nur den ersten Eintrag"));
        notes << printctl::byLanguage(p.dialogLanguage, QStringLiteral("report type %1 prints %2; not printed: %3"),
                                      QStringLiteral("Berichtstyp %1 druckt %2; nicht gedruckt: %3"))
                     .arg(printctl::reportKindCode(p.kind))
                     .arg(which, run.items.mid(printed).join(QLatin1Char(',')));
    }
    const printctl::FrameRoom room = printctl::LeastFrameMargins(p);
    const auto mm = [&](double value) { return numberText(p, value) + QStringLiteral(" mm"); };
    // A margin exactly as large as the room needed is enough and gives no note; the bottom margin
    // is judged the same way.
    if (static_cast<float>(p.marginTop) < room.top) {
        notes << printctl::byLanguage(p.dialogLanguage,
                                      QStringLiteral("the top margin of %1 leaves no room for the heading, which needs %2: "
                                                     "its top stands off the sheet"),
                                      QStringLiteral("der obere Rand von %1 lässt keinen Platz für die Kopfzeilen, die %2 "
                                                     "brauchen: ihr oberer Teil steht außerhalb des Blatts"))
                     .arg(mm(p.marginTop), mm(room.top));
    }
    if (static_cast<float>(p.marginBottom) < room.bottom) {
        notes << printctl::byLanguage(p.dialogLanguage,
                                      QStringLiteral("the bottom margin of %1 leaves no room for the footer, which needs %2: "
                                                     "the date and page number stand off the sheet"),
                                      QStringLiteral("der untere Rand von %1 lässt keinen Platz für die Fußzeile, die %2 "
                                                     "braucht: Datum und Seitenzahl stehen außerhalb des Blatts"))
                     .arg(mm(p.marginBottom), mm(room.bottom));
    }
    return notes;
}

// The order of the members matters. events and progress hold references to boxes and memory, which
// are therefore declared before them, and scoped comes after boxes so that it is destroyed before
// the service it was given.
struct ReportBuild::State {
    // The paper takes 2 for landscape and 1 for portrait, unlike the orientation parameter, which
    // is 1 and 0.
    State(const ReportRun& run, QTextStream& out)
        : messages(out), paper(run.parameters.paperSize, run.parameters.landscape() ? 2 : 1), boxes(out),
          events(boxes, memory), progress(memory)
    {
    }
    QTextStream& messages;
    // The pages are those of a sheet of paper; no printer is asked.
    printctl::PaperPrinter paper;
    QStringList notes;
    TextMessages boxes;
    OutOfMemory memory;
    TextPaginationEvents events;
    MemoryProgress progress;
    // Empty until the constructor of ReportBuild fills it, just before the report is created, and
    // it ends with the build.
    std::optional<ui::ScopedMessageService> scoped;
    bool succeeded = false;
};

ReportBuild::ReportBuild(const ReportRun& run, QTextStream& messages) : m(std::make_unique<State>(run, messages))
{
    // The printer and the language are set before CreateReport, which is given neither the printer
    // nor the message stream.
    printctl::setCurrentPrinter(&m->paper);
    printctl::setDialogLanguage(run.parameters.dialogLanguage);
    // Kept in the state as well as written, because saidAnything counts them and they do not pass
    // through boxes.
    m->notes = layoutNotes(run);
    for (const QString& note : std::as_const(m->notes))
        messages << "vty-report: " << note << '\n';
    messages.flush();
    m->scoped.emplace(m->boxes);
    const ReportParameters& p = run.parameters;
    if (!printctl::CreateReport(p, m->progress, run.codebook)) {
        // Leaves succeeded false and writes nothing, so the caller has to ask ranOutOfMemory to
        // learn the reason.
        if (m->memory.ranOut)
            return; // said by the run
        messages << "vty-report: "
                 << printctl::byLanguage(p.dialogLanguage, QStringLiteral("the report was not built"),
                                         QStringLiteral("der Bericht wurde nicht erstellt"))
                 << '\n';
    } else if (m->boxes.errors() > 0) {
        // A part failed with a run-time error (its error box is above): the
        // pages are not the report, and an older file stays as it is.
        messages << "vty-report: "
                 << printctl::byLanguage(p.dialogLanguage, QStringLiteral("the report failed; %1 is not written"),
                                         QStringLiteral("der Bericht ist fehlgeschlagen; %1 ist nicht geschrieben"))
                        .arg(run.output)
                 << '\n';
    } else {
        m->succeeded = true;
    }
}

ReportBuild::~ReportBuild()
{
    // This body runs before m is destroyed, so the printer still exists while the document is
    // cleared; afterwards no pointer to it is left behind.
    printctl::NewPrintJob(); // the document on the paper printer goes before the printer
    printctl::setCurrentPrinter(nullptr);
}

bool ReportBuild::succeeded() const { return m->succeeded; }

bool ReportBuild::ranOutOfMemory() const { return m->memory.ranOut; }

// Memory running out is not counted, since it is only noted and no line has been written for it.
bool ReportBuild::saidAnything() const { return m->boxes.shown() > 0 || !m->notes.isEmpty(); }

printctl::PaginationEvents& ReportBuild::paginationEvents() { return m->events; }

// To be called after succeeded() and while the build lives, since it paginates the current
// document. The metrics use the default PDF resolution in both directions, which writeReport also
// leaves unchanged, so both work from the same resolution.
printctl::PageArray ReportBuild::laidOutPages()
{
    printctl::PaginationContext context;
    context.metrics = printctl::GetDeviceMetrics(printctl::PdfOptions().resolution, printctl::PdfOptions().resolution);
    context.events = &m->events;
    return printctl::Paginate(printctl::PrintDocument(), context);
}

// Used by writeReport and also by the program for a std::bad_alloc, so the lack of memory reads
// the same wherever it occurs.
QString notEnoughMemoryText(const ReportRun& run)
{
    return printctl::byLanguage(run.parameters.dialogLanguage,
                                QStringLiteral("there is not enough memory for the report; %1 is not written"),
                                QStringLiteral("für den Bericht ist nicht genügend Speicher vorhanden; %1 ist nicht "
                                               "geschrieben"))
        .arg(run.output);
}

// Returns the program's exit code: 0 when the file is written, 1 otherwise, after a line that says
// why.
int writeReport(const ReportRun& run, QTextStream& messages)
{
    ReportBuild report(run, messages);
    // Asked before succeeded(), because a build that ran out of memory has said nothing yet, while
    // other failures have already been written by the constructor.
    if (report.ranOutOfMemory()) {
        messages << "vty-report: " << notEnoughMemoryText(run) << '\n';
        return 1;
    }
    if (!report.succeeded())
        return 1;
    printctl::PdfOptions options;
    // Messages during the export go to the same events as those of the build, so ranOutOfMemory
    // and saidAnything cover both from here on.
    options.events = &report.paginationEvents();
    options.dialogLanguage = run.parameters.dialogLanguage;
    // failure stays empty when the export fails for a reason other than the file. The message
    // below therefore tries lack of memory first, then the file's error, then the general text.
    if (files::WriteError failure;
        !printctl::WriteDocumentPdf(printctl::PrintDocument(), run.output, options, nullptr, &failure)) {
        // The file is named as the fault only where it is one.
        messages << "vty-report: "
                 << (report.ranOutOfMemory() ? notEnoughMemoryText(run)
                     : failure ? printctl::cannotWriteFileText(run.output, failure, run.parameters.dialogLanguage)
                               : printctl::byLanguage(run.parameters.dialogLanguage,
                                                      QStringLiteral("the report failed; %1 is not written"),
                                                      QStringLiteral("der Bericht ist fehlgeschlagen; %1 ist nicht "
                                                                     "geschrieben"))
                                     .arg(run.output))
                 << '\n';
        return 1;
    }
    // The file is the report, whatever the messages above said of it.
    if (report.saidAnything()) {
        // After notes or boxes a reader could take the run for failed, so the file is confirmed. A
        // run that had nothing to say ends without a line.
        messages << "vty-report: "
                 << printctl::byLanguage(run.parameters.dialogLanguage, QStringLiteral("%1 is written"),
                                         QStringLiteral("%1 ist geschrieben"))
                        .arg(run.output)
                 << '\n';
    }
    return 0;
}

} // namespace vty::reporttool
