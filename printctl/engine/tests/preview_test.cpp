// The preview window offscreen, opened through PreviewDoc: paging with the
// toolbar and the keyboard, the goto box and its message, zooming with
// Ctrl+keypad and the scroll bars that follow, dragging the page, closing
// only through its own buttons, a failed pagination that shows "Cancel",
// and printing from the preview, which closes it and writes the PDF file
// chosen in the print dialog.

#include "document/printdocument.h"
#include "hangguard.h"
#include "printfakes.h"
#include "scriptedmessageservice.h"
#include "testenv.h"
#include "windows/animatedlogo.h"
#include "windows/previewwindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

// Fills a document with numbered test pages and drives the modal preview from inside its own event
// loop. Nearly every test registers a callback with whenShown first and only then calls
// PreviewDoc, which does not return while the window is open; the callback makes its checks and
// closes the window or starts printing as its last act. What happened inside comes back through
// captured flags and through message boxes that record instead of asking. The later tests swap in
// their own recorders to catch short-lived states, such as a status line or a logo that exists
// only while a box is up.
struct PreviewSetup {
    FakePrinter printer;
    // Built on printer, so printer must be declared first: members are constructed in this order
    // and destroyed in reverse. The same holds for plainBoxes and the scope that refers to it.
    clsPrint doc{printer};
    RecordingMessageBoxes boxes;
    vty::ui::ScriptedMessageService plainBoxes;
    vty::ui::ScopedMessageService plainScope{plainBoxes};
    DialogLanguageScope language{1};

    // With 0 pages the document stays empty, which is how the failure test makes pagination fail.
    explicit PreviewSetup(qint32 pages) { FillPages(doc, pages); }
};

