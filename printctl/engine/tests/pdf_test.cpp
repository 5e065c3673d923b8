// The sample document printed to a PDF file: its page count and the texts
// on each page, read back with pdftotext (poppler-utils). The expected pages
// follow from the layout rules (see sampledocument.h): on A4 with a top
// margin of 25 mm and a bottom margin of 15 mm a table starting at the top
// has 297 - 25 - 15 - 7 = 250 mm for rows of 6 mm, so 41 rows a page.

#include "document/printdocument.h"
#include "failingdisk.h"
#include "pdfreading.h"
#include "rendering/pdfexport.h"
#include "sampledocument.h"
#include "testenv.h"

#include <QDir>

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace vty::printctl;

namespace {

// A line of the page that holds all the words, in this order.
bool hasLine(const QString& text, const QStringList& words)
{
    QStringList escaped;
    for (const QString& word : words)
        escaped << QRegularExpression::escape(word);
    return QRegularExpression(escaped.join(QStringLiteral("[^\\n]*"))).match(text).hasMatch();
}

TEST(PdfExport, TheSampleDocumentPrintsTheRulesPages)
{
    const QString pdf = vty::test::scratchDir(QStringLiteral("pdf")) + QStringLiteral("/sample.pdf");
    ASSERT_TRUE(WriteSamplePdf(pdf));
    const QString info = vty::test::programOutput(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595 x 842 pts (A4)"))) << info.toStdString();

    const QString cover = vty::test::pdfPageText(pdf, 1);
    EXPECT_TRUE(cover.contains(QStringLiteral("Print engine sample")));
    EXPECT_TRUE(cover.contains(QStringLiteral("Ampersands & other signs")));
    EXPECT_TRUE(hasLine(cover, {QStringLiteral("Long table"), QStringLiteral("2")})) << cover.toStdString();
    EXPECT_TRUE(hasLine(cover, {QStringLiteral("Wide table"), QStringLiteral("4")})) << cover.toStdString();

    const QString second = vty::test::pdfPageText(pdf, 2);
    EXPECT_TRUE(hasLine(second, {QStringLiteral("No."), QStringLiteral("Item"), QStringLiteral("Value")}));
    EXPECT_TRUE(hasLine(second, {QStringLiteral("1"), QStringLiteral("Row 1 of the long table"), QStringLiteral("12.5")}));
    EXPECT_TRUE(second.contains(QStringLiteral("Row 41 of")));
    EXPECT_FALSE(second.contains(QStringLiteral("Row 42 of")));
    EXPECT_FALSE(second.contains(QStringLiteral("(cont.)")));

    const QString third = vty::test::pdfPageText(pdf, 3);
    EXPECT_TRUE(hasLine(third, {QStringLiteral("Item (cont.)"), QStringLiteral("Value")})) << third.toStdString();
    EXPECT_TRUE(third.contains(QStringLiteral("Row 42 of")));
    EXPECT_TRUE(third.contains(QStringLiteral("Row 70 of")));

    const QString wide = vty::test::pdfPageText(pdf, 4);
    EXPECT_TRUE(hasLine(wide, {QStringLiteral("Column 1"), QStringLiteral("Column 2"), QStringLiteral("Column 5")}));
    EXPECT_TRUE(hasLine(wide, {QStringLiteral("Column 1"), QStringLiteral("Column 2 (cont.)"), QStringLiteral("Column 6"),
                               QStringLiteral("Column 8")}))
        << wide.toStdString();
    EXPECT_TRUE(wide.contains(QStringLiteral("Column 12")));
    EXPECT_FALSE(wide.contains(QStringLiteral("Count"))); // hidden in its block
    EXPECT_TRUE(wide.contains(QStringLiteral("wraps")));

    for (int page = 1; page <= 4; ++page) {
        const QString text = vty::test::pdfPageText(pdf, page);
        EXPECT_TRUE(text.contains(QStringLiteral("Vantry \u2013 print engine sample"))) << page;
        EXPECT_TRUE(text.contains(QStringLiteral("page %1").arg(page))) << page;
    }
}

TEST(PdfExport, PaginatesForTheFileAndKeepsTheDocument)
{
    PaperPrinter paper;
    clsPrint doc(paper);
    BuildSampleDocument(doc);
    const QString pdf = vty::test::scratchDir(QStringLiteral("pdf-twice")) + QStringLiteral("/sample.pdf");
    PageArray first;
    PdfOptions options;
    options.resolution = 600;
    ASSERT_TRUE(WriteDocumentPdf(doc, pdf, options, &first));
    EXPECT_NEAR(first.metrics.PixelsPerMm, 600 / 25.4, 1e-3);
    PageArray second;
    ASSERT_TRUE(WriteDocumentPdf(doc, pdf, options, &second));
    EXPECT_EQ(DumpPages(first), DumpPages(second));
    EXPECT_EQ(first.count(), 4);
}

// The file takes the old one's place only when every page is written: a
// full disk leaves an older file of that name whole and no new file beside
// it.
TEST(PdfExport, AFullDiskLeavesTheOldFileWholeAndNoPartialFile)
{
    const QString folder = vty::test::scratchDir(QStringLiteral("pdf-fulldisk"));
    const QString pdf = folder + QStringLiteral("/sample.pdf");
    PaperPrinter paper;
    clsPrint doc(paper);
    BuildSampleDocument(doc);
    ASSERT_TRUE(WriteDocumentPdf(doc, pdf));
    const QByteArray old = vty::test::readFile(pdf);
    ASSERT_GT(old.size(), 8 * 1024);
    for (const long long bytesLeft : {0LL, 4 * 1024LL, static_cast<long long>(old.size()) - 100}) {
        {
            vty::test::FullDiskForFiles full(bytesLeft);
            EXPECT_FALSE(WriteDocumentPdf(doc, pdf)) << bytesLeft;
        }
        EXPECT_EQ(vty::test::readFile(pdf), old) << bytesLeft;
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("sample.pdf")}) << bytesLeft;
    }
    // A file that cannot be written is refused before anything is drawn.
    EXPECT_FALSE(WriteDocumentPdf(doc, folder + QStringLiteral("/no/such/folder/x.pdf")));
    EXPECT_FALSE(WriteDocumentPdf(doc, folder));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("sample.pdf")});
}

} // namespace
