// The stored queries of a real Jet file, carried over by the conversion and
// run through the database layer: Jet's functions (CCur, Year, ...), its
// constants (Yes, No), #dates#, DISTINCTROW, TOP and UNION of "text"
// columns run; a parameter query, and one that names a control of an
// Access form, ask for their parameters as Jet does without values.
#include "dao.h"
#include "jetimporter.h"

#include "qstringprint.h"
#include "testenv.h"

#include <gtest/gtest.h>
#include <map>

using namespace vty::jet;
using namespace vty::dao;

namespace {

int errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const DaoError& e) {
        return e.number();
    }
    return 0;
}

} // namespace

TEST(StoredQueries, TheQueriesOfAJetFileRunAsInJet)
{
    const QString target = vty::test::scratchDir(QStringLiteral("stored")) + QStringLiteral("/nwind.trvx");
    SilentProgress silent;
    JetImporter().convert(vty::test::fixture(QStringLiteral("jet/nwind.mdb")), target, silent);
    auto db = DBEngine::instance().openDatabase(target, false, true);
    const auto count = [&db](const QString& sql) { return db->openRecordset(sql, dbOpenSnapshot)->value(0).toInt(); };

    // What Jet gives for them, counted here by plain statements over the tables.
    const std::map<QString, int> rows = {
        {QStringLiteral("Alphabetical List of Products"), count(QStringLiteral("SELECT Count(*) FROM Products WHERE Discontinued = 0"))},
        {QStringLiteral("Current Product List"), count(QStringLiteral("SELECT Count(*) FROM Products WHERE Discontinued = 0"))},
        {QStringLiteral("Products by Category"), count(QStringLiteral("SELECT Count(*) FROM Products WHERE Discontinued = 0"))},
        {QStringLiteral("Order Details Extended"), count(QStringLiteral("SELECT Count(*) FROM [Order Details]"))},
        {QStringLiteral("Order Subtotals"), count(QStringLiteral("SELECT Count(*) FROM (SELECT DISTINCT OrderID FROM [Order Details])"))},
        {QStringLiteral("Customers and Suppliers by City"),
         count(QStringLiteral("SELECT Count(*) FROM (SELECT City, CompanyName, ContactName FROM Customers UNION ALL "
                              "SELECT City, CompanyName, ContactName FROM Suppliers)"))},
        {QStringLiteral("Quarterly Orders"),
         count(QStringLiteral("SELECT Count(*) FROM Orders WHERE OrderDate >= '1995-01-01' AND OrderDate < '1995-12-31 00:00:01'"))},
        {QStringLiteral("Ten Most Expensive Products"), 10},
        {QStringLiteral("Products Above Average Price"),
         count(QStringLiteral("SELECT Count(*) FROM Products WHERE UnitPrice > (SELECT Avg(UnitPrice) FROM Products)"))},
    };
    const std::map<QString, int> errors = {
        {QStringLiteral("Employee Sales by Country"), err::TooFewParameters}, // PARAMETERS without values
        {QStringLiteral("Invoices Filter"), err::TooFewParameters},           // [Forms]![Orders]![OrderID]
    };
    // Crosstab queries (TRANSFORM ... PIVOT) and Format() are not understood.
    const QStringList notUnderstood = {QStringLiteral("Quarterly Orders by Product"), QStringLiteral("Sales by Year")};

    int run = 0;
    for (int i = 0; i < db->queryDefs().count(); ++i) {
        const QString name = db->queryDefs().item(i)->name();
        const QString sql = QStringLiteral("SELECT Count(*) FROM [%1]").arg(name);
        if (notUnderstood.contains(name)) {
            EXPECT_NE(errorOf([&] { count(sql); }), 0) << name.toStdString();
            continue;
        }
        if (const auto e = errors.find(name); e != errors.end()) {
            EXPECT_EQ(errorOf([&] { count(sql); }), e->second) << name.toStdString();
            continue;
        }
        int n = -1;
        EXPECT_EQ(errorOf([&] { n = count(sql); }), 0) << name.toStdString();
        if (const auto r = rows.find(name); r != rows.end()) {
            EXPECT_EQ(n, r->second) << name.toStdString();
        }
        ++run;
    }
    EXPECT_EQ(run, 18);
}