// Looks a child up by its object name and its type, so renaming a widget breaks the tests at run
// time, not at compile time. A missing child is reported under its name but still returned as
// null, and callers use the result at once, so the window must already be built.
template <typename T> T* part(QWidget* window, const char* name)
{
    T* widget = window->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QString status(QWidget* preview) { return part<QLineEdit>(preview, "txtStatus")->text(); }
bool enabled(QWidget* preview, const char* action) { return part<QAction>(preview, action)->isEnabled(); }

// Sends the key to whichever widget has the focus, as a real keyboard would, and to the window
// itself only when nothing is focused. The paging keys are thereby tested through the focused
// control and not just on the window.
void key(QWidget* preview, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : preview;
    QTest::keyClick(target, key, modifiers);
}

TEST(PreviewWindow, PagesWithToolbarAndKeys)
{
    PreviewSetup setup(12);
    // The checks sit in a callback, so a callback that never ran would leave the test green. This
    // flag turns that case into a failure.
    bool checked = false;
    whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Print Preview"));
        EXPECT_EQ(status(preview), QStringLiteral("1 / 12"));
        EXPECT_FALSE(enabled(preview, "first"));
        EXPECT_FALSE(enabled(preview, "previous"));
        EXPECT_TRUE(enabled(preview, "next"));
        part<QAction>(preview, "next")->trigger();
        EXPECT_EQ(status(preview), QStringLiteral("2 / 12"));
        key(preview, Qt::Key_PageDown);
        EXPECT_EQ(status(preview), QStringLiteral("3 / 12"));
        // With Ctrl the same key jumps to the end: from page 3 straight to 12, not to 4.
        key(preview, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(status(preview), QStringLiteral("12 / 12"));
        EXPECT_FALSE(enabled(preview, "last"));
        key(preview, Qt::Key_PageDown); // nowhere to go
        EXPECT_EQ(status(preview), QStringLiteral("12 / 12"));
        key(preview, Qt::Key_PageUp);
        EXPECT_EQ(status(preview), QStringLiteral("11 / 12"));
        key(preview, Qt::Key_PageUp, Qt::ControlModifier);
        EXPECT_EQ(status(preview), QStringLiteral("1 / 12"));

        // The goto box gets its keys directly, because Return has to arrive there whatever holds
        // the focus.
        auto* box = part<QLineEdit>(preview, "txtGoto");
        box->setFocus();
        box->setText(QStringLiteral("7"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(status(preview), QStringLiteral("7 / 12"));
        EXPECT_TRUE(setup.boxes.boxes.isEmpty());
        box->setText(QStringLiteral("abc"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(status(preview), QStringLiteral("7 / 12"));
        // Comparing the whole list also proves that the bad entry raised one box and not several.
        // The status above stays at page 7, so a refused entry does not move the page.
        EXPECT_EQ(setup.boxes.texts(), QStringList(QStringLiteral("Enter number between 1 and 12.")));

        preview->close(); // Alt+F4, the window manager
        // The window has to refuse a close request that does not come from its own button; if it
        // gave way here, the remaining steps would work on a closed preview.
        EXPECT_TRUE(preview->isVisible());
        checked = true;
        // Escape on the button ends the modal loop, so it has to come last: only then does
        // PreviewDoc below return.
        QTest::keyClick(part<QPushButton>(preview, "cmdClose"), Qt::Key_Escape);
    });
    EXPECT_TRUE(PreviewDoc(setup.doc, nullptr));
    EXPECT_TRUE(checked);
}

TEST(PreviewWindow, OnePageLeavesNothingToPageTo)
{
    PreviewSetup setup(1);
    whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
        for (const char* action : {"first", "previous", "next", "last"})
            EXPECT_FALSE(enabled(preview, action)) << action;
        auto* box = part<QLineEdit>(preview, "txtGoto");
        box->setText(QStringLiteral("9"));
        // 9 lies outside 1 to 1, so with several pages the same kind of entry would bring the
        // range message.
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(setup.boxes.boxes.isEmpty()); // a single page: no message
        part<QPushButton>(preview, "cmdClose")->click();
    });
    EXPECT_TRUE(PreviewDoc(setup.doc, nullptr));
}

TEST(PreviewWindow, ZoomScrollAndDrag)
{
    PreviewSetup setup(2);
    whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
        auto* zoom = part<QComboBox>(preview, "cboZoom");
        auto* page = part<QWidget>(preview, "picPage");
        auto* across = part<QScrollBar>(preview, "HS");
        auto* down = part<QScrollBar>(preview, "VS");
        auto* viewport = part<QWidget>(preview, "picContainer");
        EXPECT_EQ(zoom->currentText(), QStringLiteral("whole page"));
        EXPECT_FALSE(down->isEnabled()); // the whole page fits

        zoom->setFocus();
        // The digit picks a list entry and is not a percentage itself: 4 lands on entry 3 (40%), 6
        // further down on entry 5 (50%).
        QTest::keyClick(zoom, Qt::Key_4, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("40%"));
        // Converts millimetres to pixels at the screen's own resolution, 25.4 mm to the inch. At
        // 96 dpi that is about 3.78 pixels per mm, so a 210 mm wide page at 40% is 84 mm or 317
        // pixels wide.
        const double pxPerMm = preview->logicalDpiX() / 25.4;
        EXPECT_EQ(page->width(), static_cast<int>(std::lround(0.4 * 210 * pxPerMm)));

        // Starts from a distant entry, so that the 50% below can only come from the key.
        zoom->setCurrentIndex(35); // 200%
        QTest::keyClick(zoom, Qt::Key_6, Qt::ControlModifier | Qt::KeypadModifier);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("50%"));
        zoom->setCurrentIndex(35);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex.
        // Sending it by hand stands in for that choice, and the checks on bars and position below
        // rely on the new zoom being applied.
        emit zoom->activated(35);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("200%"));
        ASSERT_TRUE(down->isEnabled());
        ASSERT_TRUE(across->isEnabled());
        // The bars run from 0 to 100, so 50 is the middle and goes with a centred page.
        EXPECT_EQ(down->value(), 50);
        // Centred: the page's middle at the viewport's middle.
        EXPECT_NEAR(page->y() + page->height() / 2.0, viewport->height() / 2.0, 2);

        // A combo box would normally take the arrow key to change its entry, so both the bar and
        // the zoom text are checked. A plain arrow moves the bar by 4 (50 to 54), one with Ctrl by
        // 1 (54 to 53).
        QTest::keyClick(zoom, Qt::Key_Down); // moves the page, keeps the entry
        EXPECT_EQ(down->value(), 54);
        EXPECT_EQ(zoom->currentText(), QStringLiteral("200%"));
        QTest::keyClick(zoom, Qt::Key_Up, Qt::ControlModifier);
        EXPECT_EQ(down->value(), 53);
        QTest::keyClick(zoom, Qt::Key_Home);
        EXPECT_EQ(down->value(), 0);
        EXPECT_NEAR(page->y(), viewport->height() / 2.0, 2); // top edge at the middle

        // Drag the page up and left by 100 pixels: the bars follow.
        const int startH = across->value();
        // Home has just put the page's top edge at the middle of the viewport, so a grip 10 pixels
        // below that edge lies in the visible part.
        const QPoint grip(page->width() / 2, 10);
        // Taken before the drag, because the page itself moves: mapping the same local point
        // afterwards would give another screen position. The release event therefore counts from
        // this value.
        const QPoint globalGrip = page->mapToGlobal(grip);
        QMouseEvent press(QEvent::MouseButtonPress, grip, globalGrip, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &press);
        EXPECT_EQ(page->cursor().shape(), Qt::SizeAllCursor);
        const QPoint moved = grip - QPoint(100, 100);
        // A move event names no button as its cause and lists the left one as held; the release
        // below is the other way round. The page has not moved yet when this event is built, so
        // mapping the grip still gives the starting point.
        QMouseEvent move(QEvent::MouseMove, moved, page->mapToGlobal(grip) - QPoint(100, 100), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(page, &move);
        QMouseEvent release(QEvent::MouseButtonRelease, moved, globalGrip - QPoint(100, 100), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(page, &release);
        // Pulling the page left and up uncovers more of its right and lower side, so both bars
        // rise. The vertical one started at 0 after Home, the horizontal one at startH.
        EXPECT_GT(across->value(), startH);
        EXPECT_GT(down->value(), 0);
        EXPECT_EQ(page->cursor().shape(), Qt::OpenHandCursor);
        part<QPushButton>(preview, "cmdClose")->click();
    });
    EXPECT_TRUE(PreviewDoc(setup.doc, nullptr));
}

