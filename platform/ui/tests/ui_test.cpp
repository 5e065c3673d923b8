#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "messagebox.h"
#include "qtmessageservice.h"
#include "runtimeerror.h"
#include "scriptedmessageservice.h"
#include "waitcursor.h"

using namespace vty::ui;

TEST(MessageBoxStyle, FlagsGiveButtonsIconAndDefault)
{
    struct Case {
        int style;
        Buttons buttons;
        Icon icon;
        QList<MsgBoxResult> answers;
        MsgBoxResult defaultAnswer;
    };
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
        EXPECT_EQ(MessageBoxRequest::fromStyle(QStringLiteral("t"), request.style(), QStringLiteral("x")), request) << c.style;
    }
}

TEST(MessageBoxStyle, EmptyTitleIsTheApplicationName)
{
    EXPECT_EQ(MessageBoxRequest::fromStyle(QStringLiteral("t"), vbOKOnly).title, QCoreApplication::applicationName());
}

TEST(ScriptedMessages, RecordsBoxesAndAnswersFromTheQueue)
{
    ScriptedMessageService script;
    ScopedMessageService inForce(script);
    script.queueAnswer(vbRetry);
    script.queueAnswer(vbNo);
    EXPECT_EQ(msgBox(QStringLiteral("13\r\nType mismatch"), vbAbortRetryIgnore, QStringLiteral("Fehler")), vbRetry);
    EXPECT_EQ(msgBox(QStringLiteral("Close?"), vbYesNo | vbQuestion, QStringLiteral("Vantry")), vbNo);
    EXPECT_EQ(msgBox(QStringLiteral("unanswered"), vbYesNoCancel | vbDefaultButton2, QStringLiteral("T")), vbNo);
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
    script.queueInput(std::nullopt);
    EXPECT_EQ(inputBox(QStringLiteral("Name:"), QStringLiteral("Umbenennen"), QStringLiteral("Alt")), QStringLiteral("Neuer Name"));
    EXPECT_EQ(inputBox(QStringLiteral("Name:"), QStringLiteral("Umbenennen")), QString());
    ASSERT_EQ(script.inputBoxes().size(), 2);
    EXPECT_EQ(script.inputBoxes().first(), (InputBoxRequest{QStringLiteral("Name:"), QStringLiteral("Umbenennen"), QStringLiteral("Alt")}));
}

TEST(ScriptedMessages, ScopeRestoresThePreviousService)
{
    ScriptedMessageService outer;
    ScopedMessageService outerScope(outer);
    {
        ScriptedMessageService inner;
        ScopedMessageService innerScope(inner);
        msgBox(QStringLiteral("inner"));
        EXPECT_EQ(inner.boxes().size(), 1);
    }
    msgBox(QStringLiteral("outer"));
    EXPECT_EQ(outer.boxes().size(), 1);
}

TEST(QtMessages, ClickedButtonGivesItsResult)
{
    QtMessageService service;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Fehler"));
        EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Retry));
        box->button(QMessageBox::Ignore)->click();
    });
    const auto request = MessageBoxRequest::fromStyle(QStringLiteral("x"), vbAbortRetryIgnore | vbDefaultButton2, QStringLiteral("Fehler"));
    EXPECT_EQ(service.showMessage(request), vbIgnore);
}

TEST(QtMessages, EscapeCancelsWhereTheBoxHasCancel)
{
    QtMessageService service;
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->reject();
    });
    EXPECT_EQ(service.showMessage(MessageBoxRequest::fromStyle(QStringLiteral("x"), vbYesNoCancel, QStringLiteral("T"))), vbCancel);
}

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
        EXPECT_TRUE(MousePointer::isHourglass());
        MousePointer::setDefault(); // an error box resets the pointer midway
        EXPECT_FALSE(MousePointer::isHourglass());
    }
    EXPECT_FALSE(MousePointer::isHourglass());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(RuntimeErrors, CarryNumberAndStandardDescription)
{
    const RuntimeError error(err::ObjectNotSet);
    EXPECT_EQ(error.number(), 91);
    EXPECT_EQ(error.description(), QStringLiteral("Object variable or With block variable not set"));
    EXPECT_EQ(RuntimeError(5, QStringLiteral("own")).description(), QStringLiteral("own"));
    EXPECT_EQ(standardErrorDescription(31999), QStringLiteral("Application-defined or object-defined error"));
}

TEST(QtMessages, TextIsShownAsPlainText)
{
    QtMessageService service;
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        EXPECT_EQ(box->text(), QStringLiteral("<b>at Line  <unknown></b>"));
        box->accept();
    });
    service.showMessage(MessageBoxRequest::fromStyle(QStringLiteral("<b>at Line  <unknown></b>"), vbOKOnly, QStringLiteral("T")));
}

TEST(QtMessages, InputBoxGivesTheEnteredTextOrNothing)
{
    QtMessageService service;
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Achtung"));
        EXPECT_EQ(dialog->textValue(), QStringLiteral("1"));
        dialog->setTextValue(QStringLiteral("5"));
        dialog->accept();
    });
    EXPECT_EQ(service.askText({QStringLiteral("Start?"), QStringLiteral("Achtung"), QStringLiteral("1")}), QStringLiteral("5"));
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    EXPECT_EQ(service.askText({QStringLiteral("Start?"), QStringLiteral("Achtung"), QStringLiteral("1")}), std::nullopt);
}
