#pragma once
// What every report test needs: message boxes answered and recorded, the
// pages of an A4 sheet (no printer is asked), the dialog language and the
// print document reset afterwards, and the fixture codebook.

#include "createreport.h"
#include "document/printdocument.h"
#include "reportfixture.h"
#include "reportparameters.h"
#include "reportprogress.h"

#include "scriptedmessageservice.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

// Test failures show texts as texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace vty::printctl::test {

class ReportTest : public ::testing::Test {
public:
    // The fixture codebook, written once for the test program and only read.
    static const ReportFixture& fixture();
    // Parameters of the dialog's defaults on the fixture codebook.
    static ReportParameters parameters(ReportKind kind, const QString& studies = {},
                                       const QString& table = QStringLiteral("Study"));

protected:
    void SetUp() override;
    void TearDown() override;
    // The texts of the message boxes shown so far.
    QStringList boxTexts() const;

    ui::ScriptedMessageService m_boxes;

private:
    std::unique_ptr<ui::ScopedMessageService> m_scoped;
    std::unique_ptr<PaperPrinter> m_paper;
};

// Progress that counts its polls and reports Escape from the nth poll on.
class EscapeAfter : public ReportProgress {
public:
    explicit EscapeAfter(int polls) : m_polls(polls) {}
    bool escapePressed() override { return ++m_seen >= m_polls; }
    void statusBar(const QString& text) override { bar << text; }
    void statusLabel(const QString& text) override { labels << text; }
    QStringList bar;
    QStringList labels;

private:
    int m_polls;
    int m_seen = 0;
};

} // namespace vty::printctl::test
