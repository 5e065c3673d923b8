#include "jetimporter.h"

#include "testenv.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace vty::jet;

TEST(JetImporter, Probe)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("probe"));
    SilentProgress silent;
    JetImporter importer;
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        const QString source = QStringLiteral(VTY_JET_FIXTURES "/") + QLatin1String(name);
        const QString target = dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".sqlite");
        try {
            const ConversionReport report = importer.convert(source, target, silent);
            qInfo("%s: %d tables %lld rows queries %s dropped %s", name, report.tables,
                  static_cast<long long>(report.rows), qPrintable(report.queries.join(QLatin1Char(','))),
                  qPrintable(report.droppedQueries.join(QLatin1Char('|'))));
        } catch (const JetError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}
