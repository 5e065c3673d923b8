#pragma once
// Stand-ins for print runs and the engine's windows in tests: a print
// device that records its job steps and the page numbers it prints, run
// events that record messages and can cancel at a page, a message-box
// object that records boxes and answers at once, and a helper that acts on
// a modal window once it shows.

#include "enginefakes.h"
#include "rendering/printjob.h"
#include "whenshown.h"
#include "windows/msgboxex.h"

#include <QWidget>
#include <functional>

namespace vty::printctl::test {

// Fills a document with ‹pages› pages, each holding one label, under the
// repeated label "P&[Page]" (so each printed page draws "P" and its number).
void FillPages(clsPrint& document, qint32 pages);

// Logs "copies n", "begin", "new", "end", "abort", "finish" and "Pn" for
// every page drawn.
class RecordingPrintDevice final : public PrintDevice {
public:
    RecordingPrintDevice();

    FakePrinter printer;
    QStringList log;
    bool makesCopies = true;
    bool refuseBegin = false;
    int failingNewPage = 0; // the n-th new page fails (0: none)
    int throwingNewPage = 0; // the n-th new page throws run-time error 482

    QString deviceName() const override { return QStringLiteral("Recorder"); }
    PrinterBackend& pageSetup() override { return printer; }
    DeviceMetrics metrics() const override { return {}; }
    bool setCopies(qint32 copies) override;
    bool beginJob() override;
    DrawTarget& target() override { return m_target; }
    bool newPage() override;
    bool endJob() override;
    void abortJob() override;
    bool finishRun() override;

private:
    class PageTarget final : public RecordingTarget {
    public:
        explicit PageTarget(QStringList& log) : m_log(log) {}
        void drawText(const QString& text, const QRect& pixels, qint32 format) override;

    private:
        QStringList& m_log;
    };
    PageTarget m_target{log};
    int m_newPages = 0;
};

class RecordingJobEvents final : public PrintJobEvents {
public:
    CollectingEvents pagination;
    QStringList messages; // "attention|text|icon", "plain|text|title|critical"
    QStringList progress; // "3 / 10"
    int passes = 0;
    // Called before each page is printed (the n-th page of the run, 1-based).
    std::function<void(int)> beforePage;

    PaginationEvents* paginationEvents() override { return &pagination; }
    void passStarted(const QString&) override { ++passes; }
    void pagePrinting(qint32 page, qint32 pageCount) override;
    void attention(const QString& text, qint32 icon) override;
    void plainMessage(const QString& text, const QString& title, bool critical) override;

private:
    int m_pages = 0;
};

// Records every engine message box and answers with ‹answer›; in force for
// its lifetime.
class RecordingMessageBoxes final : public clsInteraction {
public:
    RecordingMessageBoxes();
    ~RecordingMessageBoxes() override;
    QList<MsgBoxEx> boxes;
    qint32 answer = 1;
    qint32 ShowMsgBox(const MsgBoxEx& box) override
    {
        boxes << box;
        return answer;
    }
    QStringList texts() const;
};

using vty::test::whenShown;

// The language of the engine's windows for one scope.
class DialogLanguageScope {
public:
    explicit DialogLanguageScope(qint32 language);
    ~DialogLanguageScope();

private:
    qint32 m_previous;
};

} // namespace vty::printctl::test
