// The page checks are test support: no file that ships (the engine, the
// report and the print control that Folivo13 loads, the programs) holds
// them. Read from the built files, so a link that brings them back into a
// shipped library or program is seen.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// The names of the page checks as every symbol of them spells them.
const char* const kPageChecks[] = {"paintedExtent",      "itemsOutsideTextArea", "textsCutOff",
                                   "linesCutOff",        "textsNotPlacedOnce",   "rowsReadApart",
                                   "frameProblems",      "pagesPrintingNothing"};

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(Shipped, NoShippedFileHoldsThePageChecks)
{
    // The test-support library holds every one of them: the names are read
    // as the built files spell them.
    const QByteArray support = contentsOf(QStringLiteral(VTY_PAGECHECKS_LIB));
    for (const char* name : kPageChecks)
        EXPECT_TRUE(support.contains(name)) << name;

    const QStringList shipped = QStringLiteral(VTY_SHIPPED_FILES).split(QLatin1Char('|'));
    ASSERT_GE(shipped.size(), 8);
    for (const QString& path : shipped) {
        const QByteArray bytes = contentsOf(path);
        ASSERT_FALSE(bytes.isEmpty()) << path.toStdString();
        for (const char* name : kPageChecks)
            EXPECT_FALSE(bytes.contains(name)) << path.toStdString() << " holds " << name;
    }
}

} // namespace
