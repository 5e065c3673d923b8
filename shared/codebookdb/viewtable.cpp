/*
 * Turns the rows of tsys_Options into the list of tree views and the database options, in one of
 * two readings. The rows are first indexed by name in OptionValues; readViewTable then takes the
 * declared number of views, the single options, and last the views themselves. That order matters,
 * because keepValidViews drops unusable views and then corrects the view count and start view set
 * before it. The overload that takes a database fetches the rows itself, or falls back to a
 * built-in study view or an empty result when the options table is not found.
 */
#include "viewtable.h"

#include "dao.h"
#include "runtimeerror.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace vty::codebookdb {

// The pointer goes into the table's own list, so it holds only until the table is changed or
// destroyed. Type 1 is index 0; type 0 or a negative one gives nullptr.
const ViewRow* CViewTable::find(int treeType) const
{
    return contains(treeType) ? &m_rows[treeType - 1] : nullptr;
}

const ViewRow& CViewTable::at(int treeType) const
{
    // Tested here because QList checks an index only by an assertion, which release builds usually
    // leave out.
    if (!contains(treeType))
        throw vty::ui::RuntimeError(vty::ui::err::SubscriptOutOfRange);
    return m_rows[treeType - 1];
}

QString CViewTable::studyTable() const
{
    for (const ViewRow& row : m_rows)
        if (row.isStudyTree())
            return row.table;
    return QStringLiteral("Study");
}

// Text after the number is ignored: "12abc" gives 12, " -3.5e1x" gives -35 and ".5" gives 0.5. The
// decimal sign is the point in every locale, so "2,7" reads as 2.
double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    // A number too large for a double, such as "1e999", becomes infinity and counts as 0, so
    // callers can round the result without testing it.
    const double value = match.captured(1).toDouble();
    return std::isfinite(value) ? value : 0.0;
}

bool isPlainTableSuffix(const QString& suffix)
{
    // Anchored at the very end: "$" would also match before a final line break.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
    // An empty suffix does not match either, since the pattern wants at least one character.
    return plain.match(suffix).hasMatch();
}

OptionValues::OptionValues(const std::vector<OptionRow>& rows, ViewReading reading)
    : m_ignoreCase(reading == ViewReading::ReportDialog)
{
    for (const OptionRow& row : rows) {
        // A Null name cannot be a key, so its row is only counted. An empty name is not Null and
        // is stored like the others.
        if (!row.name) {
            ++m_unnamedRows;
            continue;
        }
        // With the rows "Type" and then "TYPE", the report dialog keeps the first, because emplace
        // leaves an existing entry alone; the main program keeps both as separate entries.
        if (m_ignoreCase)
            m_values.emplace(key(*row.name), row.value); // the first row of a name
        else
            m_values[*row.name] = row.value; // the last row of a name
    }
}

// Names must be folded alike when stored and when looked up, or find would miss them.
QString OptionValues::key(const QString& name) const { return m_ignoreCase ? name.toCaseFolded() : name; }

const std::optional<QString>* OptionValues::find(const QString& name) const
{
    const auto found = m_values.find(key(name));
    return found == m_values.end() ? nullptr : &found->second;
}

std::optional<QString> OptionValues::text(const QString& name) const
{
    const std::optional<QString>* value = find(name);
    if (!value)
        return std::nullopt;
    return value->value_or(QString());
}

