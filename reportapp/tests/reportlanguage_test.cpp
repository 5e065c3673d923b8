// The report program's interface language: where it is stored, what a
// missing or broken value gives, and how the window follows it.
#include "frmsplash.h"
#include "cprofile.h"
#include "language.h"
#include "printerctl.h"
#include "programkeys.h"
#include "registry.h"
#include "reportlanguage.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QScreen>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vty::reportapp;
using vty::registry::RootKey;

namespace {

// Runs each test with neither a user value nor a machine default. Clearing before the test as well
// as after it also removes what an aborted run left behind.
class ReportLanguageTest : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear()
    {
        vty::registry::deleteKey(RootKey::CurrentUser, vty::registry::kReportProgramKeyPath);
        vty::registry::deleteKey(RootKey::LocalMachine, vty::registry::kReportProgramDefaultsKeyPath);
    }
    // Writes the text past writeGuiLanguage, so a test can store what that function does not
    // produce, such as "English".
    static void store(RootKey root, const QString& key, const QString& text)
    {
        vty::profile::CProfile().SetRegistryEntry(root, key, QStringLiteral("GUILanguage"), text, 1);
    }
    // Asks for the user's value alone, without the machine default. The fallback "missing" tells
    // an absent value from a stored "0", although both read as German.
    static QString storedText()
    {
        return vty::profile::CProfile()
            .GetRegistryEntry(RootKey::CurrentUser, vty::registry::kReportProgramKeyPath, QStringLiteral("GUILanguage"),
                              QStringLiteral("missing"))
            .toString();
    }
};

} // namespace

// Goes through the order of lookup: the user's value, then the machine default, then German.
TEST_F(ReportLanguageTest, StoredValueMachineDefaultOrGerman)
{
    struct Case {
        const char* name;
        const char* user;    // nullptr: no value
        const char* machine; // nullptr: no value
        vty::ui::Language expected;
    };
    using enum vty::ui::Language;
    // The "user German" row also sets a machine default of English, to show that a stored 0 wins
    // and is not taken for an absent value.
    const std::vector<Case> cases{
        {"nothing stored", nullptr, nullptr, German},
        {"user English", "1", nullptr, English},
        {"user German", "0", "1", German},
        {"machine default", nullptr, "1", English},
        {"no number", "English", nullptr, German},
        {"another number", "2", nullptr, English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, not for each row. Without this call the "0" of the
        // "user German" row would still be there for "machine default", which would then read
        // German.
        clear();
        if (c.user)
            store(RootKey::CurrentUser, vty::registry::kReportProgramKeyPath, QString::fromLatin1(c.user));
        if (c.machine)
            store(RootKey::LocalMachine, vty::registry::kReportProgramDefaultsKeyPath, QString::fromLatin1(c.machine));
        EXPECT_EQ(readGuiLanguage(), c.expected);
    }
}

// The caption and the tick go together: the box names German in the current language and is ticked
// only when German is in use.
TEST_F(ReportLanguageTest, TextsAndControlLanguage)
{
    using enum vty::ui::Language;
    EXPECT_EQ(splashTexts(English).warning, QStringLiteral("Print Reports from Vantry Databases"));
    EXPECT_EQ(splashTexts(English).checkCaption, QStringLiteral("German"));
    EXPECT_FALSE(splashTexts(English).germanTicked);
    EXPECT_EQ(splashTexts(German).warning, QStringLiteral("Berichte aus Vantry Datenbanken drucken"));
    EXPECT_EQ(splashTexts(German).checkCaption, QStringLiteral("Deutsch"));
    EXPECT_TRUE(splashTexts(German).germanTicked);
    EXPECT_EQ(vty::ui::dialogCode(German), 2);
    EXPECT_EQ(vty::ui::dialogCode(English), 1);
}

// Follows one window through both switches, checking the stored text along with the labels, then
// opens a second window on a value stored from outside.
TEST_F(ReportLanguageTest, TheLanguageBoxSwitchesStoresAndRelabels)
{
    frmSplash window;
    // The widgets are private to the window, so they are found by object name; the names set in
    // buildControls have to stay as they are.
    auto* box = window.findChild<QCheckBox*>(QStringLiteral("chkLanguage"));
    auto* warning = window.findChild<QLabel*>(QStringLiteral("lblWarning"));
    // Stops the test here if a widget is not found, before the pointers are used.
    ASSERT_TRUE(box && warning);
    // First start: nothing stored, German, and nothing written.
    EXPECT_EQ(window.interfaceLanguage(), vty::ui::Language::German);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), QStringLiteral("Deutsch"));
    EXPECT_EQ(storedText(), QStringLiteral("missing"));

    // click() flips the box and runs the handler before it returns, so the results can be checked
    // at once.
    box->click();
    EXPECT_EQ(window.interfaceLanguage(), vty::ui::Language::English);
    EXPECT_EQ(storedText(), QStringLiteral("1"));
    EXPECT_EQ(warning->text(), QStringLiteral("Print Reports from Vantry Databases"));
    EXPECT_EQ(box->text(), QStringLiteral("German"));
    EXPECT_FALSE(box->isChecked());

    box->click();
    // Going back to German writes "0"; it does not remove the value.
    EXPECT_EQ(storedText(), QStringLiteral("0"));
    EXPECT_EQ(warning->text(), QStringLiteral("Berichte aus Vantry Datenbanken drucken"));

    // A new window reads the stored language.
    store(RootKey::CurrentUser, vty::registry::kReportProgramKeyPath, QStringLiteral("1"));
    frmSplash again;
    EXPECT_EQ(again.interfaceLanguage(), vty::ui::Language::English);
    // Expects the fallback numbers 1 and 2 of frmsplash.cpp. A build that defines other version
    // numbers needs another text here.
    EXPECT_EQ(again.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 1.2"));
}

