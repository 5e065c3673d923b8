/*
 * Makes changed copies of the sample codebook: craftedSample copies the sample's folder, then
 * craft runs SQL on the copy through SQLite itself, without the database layer.
 * catalogueTablesWithoutAColumn supplies SQL that can be passed to either.
 */
#include "craftedsample.h"
#include "cataloguewriter.h"

#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <algorithm>
#include <stdexcept>

namespace vty::test {

namespace {

void copyFolder(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        // QFile::copy makes no folders and does not overwrite, so the subfolder must exist first
        // and the target file must not.
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFile::copy(source, target))
            ADD_FAILURE() << "cannot copy " << source.toStdString();
    }
}

} // namespace

void craft(const QString& databaseFile, const QString& sql)
{
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is a failure instead of a new empty database.
    // ASSERT_EQ leaves only this function; the caller goes on.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(databaseFile).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK)
        << databaseFile.toStdString();
    char* message = nullptr;
    // Runs the statements in turn and stops at the first that fails; those before it keep their
    // effect unless the SQL opened a transaction.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "") << " in " << sql.toStdString();
    sqlite3_free(message);
    sqlite3_close(db);
}

QString craftedSample(const QString& name, const QString& sql)
{
    const QString sample = qEnvironmentVariable("VANTRY_HOME") + QStringLiteral("/sample");
    if (!QFileInfo(sample + QStringLiteral("/Sample.trvx")).isFile()) {
        const std::string message = "no sample codebook in " + sample.toStdString();
        ADD_FAILURE() << message;
        // The exception ends the test here, as ADD_FAILURE alone would let it go on without a
        // codebook.
        throw std::runtime_error(message);
    }
    const QString folder = scratchDir(name);
    copyFolder(sample, folder);
    const QString codebook = folder + QStringLiteral("/Sample.trvx");
    craft(codebook, sql);
    return codebook;
}

std::vector<CutColumn> catalogueTablesWithoutAColumn()
{
    std::vector<CutColumn> cuts;
    for (const auto& [lower, columns] : dao::catalogueColumns().asKeyValueRange()) {
        // Rebuilds the spelling from the lower-case key, whose first 7 letters are the prefix:
        // "msysvtyfields" gives "MSysVty" + "F" + "ields".
        const QString table = QStringLiteral("MSysVty") + lower.mid(7, 1).toUpper() + lower.mid(8);
        for (const QString& column : columns) {
            QStringList kept = columns;
            kept.removeOne(column);
            // For columns a, b, c with b cut, the new table selects a, c. CREATE TABLE AS carries
            // over no keys, defaults or indexes.
            cuts.push_back({table, column,
                            QStringLiteral("CREATE TABLE vty_cut AS SELECT %1 FROM %2; DROP TABLE %2; ALTER TABLE vty_cut RENAME TO %2;")
                                .arg(kept.join(QStringLiteral(", ")), table)});
        }
    }
    // Sorted by name so that the result does not depend on the map's order.
    std::sort(cuts.begin(), cuts.end(), [](const CutColumn& a, const CutColumn& b) { return a.table + a.column < b.table + b.column; });
    return cuts;
}

} // namespace vty::test