namespace {

// Rounded half to even, then held within a 16-bit range of [low, high].
qint16 roundedWithin(double value, int low, int high)
{
    // 2.5 gives 2 and 3.5 gives 4. The clamp is done on the double before the cast, because
    // converting a double outside the range of the target type is undefined.
    const double rounded = std::nearbyint(value);
    return static_cast<qint16>(std::clamp(rounded, static_cast<double>(low), static_cast<double>(high)));
}

// The text columns of a view row by the name that follows frmExplorer<t>.
struct TextColumn {
    const char* field;
    QString ViewRow::*member;
};
// Type and CompAnalysis are not listed, because readViewRow reduces them to "1" or empty instead
// of copying their text.
constexpr std::array<TextColumn, 7> kTextColumns{{{"Name", &ViewRow::name},
                                                  {"Table", &ViewRow::table},
                                                  {"NameEnglish", &ViewRow::nameEnglish},
                                                  {"DescName", &ViewRow::descName},
                                                  {"DescNameEnglish", &ViewRow::descNameEnglish},
                                                  {"DescReport", &ViewRow::descReport},
                                                  {"Report", &ViewRow::report}}};

// Whether a Type value marks a study tree.
bool marksStudyTree(const QString& value, ViewReading reading)
{
    return (reading == ViewReading::ReportDialog ? value.trimmed() : value) == QLatin1String("1");
}

ViewRow readViewRow(const OptionValues& values, int treeType, ViewReading reading)
{
    const QString prefix = QStringLiteral("frmExplorer") + QString::number(treeType);
    ViewRow row;
    for (const TextColumn& column : kTextColumns)
        if (const auto* value = values.find(prefix + QLatin1String(column.field)))
            row.*column.member = value->value_or(QString());
    // Both tests come before the value is used: the row may be missing, or its value Null. Other
    // values are not copied, so the type then stays empty.
    if (const auto* value = values.find(prefix + QStringLiteral("Type")); value && *value && marksStudyTree(**value, reading))
        row.type = QStringLiteral("1");
    // Compared exactly in both readings: " 1" does not count here, though the report dialog
    // accepts it as a Type.
    if (const auto* value = values.find(prefix + QStringLiteral("CompAnalysis")); value && *value && **value == QLatin1String("1"))
        row.compAnalysis = QStringLiteral("1");
    return row;
}

// Whether a view of the rows read counts: the main program needs its name
// and its table, the report dialog only the table it reads.
bool isUsableView(const ViewRow& view, ViewReading reading)
{
    return !view.table.isEmpty() && (reading == ViewReading::ReportDialog || !view.name.isEmpty());
}

// Keeps the usable views whose suffix can be part of a table name; the rows
// behind a dropped one move up.
void keepValidViews(ViewTableRead& result, const OptionValues& values, int count, ViewReading reading)
{
    // Tree types are renumbered by what is kept: of three declared views, the third becomes tree
    // type 2 when the second has no table.
    for (int treeType = 1; treeType <= count; ++treeType) {
        const ViewRow view = readViewRow(values, treeType, reading);
        // The empty table is ruled out first, so that a view without a table is passed over
        // silently and not listed as refused.
        if (!view.table.isEmpty() && !isPlainTableSuffix(view.table))
            result.refusedViews << view;
        else if (isUsableView(view, reading))
            result.views.append(view);
    }
    result.options.NumberOfFrmExplorers = static_cast<qint16>(result.views.count());
    // With three views declared, start view 3 and one view dropped, the start view becomes 1. When
    // no view is left it becomes 0.
    if (result.options.OpenFrmExplorerAtStart > result.options.NumberOfFrmExplorers)
        result.options.OpenFrmExplorerAtStart = result.options.NumberOfFrmExplorers > 0 ? 1 : 0;
}

} // namespace

