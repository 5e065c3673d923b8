#pragma once
// Small results made by the engines, as the analysis window gets them:
// a frequency table, a crosstab and a comparison with a few values.
#include "comparisonengine.h"
#include "crosstabengine.h"
#include "frequencyengine.h"

#include <QStringList>

#include <ostream>

namespace fixtures {

using namespace vty::engines;

inline QString S(const char* s) { return QString::fromUtf8(s); }

// 1 "Ja" 3 cases, 2 "Nein" 1, 3 (no label) 2, 9 "k.A." 1 (user-missing).
inline FrequencyTable frequency(bool separateValidCases = true, const char* locale = "de_DE")
{
    FrequencyInput in;
    in.counts = {{Value::number(1), 3}, {Value::number(2), 1}, {Value::number(3), 2}, {Value::number(9), 1}};
    in.labels = {{Value::number(1), S("Ja")}, {Value::number(2), S("Nein")}, {Value::number(9), S("k.A.")}};
    in.missingDefinition = S("9");
    in.options.separateValidCases = separateValidCases;
    in.locale = QLocale(QString::fromLatin1(locale));
    return BuildFrequencyTable(in);
}

// Values 1 .. n, value v with v cases, labelled "Wert v".
inline FrequencyTable manyValues(int n)
{
    FrequencyInput in;
    for (int v = 1; v <= n; ++v) {
        in.counts.push_back({Value::number(v), double(v)});
        in.labels.push_back({Value::number(v), QStringLiteral("Wert %1").arg(v)});
    }
    in.locale = QLocale(QStringLiteral("de_DE"));
    return BuildFrequencyTable(in);
}

// Rows A (1), B (2) × columns x (1), y (2): 30, 10 / 40, 20; with the
// option, a third column m (3) with 5, 15 marked missing.
inline CrosstabResult crosstab(bool withMarkedColumn = false, CrosstabOptions options = {})
{
    auto rec = [](double r, double c, double n) { return CrosstabRecord{Value::number(r), Value::number(c), n}; };
    CrosstabInput in;
    in.rowVariable = S("r");
    in.columnVariable = S("c");
    in.records = {rec(1, 1, 30), rec(1, 2, 10), rec(2, 1, 40), rec(2, 2, 20)};
    in.options = options;
    if (withMarkedColumn) {
        in.records.insert(in.records.begin() + 2, rec(1, 3, 5));
        in.records.push_back(rec(2, 3, 15));
        in.columnMissingDefinition = S("3");
        in.options.includeMissingXTab = true;
    }
    in.rowLabels = {{Value::number(1), S("A")}, {Value::number(2), S("B")}};
    in.columnLabels = {{Value::number(1), S("x")}, {Value::number(2), S("y")}, {Value::number(3), S("m")}};
    in.locale = QLocale(QStringLiteral("de_DE"));
    return BuildCrosstab(in);
}

// Two entries over the values 1 "Ja", 2 "Nein", 5 "Vielleicht", 9 "k.A."
// (user-missing); the first entry lacks 5, the second lacks 1 and 9.
inline ComparisonTable comparison()
{
    auto entry = [](const char* header, std::vector<CountRecord> counts) {
        ComparisonEntry e;
        e.header = S(header);
        e.counts = std::move(counts);
        e.missingDefinition = S("9");
        e.labels = {{Value::number(1), S("Ja")}, {Value::number(2), S("Nein")},
                    {Value::number(5), S("Vielleicht")}, {Value::number(9), S("k.A.")}};
        return e;
    };
    ComparisonOptions options;
    options.headerValAddVar = false;
    ComparisonTable t(QLocale(QStringLiteral("de_DE")), options);
    t.addEntry(entry("Studie 1999", {{Value::number(1), 3}, {Value::number(2), 1}, {Value::number(9), 1}}));
    t.addEntry(entry("Studie 2001", {{Value::number(2), 2}, {Value::number(5), 2}}));
    return t;
}

inline QStringList gridRows(const ResultGrid& g)
{
    QStringList rows;
    for (int r = 0; r < g.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < g.cols(); ++c)
            cells << g.text(r, c);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace fixtures

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '\n' << l.join(u'\n').toStdString(); }
QT_END_NAMESPACE
