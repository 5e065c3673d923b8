/*
 * Gives each report test a new print job on an in-memory paper printer with scripted message
 * boxes, and takes these down again afterwards; only the fixture codebook outlives a test.
 */
#include "reporttestsupport.h"

namespace vty::printctl::test {

void ReportTest::SetUp()
{
    m_scoped = std::make_unique<ui::ScopedMessageService>(m_boxes);
    m_paper = std::make_unique<PaperPrinter>(9, 1);
    setCurrentPrinter(m_paper.get());
    setDialogLanguage(1);
    NewPrintJob();
}

void ReportTest::TearDown()
{
    NewPrintJob(); // the document on the paper printer goes first
    // Clears the raw pointer before its target is destroyed.
    setCurrentPrinter(nullptr);
    m_paper.reset();
    setDialogLanguage(0);
    // Goes last, so a box raised during the teardown still reaches m_boxes.
    m_scoped.reset();
}

const ReportFixture& ReportTest::fixture()
{
    // Written on the first call, so later tests share it.
    static const ReportFixture written = writeReportFixture(QStringLiteral("reportfixture"));
    return written;
}

ReportParameters ReportTest::parameters(ReportKind kind, const QString& studies, const QString& table)
{
    ReportParameters p;
    p.databaseFile = fixture().codebook;
    p.kind = kind;
    p.studies = studies;
    p.table = table;
    return p;
}

QStringList ReportTest::boxTexts() const
{
    QStringList texts;
    for (const ui::MessageBoxRequest& box : m_boxes.boxes())
        texts << box.text;
    return texts;
}

} // namespace vty::printctl::test
