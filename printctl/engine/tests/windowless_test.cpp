// The document and pagination need no window: every header of document/
// and pagination/, included as a user of them includes them, brings no
// header of Qt Widgets along, so that report generation and pagination
// compile without it. The owner window belongs to the windows that show the
// document (the preview keeps it, the print runs take it).

// Every header of the two folders as the build found them
// (printctl/engine/CMakeLists.txt), and their names.
#include "windowlessheaders.h"

// Every header of Qt Widgets includes its global header first.
#ifdef QTWIDGETSGLOBAL_H
constexpr bool kWidgetsHeaderIncluded = true;
#else
constexpr bool kWidgetsHeaderIncluded = false;
#endif

#include "testenv.h"

#include <QDir>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(Windowless, TheDocumentAndPaginationHeadersIncludeNoWidgetsHeader)
{
    EXPECT_FALSE(kWidgetsHeaderIncluded) << "a header of document/ or pagination/ includes a Qt Widgets header";
}

// What the folders hold now is what was included: no header left out.
TEST(Windowless, EveryHeaderOfTheDocumentAndPaginationIsIncluded)
{
    QStringList held;
    for (const char* folder : {"document", "pagination"}) {
        const QDir dir(vty::test::testSourceDir() + QStringLiteral("/../") + QLatin1String(folder));
        ASSERT_TRUE(dir.exists()) << dir.path().toStdString();
        for (const QString& header : dir.entryList({QStringLiteral("*.h")}, QDir::Files))
            held << QLatin1String(folder) + QLatin1Char('/') + header;
    }
    QStringList included;
    for (const char* header : kWindowlessHeaders)
        included << QString::fromUtf8(header);
    held.sort();
    included.sort();
    EXPECT_FALSE(held.isEmpty());
    EXPECT_EQ(included.join(QLatin1Char('\n')).toStdString(), held.join(QLatin1Char('\n')).toStdString());
}

} // namespace
