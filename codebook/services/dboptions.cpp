#include "dboptions.h"

#include "texttable.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>

namespace vty::services {

void CViewTable::reset(int lastRow)
{
    m_rows.clear();
    if (lastRow >= 0)
        m_rows.resize(static_cast<size_t>(lastRow) + 1);
}

bool CViewTable::hasCell(int row, int column) const
{
    if (row < 0 || row > lastRow() || column < 0 || column >= kColumns)
        return false;
    return m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].has_value();
}

QString CViewTable::cell(int row, int column) const
{
    if (!hasCell(row, column))
        return {};
    return *m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

void CViewTable::setCell(int row, int column, const QString& text)
{
    if (row < 0 || row > lastRow() || column < 0 || column >= kColumns)
        return;
    m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)] = text;
}

void CViewTable::clearCell(int row, int column)
{
    if (hasCell(row, column))
        m_rows[static_cast<size_t>(row)][static_cast<size_t>(column)].reset();
}

void CViewTable::removeRow(int row)
{
    if (row < 0 || row > lastRow())
        return;
    m_rows.erase(m_rows.begin() + row);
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

const std::map<QString, int>& textFields()
{
    static const std::map<QString, int> fields{
        {QStringLiteral("Name"), ViewName},
        {QStringLiteral("Table"), ViewTable},
        {QStringLiteral("NameEnglish"), ViewNameEnglish},
        {QStringLiteral("DescName"), ViewDescName},
        {QStringLiteral("DescNameEnglish"), ViewDescNameEnglish},
        {QStringLiteral("DescReport"), ViewDescReport},
        {QStringLiteral("Report"), ViewReport}};
    return fields;
}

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

void applyViewCell(DatabaseOptionsResult& result, const QString& name, const std::optional<QString>& value)
{
    const int row = name.size() > kViewPrefix.size() && name.at(11).isDigit() ? name.at(11).digitValue() : 0;
    if (row == 0 || row > result.options.NumberOfFrmExplorers)
        return;
    const QString field = name.mid(12);
    const auto text = textFields().find(field);
    if (text != textFields().end()) {
        result.views.setCell(row, text->second, value.value_or(QString()));
        return;
    }
    const int flagColumn = field == QLatin1String("Type") ? ViewType
        : field == QLatin1String("CompAnalysis")          ? ViewCompAnalysis
                                                          : 0;
    if (flagColumn != 0 && value && *value == QLatin1String("1"))
        result.views.setCell(row, flagColumn, QStringLiteral("1"));
}

// Removes the rows without a name or a table, and those whose table suffix
// cannot be part of a table name; the rows behind move up.
void removeInvalidViews(DatabaseOptionsResult& result)
{
    CViewTable& views = result.views;
    for (int row = 1; row <= views.lastRow();) {
        const QString name = views.cell(row, ViewName);
        const QString table = views.cell(row, ViewTable);
        const bool unsafe = !table.isEmpty() && !isPlainTableSuffix(table);
        if (unsafe)
            result.problems << GetText(QStringLiteral("Die Ansicht „%1“ wird nicht angezeigt: ihr Tabellenname „%2“ "
                                                      "darf nur Buchstaben, Ziffern und Unterstriche enthalten."))
                                   .arg(name, table);
        if (name.isEmpty() || table.isEmpty() || unsafe)
            views.removeRow(row);
        else
            ++row;
    }
    result.options.NumberOfFrmExplorers = static_cast<qint16>(views.lastRow());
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
    result.views.reset(options.NumberOfFrmExplorers);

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

    for (const auto& [name, value] : values)
        if (name.startsWith(kViewPrefix) && name.size() > kViewPrefix.size())
            applyViewCell(result, name, value);
    removeInvalidViews(result);
    return result;
}

DatabaseOptionsResult defaultDatabaseOptions()
{
    DatabaseOptionsResult result;
    result.options.NumberOfFrmExplorers = 1;
    result.options.RemoveTableLinksOnExitDB = true;
    result.englishContents = true;
    result.views.reset(1);
    result.views.setCell(1, ViewName, QStringLiteral("Studien"));
    result.views.setCell(1, ViewNameEnglish, QStringLiteral("Studies"));
    result.views.setCell(1, ViewDescName, QStringLiteral("Studienbeschreibungen"));
    result.views.setCell(1, ViewDescNameEnglish, QStringLiteral("Study Descriptions"));
    result.views.setCell(1, ViewTable, QStringLiteral("Study"));
    result.views.setCell(1, ViewType, QStringLiteral("1"));
    result.views.setCell(1, ViewCompAnalysis, QStringLiteral("0"));
    return result;
}

DatabaseOptionsResult emptyDatabaseOptions()
{
    DatabaseOptionsResult result;
    result.views.reset(0);
    return result;
}

} // namespace vty::services