TEST(PreviewWindow, AFailedPaginationShowsCancelAndNoPreview)
{
    PreviewSetup setup(0); // nothing queued
    // No whenShown is registered here: no window opens that would have to be closed, and false
    // tells the caller that there was no preview.
    EXPECT_FALSE(PreviewDoc(setup.doc, nullptr)); // returns at once: nothing modal
    // Both texts arrive through the message service and not through the engine's own boxes. The
    // count is asserted because the lines below index into the list.
    ASSERT_EQ(setup.plainBoxes.boxes().size(), 2);
    EXPECT_TRUE(setup.plainBoxes.boxes()[0].text.startsWith(QStringLiteral("18!")));
    EXPECT_EQ(setup.plainBoxes.boxes()[1].text, QStringLiteral("Cancel"));
}

TEST(PreviewWindow, GermanTexts)
{
    PreviewSetup setup(1);
    // Declared after setup, so language 2 replaces the 1 chosen there, and it is gone again before
    // setup is destroyed.
    DialogLanguageScope german(2);
    whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
        EXPECT_EQ(preview->windowTitle(), QStringLiteral("Druckvorschau"));
        EXPECT_EQ(part<QPushButton>(preview, "cmdClose")->text(), QStringLiteral("Schließen"));
        EXPECT_EQ(part<QComboBox>(preview, "cboZoom")->currentText(), QStringLiteral("Ganze Seite"));
        key(preview, Qt::Key_I, Qt::ControlModifier);
        ASSERT_EQ(setup.boxes.boxes.size(), 1);
        EXPECT_EQ(setup.boxes.boxes[0].Title, QStringLiteral("Information"));
        EXPECT_TRUE(setup.boxes.boxes[0].Text.contains(QStringLiteral("Ausrichtung:  Hochformat")));
        part<QPushButton>(preview, "cmdClose")->click();
    });
    EXPECT_TRUE(PreviewDoc(setup.doc, nullptr));
}

