#include "dboptions.h"

#include "dao.h"
#include "runtimeerror.h"
#include "texttable.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace vty::services {

const ViewRow* CViewTable::find(int treeType) const
{
    return contains(treeType) ? &m_rows[treeType - 1] : nullptr;
}

const ViewRow& CViewTable::at(int treeType) const
{
    if (!contains(treeType))
        throw vty::ui::RuntimeError(vty::ui::err::SubscriptOutOfRange);
    return m_rows[treeType - 1];
}

DatabaseOptions& databaseOptions()
{
    static DatabaseOptions options;
    return options;
}

CViewTable& viewTable()
{
    static CViewTable table;
    return table;
}

double leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0.0;
    const double value = match.captured(1).toDouble();
    return std::isfinite(value) ? value : 0.0;
}

bool isPlainTableSuffix(const QString& suffix)
{
    // Anchored at the very end: "$" would also match before a final line break.
    static const QRegularExpression plain(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_]+")));
    return plain.match(suffix).hasMatch();
}

namespace {

// Rounded half to even, then held within a 16-bit range of [low, high].
qint16 roundedWithin(double value, int low, int high)
{
    const double rounded = std::nearbyint(value);
    return static_cast<qint16>(std::clamp(rounded, static_cast<double>(low), static_cast<double>(high)));
}

// The text columns of a view row by the name that follows frmExplorer<t>.
const std::map<QString, QString ViewRow::*>& textFields()
{
    static const std::map<QString, QString ViewRow::*> fields{
        {QStringLiteral("Name"), &ViewRow::name},
        {QStringLiteral("Table"), &ViewRow::table},
        {QStringLiteral("NameEnglish"), &ViewRow::nameEnglish},
        {QStringLiteral("DescName"), &ViewRow::descName},
        {QStringLiteral("DescNameEnglish"), &ViewRow::descNameEnglish},
        {QStringLiteral("DescReport"), &ViewRow::descReport},
        {QStringLiteral("Report"), &ViewRow::report}};
    return fields;
}

// The rows as read, before the rows without a name or a table are dropped.
using ReadRows = std::array<ViewRow, CViewTable::kMaxViews + 1>; // index t for tree type t

const QString kViewPrefix = QStringLiteral("frmExplorer");

// The last row of a name wins, whatever order the rows come in.
std::map<QString, std::optional<QString>> lastValueByName(const std::vector<OptionRow>& rows, QStringList& problems)
{
    std::map<QString, std::optional<QString>> values;
    int unnamed = 0;
    for (const OptionRow& row : rows) {
        if (!row.name) {
            ++unnamed;
            continue;
        }
        values[*row.name] = row.value;
    }
    if (unnamed > 0)
        problems << GetText(QStringLiteral("%1 Zeile(n) ohne Namen in der Optionentabelle wurden übergangen."))
                        .arg(unnamed);
    return values;
}

void applyViewCell(ReadRows& rows, int count, const QString& name, const std::optional<QString>& value)
{
    const int row = name.size() > kViewPrefix.size() && name.at(11).isDigit() ? name.at(11).digitValue() : 0;
    if (row == 0 || row > count)
        return;
    const QString field = name.mid(12);
    const auto text = textFields().find(field);
    if (text != textFields().end()) {
        rows[static_cast<size_t>(row)].*(text->second) = value.value_or(QString());
        return;
    }
    QString ViewRow::*flag = field == QLatin1String("Type") ? &ViewRow::type
        : field == QLatin1String("CompAnalysis")             ? &ViewRow::compAnalysis
                                                             : nullptr;
    if (flag && value && *value == QLatin1String("1"))
        rows[static_cast<size_t>(row)].*flag = QStringLiteral("1");
}

// Keeps the rows with a name and a table whose suffix can be part of a
// table name; the rows behind a dropped one move up.
void keepValidViews(DatabaseOptionsResult& result, const ReadRows& rows, int count)
{
    for (int row = 1; row <= count; ++row) {
        const ViewRow& view = rows[static_cast<size_t>(row)];
        const bool unsafe = !view.table.isEmpty() && !isPlainTableSuffix(view.table);
        if (unsafe)
            result.problems << GetText(QStringLiteral("Die Ansicht „%1“ wird nicht angezeigt: ihr Tabellenname „%2“ "
                                                      "darf nur Buchstaben, Ziffern und Unterstriche enthalten."))
                                   .arg(view.name, view.table);
        if (!view.name.isEmpty() && !view.table.isEmpty() && !unsafe)
            result.views.append(view);
    }
    result.options.NumberOfFrmExplorers = static_cast<qint16>(result.views.count());
    if (result.options.OpenFrmExplorerAtStart > result.options.NumberOfFrmExplorers)
        result.options.OpenFrmExplorerAtStart = result.options.NumberOfFrmExplorers > 0 ? 1 : 0;
}

} // namespace

DatabaseOptionsResult readDatabaseOptions(const std::vector<OptionRow>& rows)
{
    DatabaseOptionsResult result;
    const auto values = lastValueByName(rows, result.problems);
    auto valueOf = [&values](const char* name) -> const std::optional<QString>* {
        const auto found = values.find(QLatin1String(name));
        return found == values.end() ? nullptr : &found->second;
    };

    DatabaseOptions& options = result.options;
    options.NumberOfFrmExplorers = 1;
    if (const auto* v = valueOf("NumberOfFrmExplorers"); v && *v)
        options.NumberOfFrmExplorers = roundedWithin(leadingNumber(**v), 1, CViewTable::kMaxViews);
    const int count = options.NumberOfFrmExplorers;

    if (const auto* v = valueOf("OpenFrmExplorerAtStart"); v && *v) {
        options.OpenFrmExplorerAtStart = roundedWithin(leadingNumber(**v), 0, 32767);
        if (options.OpenFrmExplorerAtStart > options.NumberOfFrmExplorers)
            options.OpenFrmExplorerAtStart = 1;
    }
    if (const auto* v = valueOf("DefaultEnglishContents"))
        result.englishContents = v->has_value() && **v == QLatin1String("1");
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

    ReadRows views;
    for (const auto& [name, value] : values)
        if (name.startsWith(kViewPrefix) && name.size() > kViewPrefix.size())
            applyViewCell(views, count, name, value);
    keepValidViews(result, views, count);
    return result;
}

DatabaseOptionsResult defaultDatabaseOptions()
{
    DatabaseOptionsResult result;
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

DatabaseOptionsResult emptyDatabaseOptions()
{
    return {};
}

DatabaseOptionsResult readDatabaseOptions(vty::dao::Database& database)
{
    if (!database.tableDefs().contains(QStringLiteral("tsys_Options")))
        return database.tableDefs().contains(QStringLiteral("tkey_Study")) ? defaultDatabaseOptions()
                                                                            : emptyDatabaseOptions();
    std::vector<OptionRow> rows;
    auto recordset = database.openRecordset(QStringLiteral("SELECT dt_OptionName, dt_OptionValue FROM tsys_Options"),
                                            vty::dao::dbOpenSnapshot);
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
    return readDatabaseOptions(rows);
}

} // namespace vty::services