ViewTableRead readViewTable(const std::vector<OptionRow>& rows, ViewReading reading)
{
    ViewTableRead result;
    const OptionValues values(rows, reading);
    result.unnamedRows = values.unnamedRows();
    const auto valueOf = [&values](const char* name) { return values.find(QLatin1String(name)); };

    DatabaseOptions& options = result.options;
    options.NumberOfFrmExplorers = 1;
    // A missing row (v is null) and a Null value (*v is empty) both leave the default. "0" gives 1
    // and "12" gives 9.
    if (const auto* v = valueOf("NumberOfFrmExplorers"); v && *v)
        options.NumberOfFrmExplorers = roundedWithin(leadingNumber(**v), 1, CViewTable::kMaxViews);
    const int count = options.NumberOfFrmExplorers;

    if (const auto* v = valueOf("OpenFrmExplorerAtStart"); v && *v) {
        // 32767 is the most a qint16 holds. A number past the declared views then becomes 1, while
        // 0 is kept.
        options.OpenFrmExplorerAtStart = roundedWithin(leadingNumber(**v), 0, 32767);
        if (options.OpenFrmExplorerAtStart > options.NumberOfFrmExplorers)
            options.OpenFrmExplorerAtStart = 1;
    }
    // A Null value counts here, unlike in the other options: it sets false, and only a missing row
    // leaves the setting undecided.
    if (const auto* v = valueOf("DefaultEnglishContents"))
        result.englishContents = v->has_value() && **v == QLatin1String("1");
    // Each number but 0 switches it on, -1 included; a word such as "True" reads as 0 and leaves
    // it off.
    if (const auto* v = valueOf("ShowVarGroupInfo"); v && *v)
        options.ShowVarGroupInfo = leadingNumber(**v) != 0.0;
    if (const auto* v = valueOf("VarGroupInfoName"); v && *v)
        options.VarGroupInfoName = **v;
    if (const auto* v = valueOf("VarGroupInfoNameEnglish"); v && *v)
        options.VarGroupInfoNameEnglish = **v;
    if (const auto* v = valueOf("ReportVariable"); v && *v)
        options.ReportVariable = **v;
    if (const auto* v = valueOf("RemoveTableLinksOnExitDB"); v && *v)
        options.RemoveTableLinksOnExitDB = **v == QLatin1String("1");
    if (const auto* v = valueOf("CodebookCreationMode"); v && *v)
        options.CodebookCreationMode = leadingNumber(**v) != 0.0;

    keepValidViews(result, values, count, reading);
    return result;
}

ViewTableRead defaultViewTable()
{
    ViewTableRead result;
    result.options.NumberOfFrmExplorers = 1;
    result.options.RemoveTableLinksOnExitDB = true;
    result.englishContents = true;
    ViewRow studies;
    studies.name = QStringLiteral("Studien");
    studies.nameEnglish = QStringLiteral("Studies");
    studies.descName = QStringLiteral("Studienbeschreibungen");
    studies.descNameEnglish = QStringLiteral("Study Descriptions");
    studies.table = QStringLiteral("Study");
    studies.type = QStringLiteral("1");
    studies.compAnalysis = QStringLiteral("0");
    result.views.append(studies);
    return result;
}

bool hasOptionsTable(vty::dao::Database& database, ViewReading reading)
{
    const QString name = QStringLiteral("tsys_Options");
    vty::dao::TableDefs& tables = database.tableDefs();
    if (reading == ViewReading::MainProgram)
        return tables.contains(name);
    return tables.names().contains(name, Qt::CaseSensitive);
}

std::vector<OptionRow> readOptionRows(vty::dao::Database& database)
{
    std::vector<OptionRow> rows;
    auto recordset = database.openRecordset(QStringLiteral("SELECT dt_OptionName, dt_OptionValue FROM tsys_Options"),
                                            vty::dao::dbOpenSnapshot);
    // The rows are passed on in the order they arrive, because OptionValues decides by it between
    // rows of the same name.
    for (; !recordset->eof(); recordset->moveNext()) {
        OptionRow row;
        const QVariant name = recordset->value(0);
        const QVariant value = recordset->value(1);
        if (name.isValid() && !name.isNull())
            row.name = name.toString();
        if (value.isValid() && !value.isNull())
            row.value = value.toString();
        rows.push_back(row);
    }
    return rows;
}

ViewTableRead readViewTable(vty::dao::Database& database, ViewReading reading)
{
    if (hasOptionsTable(database, reading))
        return readViewTable(readOptionRows(database), reading);
    // The main program asks for tkey_Study first, so that a file that is no codebook gets no
    // views; the report dialog gets the study view without that test.
    if (reading == ViewReading::ReportDialog || database.tableDefs().contains(QStringLiteral("tkey_Study")))
        return defaultViewTable();
    return {};
}

} // namespace vty::codebookdb
