/*
 * These GoogleTest cases cover the ui library: twips, message and input boxes, the wait cursor,
 * run-time errors, languages and file types. Boxes are answered in two ways. A
 * ScriptedMessageService put in force by a ScopedMessageService records what msgBox and inputBox
 * ask and answers from its queue, without a window. A QtMessageService opens a real modal window
 * and blocks, so a zero timer is set first; it fires in the box's own event loop, finds the window
 * through activeModalWidget() and closes it. The service in force, the language of messages, Qt's
 * translations and the override cursor are shared by the whole process, so a test that changes one
 * affects those run after it.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "boxwindows.h"
#include "filetypes.h"
#include "interfacelanguage.h"
#include "language.h"
#include "messagebox.h"
#include "messagelanguage.h"
#include "qtmessageservice.h"
#include "runtimeerror.h"
#include "scriptedmessageservice.h"
#include "twipunits.h"
#include "userclick.h"
#include "waitcursor.h"

using namespace vty::ui;

// A pixel is 15 twips here. Halves go towards minus infinity, not away from zero as qRound() takes
// positive ones, so replacing the conversion with a common rounding function would shift windows
// by a pixel.
TEST(Twips, ShowAtTheNearestPixelAndAHalfAtTheLowerOne)
{
    struct Case {
        double twips;
        int pixels;
    };
    // 7.5 twips are 0.5 pixels and give 0, 22.5 are 1.5 and give 1, 3112.5 are 207.5 and give 207.
    // Below zero the same rule gives the larger magnitude: -7.5 twips are -0.5 pixels and give -1.
    const Case cases[] = {
        {0, 0},           {15, 1},     {7, 0},       {8, 1},         // nearest: 7/15 down, 8/15 up
        {100, 7},         {50, 3},     {1000, 67},   {500, 33},      // 6.67, 3.33, 66.67, 33.33
        {5655, 377},      {6210, 414}, {11745, 783}, {4000, 267},    // designed window sizes
        {7.5, 0},         {22.5, 1},   {3112.5, 207},                // halfway: the lower pixel
        {-100, -7},       {-7.5, -1},  {-20000, -1333},              // left of the origin alike
    };
    for (const Case& c : cases)
        EXPECT_EQ(twipsToPixels(c.twips), c.pixels) << c.twips << " twips";
    // Left, top, width and height are each rounded by themselves. Rounding the edges instead would
    // give another size: the right edge at 1100 twips is pixel 73, and 73 - 7 is 66, not the 67
    // expected here.
    EXPECT_EQ(twipsRect(100, 50, 1000, 3112.5), QRect(7, 3, 67, 207));
    // The fraction is kept: 40 twips are 2.67 pixels, where twipsToPixels() would have to choose a
    // whole number. The way back needs no rounding, as 7 pixels are exactly 105 twips.
    EXPECT_DOUBLE_EQ(fractionalPixels(40), 40.0 / 15);
    EXPECT_DOUBLE_EQ(pixelsToTwips(7), 105);
}

// A style is one number with three independent parts joined by |: the set of buttons, the icon and
// the position of the default button. A part left out means OK alone, no icon and the first
// button.
TEST(MessageBoxStyle, FlagsGiveButtonsIconAndDefault)
{
    struct Case {
        int style;
        Buttons buttons;
        Icon icon;
        // In the order of the buttons, which is what the default button's position counts along.
        QList<MsgBoxResult> answers;
        MsgBoxResult defaultAnswer;
    };
    // The position picks from the answers: vbDefaultButton2 on Yes, No, Cancel is No. A position
    // past the last button falls back to the first, so vbYesNo with vbDefaultButton3 has Yes as
    // its default.
    const Case cases[] = {
        {vbOKOnly, Buttons::OK, Icon::None, {vbOK}, vbOK},
        {vbOKOnly | vbInformation, Buttons::OK, Icon::Information, {vbOK}, vbOK},
        {vbOKCancel | vbExclamation, Buttons::OKCancel, Icon::Exclamation, {vbOK, vbCancel}, vbOK},
        {vbAbortRetryIgnore, Buttons::AbortRetryIgnore, Icon::None, {vbAbort, vbRetry, vbIgnore}, vbAbort},
        {vbAbortRetryIgnore | vbDefaultButton3, Buttons::AbortRetryIgnore, Icon::None, {vbAbort, vbRetry, vbIgnore}, vbIgnore},
        {vbYesNoCancel | vbQuestion | vbDefaultButton2, Buttons::YesNoCancel, Icon::Question, {vbYes, vbNo, vbCancel}, vbNo},
        {vbYesNo | vbQuestion, Buttons::YesNo, Icon::Question, {vbYes, vbNo}, vbYes},
        {vbYesNo | vbDefaultButton3, Buttons::YesNo, Icon::None, {vbYes, vbNo}, vbYes},
        {vbRetryCancel | vbCritical, Buttons::RetryCancel, Icon::Critical, {vbRetry, vbCancel}, vbRetry},
    };
    for (const Case& c : cases) {
        const MessageBoxRequest request = MessageBoxRequest::fromStyle(QStringLiteral("t"), c.style, QStringLiteral("x"));
        EXPECT_EQ(request.buttons, c.buttons) << c.style;
        EXPECT_EQ(request.icon, c.icon) << c.style;
        EXPECT_EQ(request.answers(), c.answers) << c.style;
        EXPECT_EQ(request.defaultAnswer(), c.defaultAnswer) << c.style;
        // The way back through style() must lose nothing. Requests are compared, not numbers, so
        // style() is free to give a different number as long as it describes the same box.
        EXPECT_EQ(MessageBoxRequest::fromStyle(QStringLiteral("t"), request.style(), QStringLiteral("x")), request) << c.style;
    }
}

TEST(MessageBoxStyle, EmptyTitleIsTheApplicationName)
{
    // The title argument is left out here. The expected value is read from the application, so the
    // test holds under whatever name the test program runs.
    EXPECT_EQ(MessageBoxRequest::fromStyle(QStringLiteral("t"), vbOKOnly).title, QCoreApplication::applicationName());
}

TEST(ScriptedMessages, RecordsBoxesAndAnswersFromTheQueue)
{
    // The service is declared before the scope that puts it in force, so it is destroyed after it;
    // the other way round, msgBox() could be left with a service that is gone.
    ScriptedMessageService script;
    ScopedMessageService inForce(script);
    // Answers are used first in, first out: Retry goes to the first box, No to the second.
    script.queueAnswer(vbRetry);
    script.queueAnswer(vbNo);
    EXPECT_EQ(msgBox(QStringLiteral("13\r\nType mismatch"), vbAbortRetryIgnore, QStringLiteral("Fehler")), vbRetry);
    EXPECT_EQ(msgBox(QStringLiteral("Close?"), vbYesNo | vbQuestion, QStringLiteral("Vantry")), vbNo);
    // The queue is empty by now, so the box gets the default answer of its own style: the second
    // of Yes, No, Cancel. A script needs to queue answers only where the default will not do.
    EXPECT_EQ(msgBox(QStringLiteral("unanswered"), vbYesNoCancel | vbDefaultButton2, QStringLiteral("T")), vbNo);
    // The box without a queued answer is recorded like the others. The assertion stops the test
    // before first() and at(1) could read from a list that is too short.
    ASSERT_EQ(script.boxes().size(), 3);
    const MessageBoxRequest& first = script.boxes().first();
    EXPECT_EQ(first.title, QStringLiteral("Fehler"));
    EXPECT_EQ(first.text, QStringLiteral("13\r\nType mismatch"));
    EXPECT_EQ(first.buttons, Buttons::AbortRetryIgnore);
    EXPECT_EQ(first.icon, Icon::None);
    EXPECT_EQ(script.boxes().at(1).icon, Icon::Question);
    EXPECT_EQ(script.pendingAnswers(), 0);
}

TEST(ScriptedMessages, InputBoxesGiveQueuedTextOrEmptyWhenCancelled)
{
    ScriptedMessageService script;
    ScopedMessageService inForce(script);
    script.queueInput(QStringLiteral("Neuer Name"));
    // An empty optional in the queue stands for a cancelled box, which is different from a queued
    // text that happens to be empty.
    script.queueInput(std::nullopt);
    EXPECT_EQ(inputBox(QStringLiteral("Name:"), QStringLiteral("Umbenennen"), QStringLiteral("Alt")), QStringLiteral("Neuer Name"));
    // inputBox() turns the cancelled box into an empty string, so its callers cannot tell the two
    // apart; askText() of the service keeps the difference.
    EXPECT_EQ(inputBox(QStringLiteral("Name:"), QStringLiteral("Umbenennen")), QString());
    ASSERT_EQ(script.inputBoxes().size(), 2);
    EXPECT_EQ(script.inputBoxes().first(), (InputBoxRequest{QStringLiteral("Name:"), QStringLiteral("Umbenennen"), QStringLiteral("Alt")}));
}

TEST(ScriptedMessages, ScopeRestoresThePreviousService)
{
    ScriptedMessageService outer;
    ScopedMessageService outerScope(outer);
    {
        // Scopes nest like a stack: the inner one must end before the outer, which block scope
        // guarantees. While it lasts, the outer service gets no boxes.
        ScriptedMessageService inner;
        ScopedMessageService innerScope(inner);
        msgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.boxes().size(), 1);
    }
    msgBox(QStringLiteral("outer"));
    // One box, not two: the message "inner" did not reach this service, and the one after the
    // block did.
    EXPECT_EQ(outer.boxes().size(), 1);
}

TEST(QtMessages, ClickedButtonGivesItsResult)
{
    QtMessageService service;
    // The timer has to be set before showMessage(), which does not return until the box is
    // answered. Set afterwards, nothing would ever close the box.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Fehler"));
        EXPECT_EQ(box->icon(), Icon::None);
        // The default is Retry, but Ignore is clicked, so the result checked below can come only
        // from the click and not from the default button.
        EXPECT_EQ(box->defaultButton(), box->button(vbRetry));
        box->button(vbIgnore)->click();
    });
    const auto request = MessageBoxRequest::fromStyle(QStringLiteral("x"), vbAbortRetryIgnore | vbDefaultButton2, QStringLiteral("Fehler"));
    EXPECT_EQ(service.showMessage(request), vbIgnore);
}

// Whatever its text, a box stands within the screen's free part, its text
// whole and its buttons where a user clicks them: a text that would make it
// taller than the screen scrolls, as high as the screen leaves room for; a
// shorter one stands whole.
TEST(QtMessages, EveryBoxFitsTheScreenWhateverItsText)
{
    const QString words = QStringLiteral("Einstellungen zu Familie und Geschlechterrollen in der Bevölkerung, ");
    // The division rounds down, so one more copy is taken and the surplus cut off. The sentence
    // has 68 characters: for 2,000 that is 29 + 1 copies, 2,040 characters, cut to 2,000.
    const auto ofLength = [](const QString& piece, qsizetype length) {
        return piece.repeated(static_cast<int>(length / piece.size() + 1)).left(length);
    };
    struct Case {
        const char* what;
        QString text;
        int style;
        bool scrolls;
    };
    // The long texts grow tall in different ways: by wrapping between words, by a single word with
    // no place to break, and by line breaks alone. Each style has an OK button, which the code
    // below clicks.
    const Case cases[] = {
        {"a short sentence", QStringLiteral("Die Datei ist gespeichert."), vbOKOnly, false},
        {"2,000 characters in words", ofLength(words, 2000), vbOKOnly | vbInformation, false},
        {"16,000 characters in words", ofLength(words, 16000), vbOKOnly | vbInformation, true},
        {"one word of 16,000 letters", QString(16000, QLatin1Char('b')), vbOKOnly, true},
        {"400 short lines", QStringLiteral("Zeile\r\n").repeated(400), vbOKCancel | vbExclamation, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QtMessageService service;
        // An ASSERT in the timer's function leaves that function only, so the test itself checks
        // afterwards that the box was really found and looked at.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            // The free part leaves out task bars and the like. It is compared with the frame's
            // geometry, since the box's own geometry would leave out the title bar and borders.
            const QRect screen = box->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << box->frameGeometry().width() << " x " << box->frameGeometry().height() << " at " << box->frameGeometry().y();
            EXPECT_EQ(box->text().scrolls(), c.scrolls);
            EXPECT_TRUE(box->text().isVisible());
            // The text asked for is the whole text even when only a part of it is in view, so
            // scrolling must not shorten it.
            EXPECT_EQ(box->text().text(), c.text);
            // A plain click() would work on a button that lies outside the screen too, and so
            // would not show that a user can reach it.
            vty::test::clickWhereShown(box->button(vbOK));
            if (box->isVisible())
                box->reject(); // never left open
        });
        EXPECT_EQ(service.showMessage(MessageBoxRequest::fromStyle(c.text, c.style, QStringLiteral("Vantry"))), vbOK);
        EXPECT_TRUE(seen);
    }
}

// Escape in a Qt dialog ends in reject(), which is called here directly. The box must turn it into
// vbCancel and not into its default answer, which would be Yes.
TEST(QtMessages, EscapeCancelsWhereTheBoxHasCancel)
{
    QtMessageService service;
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget()))
            box->reject();
    });
    EXPECT_EQ(service.showMessage(MessageBoxRequest::fromStyle(QStringLiteral("x"), vbYesNoCancel, QStringLiteral("T"))), vbCancel);
}

// Once a box or an input box is answered, the control that had the keys has
// them again, in the active window and the active MDI child window, without
// waiting for the desktop to activate anything.
TEST(QtMessages, TheKeysGoBackToTheControlThatHadThem)
{
    QMdiArea frame;
    // No delete is needed: addSubWindow() wraps each edit in a child window that owns it, and the
    // MDI area owns the child windows.
    QLineEdit* edits[2] = {new QLineEdit, new QLineEdit};
    QMdiSubWindow* children[2] = {frame.addSubWindow(edits[0]), frame.addSubWindow(edits[1])};
    frame.resize(600, 400);
    frame.show();
    frame.activateWindow();
    QCoreApplication::processEvents();
    QtMessageService service;
    for (const bool inputBox : {false, true}) {
        // Each pass activates the other child than the pass before it, so a box that gave the keys
        // back to a fixed child would fail.
        for (int child : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (inputBox ? "input box" : "message box") << ", child " << child);
            frame.setActiveSubWindow(children[child]);
            edits[child]->setFocus();
            // Activation and focus changes may wait in the event queue. They must be settled
            // before the box opens, or the box would remember the wrong control; the assertion
            // below makes sure.
            QCoreApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), edits[child]);
            QTimer::singleShot(0, [] {
                // The key goes to the native window's handle, not to a chosen widget, so Qt passes
                // it to the control that has the focus, as with a real key press.
                if (QWidget* box = QApplication::activeModalWidget())
                    QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            });
            if (inputBox)
                service.askText(InputBoxRequest{QStringLiteral("p"), QStringLiteral("T"), QStringLiteral("x")});
            else
                service.showMessage(MessageBoxRequest::fromStyle(QStringLiteral("x"), vbOKOnly, QStringLiteral("T")));
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::activeWindow(), &frame);
            EXPECT_EQ(frame.activeSubWindow(), children[child]);
            EXPECT_EQ(QApplication::focusWidget(), edits[child]);
        }
    }
}

// Guards may nest. The pointer stays an hourglass until the outermost guard ends, and a reset in
// between must not leave the cursors that Qt stacks out of balance.
TEST(WaitCursorGuard, ShowsTheHourglassForItsScopeOnly)
{
    EXPECT_FALSE(MousePointer::isHourglass());
    {
        WaitCursor outer;
        EXPECT_TRUE(MousePointer::isHourglass());
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            WaitCursor inner;
        }
        // The end of the inner guard must not take away the hourglass that the outer one still
        // needs.
        EXPECT_TRUE(MousePointer::isHourglass());
        MousePointer::setDefault(); // an error box resets the pointer midway
        EXPECT_FALSE(MousePointer::isHourglass());
    }
    EXPECT_FALSE(MousePointer::isHourglass());
    // The outer guard ended after the pointer had already been reset. It must take that into
    // account and leave neither a cursor behind nor remove one too many.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(WaitCursorGuard, ShowsTheHourglassOverTheWindowsWhileAnotherServiceAnswersTheBoxes)
{
    // A batch run answers its boxes itself; the pointer stays the windows'.
    ScriptedMessageService batchBoxes;
    const ScopedMessageService scoped(batchBoxes);
    // The scope replaces the service that msgBox() asks, but not the program's own, which still is
    // the one with windows. The wait cursor depends on that difference.
    ASSERT_NE(dynamic_cast<QtMessageService*>(&programMessageService()), nullptr);
    {
        WaitCursor busy;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // Nothing is queued, so the answer is the default of vbYesNo. It comes at once, with no
        // window opened, while the hourglass is showing.
        EXPECT_EQ(msgBox(QStringLiteral("Weiter?"), vbYesNo), vbYes);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(batchBoxes.boxes().size(), 1);
}

TEST(RuntimeErrors, CarryNumberAndStandardDescription)
{
    const RuntimeError error(err::ObjectNotSet);
    EXPECT_EQ(error.number(), 91);
    EXPECT_EQ(error.description(), QStringLiteral("Object variable or With block variable not set"));
    // A description given with the error wins over the standard one for its number, here 5. A
    // number without a text of its own, such as 31999, gets the general description.
    EXPECT_EQ(RuntimeError(5, QStringLiteral("own")).description(), QStringLiteral("own"));
    EXPECT_EQ(standardErrorDescription(31999), QStringLiteral("Application-defined or object-defined error"));
}

// Every run-time error's standard description speaks the language of
// messages, which the program names (its interface language), as the
// database layer's descriptions do: a description asked for, and one an
// error raised without its own takes. Without a language named, English.
TEST(RuntimeErrors, TheStandardDescriptionsSpeakTheLanguageOfMessages)
{
    struct Case {
        int number;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {err::TypeMismatch, "Type mismatch", "Typen unverträglich"},
        {err::ObjectNotSet, "Object variable or With block variable not set",
         "Objektvariable oder With-Blockvariable nicht festgelegt"},
        {28, "Out of stack space", "Nicht genügend Stapelspeicher"},
        {380, "Invalid property value", "Unzulässiger Eigenschaftswert"},
        {481, "Invalid picture", "Ungültiges Bild"},
        {3078, "Application-defined or object-defined error", "Anwendungs- oder objektdefinierter Fehler"},
        {31999, "Application-defined or object-defined error", "Anwendungs- oder objektdefinierter Fehler"},
    };
    // The test starts from the state where no language is named. If an earlier test had left one
    // in force, it stops here, before it changes anything itself.
    ASSERT_EQ(messageLanguage(), Language::English);
    Language asked = Language::German;
    // A function is handed over, not a value, and it is asked again for each description. Changing
    // the variable in the loop is therefore enough to switch the language.
    setMessageLanguage([&asked] { return asked; });
    for (const Language language : {Language::German, Language::English}) {
        asked = language;
        for (const Case& c : cases) {
            // The table holds plain char strings with umlauts, so they must be read as UTF-8; as
            // Latin-1 each umlaut would become two characters.
            const QString expected = QString::fromUtf8(language == Language::German ? c.german : c.english);
            EXPECT_EQ(standardErrorDescription(c.number).toStdString(), expected.toStdString()) << c.number;
            EXPECT_EQ(RuntimeError(c.number).description().toStdString(), expected.toStdString()) << c.number;
            // With the language given as an argument, the result must be the same as the one found
            // through the function set above.
            EXPECT_EQ(standardErrorDescription(c.number, language).toStdString(), expected.toStdString()) << c.number;
        }
    }
    // The function refers to a local variable, so it must be taken out before the test returns.
    // Only EXPECTs stand in between, and these do not leave the test early.
    setMessageLanguage({});
    EXPECT_EQ(standardErrorDescription(err::TypeMismatch), QStringLiteral("Type mismatch"));
}

TEST(QtMessages, TextIsShownAsPlainText)
{
    QtMessageService service;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Read as rich text, the tags would disappear and the two spaces after "Line" would shrink
        // to one. Program messages may hold such brackets, and the user must see them.
        EXPECT_EQ(box->text().shownText(), QStringLiteral("<b>at Line  <unknown></b>"));
        EXPECT_EQ(box->text().lines(), QStringList{QStringLiteral("<b>at Line  <unknown></b>")});
        box->accept();
    });
    service.showMessage(MessageBoxRequest::fromStyle(QStringLiteral("<b>at Line  <unknown></b>"), vbOKOnly, QStringLiteral("T")));
}

TEST(QtMessages, InputBoxGivesTheEnteredTextOrNothing)
{
    QtMessageService service;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<InputBoxWindow*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Achtung"));
        EXPECT_EQ(dialog->entry().text(), QStringLiteral("1"));
        dialog->entry().setText(QStringLiteral("5"));
        dialog->accept();
    });
    // The box starts with the text "1", so getting "5" shows that the entry is read when the box
    // is accepted, not when it is opened.
    EXPECT_EQ(service.askText({QStringLiteral("Start?"), QStringLiteral("Achtung"), QStringLiteral("1")}), QStringLiteral("5"));
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<InputBoxWindow*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    // The entry still holds "1" when the box is rejected, yet no text comes back: cancelling drops
    // what is in the field.
    EXPECT_EQ(service.askText({QStringLiteral("Start?"), QStringLiteral("Achtung"), QStringLiteral("1")}), std::nullopt);
}

TEST(InterfaceLanguage, DatesTakeTheSystemsFormsOnlyWhenItSpeaksTheLanguage)
{
    const struct {
        QLocale::Language language;
        const char* system;
        const char* expected;
    } cases[] = {
        {QLocale::German, "C", "de_DE"},     {QLocale::German, "de_AT", "de_AT"}, {QLocale::German, "en_GB", "de_DE"},
        {QLocale::English, "en_GB", "en_GB"}, {QLocale::English, "de_DE", "en_US"}, {QLocale::English, "C", "en_US"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(interfaceLocale(c.language, QLocale(QString::fromLatin1(c.system))).name(), QString::fromLatin1(c.expected))
            << c.system;
    EXPECT_EQ(qtLanguage(fromUiCode(0)), QLocale::German);
    EXPECT_EQ(qtLanguage(fromUiCode(1)), QLocale::English);
}

// The programs' interface code (0 German, any other English) and the print
// control's dialog code (1 English, 2 German; any other reads as German)
// meet in one language type, and the main program, the analysis window and
// the report program all hand the control the code that type gives.
TEST(InterfaceLanguage, CodesBecomeTheLanguageAndBack)
{
    struct Case {
        int code;
        Language fromUi;
        Language fromDialog;
        qint16 dialogForUi;
    } cases[] = {
        {0, Language::German, Language::German, 2},   {1, Language::English, Language::English, 1},
        {2, Language::English, Language::German, 1},  {-1, Language::English, Language::German, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fromUiCode(c.code), c.fromUi) << c.code;
        EXPECT_EQ(fromDialogCode(c.code), c.fromDialog) << c.code;
        EXPECT_EQ(dialogCode(fromUiCode(c.code)), c.dialogForUi) << c.code;
        // The English text comes first and the German second, the reverse of the order of the
        // interface codes. Swapped arguments would compile without complaint.
        EXPECT_EQ(byUiLanguage(c.code, QStringLiteral("Error"), QStringLiteral("Fehler")),
                  c.fromUi == Language::English ? QStringLiteral("Error") : QStringLiteral("Fehler"))
            << c.code;
    }
    // The round trip starts from the language, since it would not hold from a code: -1 and 2 both
    // become English, which goes back as 1.
    for (Language language : {Language::German, Language::English}) {
        EXPECT_EQ(fromUiCode(uiCode(language)), language);
        EXPECT_EQ(fromDialogCode(dialogCode(language)), language);
    }
    EXPECT_EQ(dialogCode(Language::German), 2);
    EXPECT_EQ(uiCode(Language::English), 1);
    EXPECT_EQ(qtLanguage(Language::German), QLocale::German);
    EXPECT_EQ(qtLanguage(Language::English), QLocale::English);
}

// Qt's own texts come from the translations the set-up installs: the
// standard buttons of a message box and the file dialog speak the interface
// language and switch with it.
TEST(InterfaceLanguage, QtsOwnTextsFollowTheLanguage)
{
    // A new box is opened for each call, because the texts are to be those of the translation in
    // force at that moment. The list is complete on return, as showMessage() waits until the box
    // is rejected.
    const auto buttonTexts = [] {
        QStringList texts;
        QTimer::singleShot(0, [&texts] {
            auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (const auto answer : {vbYes, vbNo, vbCancel})
                texts << box->button(answer)->text();
            box->reject();
        });
        QtMessageService().showMessage(MessageBoxRequest::fromStyle(QStringLiteral("x"), vbYesNoCancel, QStringLiteral("T")));
        return texts;
    };
    const auto lookIn = [] {
        QFileDialog dialog;
        // The desktop's native dialog has no Qt label to read. With Qt's own dialog the label can
        // be found by its object name, without showing the dialog; if it is not found, the
        // comparison fails instead of a null pointer being read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        return label ? label->text() : QString();
    };
    ASSERT_TRUE(useQtTranslations(QLocale::German));
    EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("&Ja"), QStringLiteral("&Nein"), QStringLiteral("&Abbrechen")}));
    EXPECT_EQ(lookIn(), QStringLiteral("Suchen in:"));
    // English comes second to show that a translation already loaded is replaced, and it leaves
    // the process with English texts for whatever runs next.
    ASSERT_TRUE(useQtTranslations(QLocale::English));
    EXPECT_EQ(buttonTexts(), (QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")}));
    EXPECT_EQ(lookIn(), QStringLiteral("Look in:"));
}

// A file's type is the one its name tells; a name that tells none is of
// the unknown type, whatever the file holds.
TEST(FileTypes, TheNameAloneTellsAFilesType)
{
    // Upper and lower case count alike, and .trvx has the same type as .sqlite3. With "-wal" or
    // "-shm" appended the ending is a different one, so these files do not pass for the database
    // they lie beside.
    const std::pair<const char*, const char*> cases[] = {
        {"report.pdf", "application/pdf"},
        {"Sample.sqlite3", "application/vnd.sqlite3"},
        {"S2014.mdb", "application/vnd.ms-access"},
        {"Sample.trvx", "application/vnd.sqlite3"},
        {"S2014-vantry.TRVX", "application/vnd.sqlite3"},
        {"Sample.trvx-wal", "application/octet-stream"},
        {"S2014.mdb-shm", "application/octet-stream"},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(fileTypeByName(QString::fromLatin1(name)).name(), QString::fromLatin1(type)) << name;
}

// The program's option files, which the system's file types do not know,
// are settings files in each language; no other name is.
TEST(FileTypes, TheOptionFilesAreSettingsFiles)
{
    const struct {
        const char* name;
        const char* german;
        const char* english;
    } cases[] = {
        {"Optionen.ini", "Einstellungsdatei", "settings file"},
        {"OPTIONEN.INI", "Einstellungsdatei", "settings file"},
        {"Optionen.ini.pdf", "", ""},
        {"Sample.trvx", "", ""},
        {"ini", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ownFileTypeDescription(QString::fromLatin1(c.name), QLocale(QLocale::German, QLocale::Germany)),
                  QString::fromUtf8(c.german))
            << c.name;
        EXPECT_EQ(ownFileTypeDescription(QString::fromLatin1(c.name), QLocale(QLocale::English, QLocale::UnitedStates)),
                  QString::fromUtf8(c.english))
            << c.name;
    }
}

TEST(QtMessages, AnInputBoxIsWideEnoughForItsWholeTitle)
{
    QtMessageService service;
    // The quick search's titles in both languages, and a long tree-type name.
    for (const QString& title : {QStringLiteral("In Variablen suchen"), QStringLiteral("Find in variables"),
                                 QStringLiteral("Suchen in Studienbeschreibungen und Themenbeschreibungen")}) {
        int shownWidth = 0;
        int needed = 0;
        // The widths are taken while the dialog is open; once askText() has returned, the window
        // can no longer be relied on.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<InputBoxWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shownWidth = dialog->frameGeometry().width();
            needed = titleBarWidth(*dialog, title);
            dialog->reject();
        });
        service.askText({QStringLiteral("Suchtext: "), title, QString()});
        EXPECT_GE(shownWidth, needed) << title.toStdString();
        // Both widths start at 0, and 0 >= 0 would pass. This check fails if the timer's function
        // never got as far as measuring.
        EXPECT_GT(needed, 0);
    }
}

// A message box of a short text is as wide as its title needs too, so that
// the window manager shows the whole title ("Vantry" over "nicht
// umbenannt!"), up to the screen's width.
TEST(QtMessages, AMessageBoxIsWideEnoughForItsWholeTitle)
{
    QtMessageService service;
    // The last title has 2,400 characters, to be wider than the screen, so that the upper limit is
    // tested along with the lower one.
    for (const QString& title : {QStringLiteral("Vantry"), QStringLiteral("Suchen in Studienbeschreibungen und Themenbeschreibungen"),
                                 QStringLiteral("Titel ").repeated(400)}) {
        int shownWidth = 0;
        int needed = 0;
        int screenWidth = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<MessageBoxWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shownWidth = box->frameGeometry().width();
            needed = titleBarWidth(*box, title);
            screenWidth = box->screen()->availableGeometry().width();
            // The answer does not matter in this test; the box is closed only so that
            // showMessage() returns.
            box->reject();
        });
        service.showMessage(MessageBoxRequest::fromStyle(QStringLiteral("nicht umbenannt!"), vbOKOnly, title));
        // A title wider than the screen: the box as wide as the screen, less
        // what a window's frame may take.
        EXPECT_GE(shownWidth, std::min(needed, screenWidth * 9 / 10)) << title.size();
        EXPECT_LE(shownWidth, screenWidth) << title.size();
    }
}