// Covers both languages with a new window each time, since the language is read when the window is
// built.
TEST_F(ReportLanguageTest, TheStartButtonOpensTheReportDialogInTheInterfaceLanguage)
{
    for (const char* stored : {"1", "0"}) {
        store(RootKey::CurrentUser, vty::registry::kReportProgramKeyPath, QString::fromLatin1(stored));
        frmSplash window;
        window.cmdLanguage_Click();
        // The stored "1" becomes dialog code 1, and "0" becomes 2.
        const qint16 expected = QString::fromLatin1(stored) == QLatin1String("1") ? 1 : 2;
        EXPECT_EQ(window.printerControl().Language(), expected);
        // The report dialog is open, modeless.
        QWidget* dialog = nullptr;
        // The dialog is looked up among the top-level widgets by object name. Only a visible one
        // counts, so a dialog that exists but is closed does not satisfy the test.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmReport") && top->isVisible())
                dialog = top;
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isModal());
        // Closed so that the next round cannot find this dialog in place of its own.
        dialog->close();
    }
}

// The window's texts, the language box and the report dialog follow one
// rule: 0 German, any other stored number English.
TEST_F(ReportLanguageTest, TheWindowAndTheReportDialogAgreeOnTheLanguageOfAnyStoredNumber)
{
    struct Case {
        const char* stored;
        bool english;
    };
    // "2" and "-1" stand for numbers the program does not write itself. Each round overwrites the
    // same user value, so no clearing is needed in between.
    for (const Case& c : {Case{"0", false}, Case{"1", true}, Case{"2", true}, Case{"-1", true}}) {
        SCOPED_TRACE(c.stored);
        store(RootKey::CurrentUser, vty::registry::kReportProgramKeyPath, QString::fromLatin1(c.stored));
        frmSplash window;
        const auto* box = window.findChild<QCheckBox*>(QStringLiteral("chkLanguage"));
        const auto* warning = window.findChild<QLabel*>(QStringLiteral("lblWarning"));
        ASSERT_TRUE(box && warning);
        EXPECT_EQ(warning->text(), c.english ? QStringLiteral("Print Reports from Vantry Databases")
                                             : QStringLiteral("Berichte aus Vantry Datenbanken drucken"));
        EXPECT_EQ(box->text(), c.english ? QStringLiteral("German") : QStringLiteral("Deutsch"));
        EXPECT_EQ(box->isChecked(), !c.english);
        window.cmdLanguage_Click();
        // A stored "2" must arrive as dialog code 1, English. Passing the stored number on
        // unchanged would select German, whose dialog code is 2.
        EXPECT_EQ(window.printerControl().Language(), c.english ? 1 : 2);
        // Closes the report dialog of this round before the next window is built.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("frmReport"))
                top->close();
    }
}

TEST_F(ReportLanguageTest, TheWindowOpensCentredOnTheScreen)
{
    frmSplash window;
    window.show();
    // Measures against the whole screen, including any space that panels or a taskbar take up.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Within the few pixels a window frame adds.
    const QPoint offset = window.geometry().center() - screen.center();
    // Both directions are tested apart, and a failure prints the offset with its sign.
    EXPECT_LE(std::abs(offset.x()), 3) << offset.x();
    EXPECT_LE(std::abs(offset.y()), 3) << offset.y();
    window.close();
}