TEST(PreviewWindow, PrintingFromThePreviewClosesItAndPrints)
{
    PreviewSetup setup(3);
    const QString pdf = vty::test::scratchDir(QStringLiteral("previewprint")) + QStringLiteral("/preview.pdf");
    // A file left over from an earlier run would let the check at the end pass without any
    // printing.
    QFile::remove(pdf);
    QWidget owner;
    owner.setObjectName(QStringLiteral("owner"));
    owner.show();
    // Starts as false and is set only inside the print dialog's callback, so the test also fails
    // if that dialog never appears.
    bool ownerDisabledWhilePrinting = false;
    whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
        // The inner callback has to be registered before Ctrl+P is sent, since the print dialog is
        // modal too and would otherwise wait with nobody to operate it.
        whenShown(QStringLiteral("frmPrint"), [&](QWidget* dialog) {
            EXPECT_FALSE(preview->isVisible());
            // The preview is already hidden at this point, yet the owner has to stay locked until
            // printing is over; it is checked as usable again after PreviewDoc returns.
            ownerDisabledWhilePrinting = !owner.isEnabled();
            auto* printers = part<QComboBox>(dialog, "cboPrinters");
            printers->setCurrentIndex(printers->count() - 1); // the PDF file
            part<QLineEdit>(dialog, "txtFileName")->setText(pdf);
            part<QPushButton>(dialog, "cmdPrint")->click();
        });
        key(preview, Qt::Key_P, Qt::ControlModifier);
    });
    EXPECT_TRUE(PreviewDoc(setup.doc, &owner));
    EXPECT_TRUE(ownerDisabledWhilePrinting);
    EXPECT_TRUE(owner.isEnabled());
    // Looks through all top-level windows, because the pointer from the callback may no longer be
    // valid once PreviewDoc has returned.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->objectName() == QLatin1String("frmPreview") && window->isVisible());
    QProcess info;
    // Reads the result with the external tool pdfinfo, which has to be installed where the tests
    // run. The page count must match the 3 pages queued above.
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(vty::test::finishes(info));
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))));
}

// The plain boxes, noting for each whether the pagination status line is
// open then and what it says.
class StatusWatchingBoxes final : public vty::ui::MessageService {
public:
    struct Seen {
        QString text;
        bool statusOpen = false;
        QString status;
    };
    QList<Seen> seen;

    // Takes the snapshot during the call, the only moment at which the status line can be caught
    // beside the box. It then gives the request's default answer, so pagination carries on without
    // a user.
    vty::ui::MsgBoxResult showMessage(const vty::ui::MessageBoxRequest& request) override
    {
        Seen box;
        box.text = request.text;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // A closed window can still be in the list of top-level widgets, so the name alone is
            // not enough; it must be visible as well.
            if (window->objectName() != QLatin1String("frmPaginateStatus") || !window->isVisible())
                continue;
            box.statusOpen = true;
            if (const auto* label = window->findChild<QLabel*>(QStringLiteral("lblStatus")))
                box.status = label->text();
        }
        seen << box;
        return request.defaultAnswer();
    }
    std::optional<QString> askText(const vty::ui::InputBoxRequest&) override { return std::nullopt; }
};

bool statusLineOpen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QLatin1String("frmPaginateStatus") && window->isVisible())
            return true;
    return false;
}

// Three pages, the last with a table whose columns give way: every
// pagination of it ends with the message of the narrowed columns, which the
// boxes see while the status line is open or not.
void addNarrowedTable(clsPrint& doc)
{
    // Cells are counted from 1 here, unlike Qt's containers.
    CellArray cells(3, 2);
    cells(1, 1) = QStringLiteral("c1");
    cells(2, 1) = QStringLiteral("c2");
    cells(3, 1) = QStringLiteral("c3");
    clsTableAttributes& table = doc.Tables.Add(cells);
    table.SupportsColumnBreaks = true;
    // The 500 is the width that cannot be kept, which is what provokes the message.
    for (const float width : {50.0f, 50.0f, 500.0f, 0.0f})
        table.Columns.Add(width);
}

// The page number in this text depends on the setup: the table is added after three filled pages,
// so both tests that expect it need PreviewSetup setup(3).
const QString kNarrowed = QStringLiteral("Error: Column width reduced on page 3");

// The preview paginates with the status line ("Page n") when its caller asks
// for it, and keeps that wish as the document's flag; the status line is
// closed before the preview shows.
TEST(PreviewWindow, TheStatusLineShowsWhilePaginatingWhenTheCallerAsks)
{
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        PreviewSetup setup(3);
        addNarrowedTable(setup.doc);
        StatusWatchingBoxes boxes;
        // Put on top of the scope inside setup, so the messages reach this recorder. It is
        // declared after boxes and so released before them.
        const vty::ui::ScopedMessageService scope(boxes);
        // Starts as true so that the EXPECT_FALSE below fails if the preview never showed.
        bool openWithPreview = true;
        whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
            openWithPreview = statusLineOpen();
            part<QPushButton>(preview, "cmdClose")->click();
        });
        EXPECT_TRUE(PreviewDoc(setup.doc, nullptr, asked));
        EXPECT_EQ(setup.doc.ViewPaginateStatus(), asked);
        // One message means one pagination: opening the preview must not paginate twice.
        ASSERT_EQ(boxes.seen.size(), 1);
        EXPECT_EQ(boxes.seen[0].text, kNarrowed);
        EXPECT_EQ(boxes.seen[0].statusOpen, asked);
        // The message comes while page 3 is in work, so the label has got that far. Without a
        // status line the recorded text stays empty.
        EXPECT_EQ(boxes.seen[0].status, asked ? QStringLiteral("Page 3") : QString());
        EXPECT_FALSE(openWithPreview);
        EXPECT_FALSE(statusLineOpen());
    }
}

// Printing clears the flag: printed from a preview with the status line,
// the print run paginates without it.
TEST(PreviewWindow, PrintingFromAPreviewWithTheStatusLinePaginatesWithoutIt)
{
    PreviewSetup setup(3);
    addNarrowedTable(setup.doc);
    StatusWatchingBoxes boxes;
    const vty::ui::ScopedMessageService scope(boxes);
    const QString pdf = vty::test::scratchDir(QStringLiteral("previewstatus")) + QStringLiteral("/status.pdf");
    QFile::remove(pdf);
    whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
        whenShown(QStringLiteral("frmPrint"), [&](QWidget* dialog) {
            auto* printers = part<QComboBox>(dialog, "cboPrinters");
            printers->setCurrentIndex(printers->count() - 1); // the PDF file
            part<QLineEdit>(dialog, "txtFileName")->setText(pdf);
            part<QPushButton>(dialog, "cmdPrint")->click();
        });
        key(preview, Qt::Key_P, Qt::ControlModifier);
    });
    EXPECT_TRUE(PreviewDoc(setup.doc, nullptr, true));
    EXPECT_FALSE(setup.doc.ViewPaginateStatus());
    // Two messages for two paginations, first the preview's and then the print run's; their order
    // is what the indexes below rely on.
    ASSERT_EQ(boxes.seen.size(), 2);
    EXPECT_EQ(boxes.seen[0].text, kNarrowed);
    EXPECT_TRUE(boxes.seen[0].statusOpen); // the preview's pagination
    EXPECT_EQ(boxes.seen[1].text, kNarrowed);
    EXPECT_FALSE(boxes.seen[1].statusOpen); // the print run's
    EXPECT_TRUE(QFile::exists(pdf));
}

// The engine's boxes, noting whether the animated logo runs while one is open.
class LogoWatchingBoxes final : public clsInteraction {
public:
    // Installs itself as the engine's message box for its lifetime, so it has to be created before
    // PreviewDoc runs. The destructor leaves no instance installed instead of putting an earlier
    // one back.
    LogoWatchingBoxes() { setMessageBoxInstance(this); }
    ~LogoWatchingBoxes() override { setMessageBoxInstance(nullptr); }
    QList<bool> logoRunning;
    qint32 ShowMsgBox(const MsgBoxEx&) override
    {
        // Returns without opening anything, so the logo has to be up already when the box is
        // requested.
        logoRunning << (AnimatedLogoWindow() != nullptr);
        return 1;
    }
};

TEST(PreviewWindow, TheInformationBoxAtFortyPercentBringsTheLogo)
{
    PreviewSetup setup(1);
    LogoWatchingBoxes boxes;
    whenShown(QStringLiteral("frmPreview"), [&](QWidget* preview) {
        auto* zoom = part<QComboBox>(preview, "cboZoom");
        auto* info = part<QAction>(preview, "info");
        // The neighbours 35% and 45% show that the logo depends on exactly 40% and not on a limit.
        // Each pass adds one value to logoRunning, in this order.
        for (const int entry : {3, 4, 2, 37}) { // 40%, 45%, 35%, whole page
            zoom->setCurrentIndex(entry);
            info->trigger();
            EXPECT_EQ(AnimatedLogoWindow(), nullptr) << entry; // gone once the box is closed
        }
        part<QPushButton>(preview, "cmdClose")->click();
    });
    EXPECT_TRUE(PreviewDoc(setup.doc, nullptr));
    EXPECT_EQ(boxes.logoRunning, (QList<bool>{true, false, false, false}));
}

} // namespace
