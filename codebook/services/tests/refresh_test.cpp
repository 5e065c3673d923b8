// Re-localisation after a language switch: the control texts of every
// window of the registry of open windows, then the texts the windows set
// themselves; a failure of those ends the pass with the language module's
// error box.
#include "codebooksession.h"
#include "ctrlprops.h"
#include "openwindows.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "scriptedmessageservice.h"
#include "syssettings.h"
#include "texttable.h"
#include "windowkinds.h"

#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

// A window that sets texts of its own and notes in which language it did.
class OwnTexts : public QWidget, public vty::windows::RelocalisedWindow {
public:
    explicit OwnTexts(bool fails = false) : m_fails(fails)
    {
        setObjectName(u"frmOwn"_s);
        vty::windows::OpenWindows::instance().add(this);
    }
    ~OwnTexts() override { vty::windows::OpenWindows::instance().remove(this); }
    void refreshTexts() override
    {
        if (m_fails)
            throw vty::ui::RuntimeError(9);
        languages << vty::ui::uiCode(session().language());
    }
    QList<int> languages;

private:
    bool m_fails;
};

struct Registered : QMainWindow {
    Registered()
    {
        setObjectName(u"frmMain"_s);
        vty::windows::OpenWindows::instance().add(this);
    }
    ~Registered() override { vty::windows::OpenWindows::instance().remove(this); }
};

struct RefreshFixture : ::testing::Test {
    ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    // The stored language goes back to German for the next test.
    void TearDown() override { SetLanguage(vty::ui::Language::German); }
};

} // namespace

TEST_F(RefreshFixture, ControlTextsThenTheWindowsOwnTextsInTheNewLanguage)
{
    Registered main;
    QMenu* file = main.menuBar()->addMenu(u"&Datenbank"_s);
    file->setObjectName(u"mnFile"_s);
    OwnTexts own;
    QMainWindow unregistered; // not loaded as far as the program knows
    unregistered.setObjectName(u"frmMain"_s);
    QMenu* other = unregistered.menuBar()->addMenu(u"&Datenbank"_s);
    other->setObjectName(u"mnFile"_s);

    SetLanguage(vty::ui::Language::English);
    ASSERT_EQ(vty::ui::uiCode(session().language()), 1);
    RefreshForms();
    EXPECT_EQ(file->title(), u"&Database"_s);
    EXPECT_EQ(other->title(), u"&Datenbank"_s);
    EXPECT_EQ(own.languages, QList<int>{1});

    SetLanguage(vty::ui::Language::German);
    RefreshForms();
    EXPECT_EQ(file->title(), u"&Datenbank"_s);
    EXPECT_EQ(own.languages, (QList<int>{1, 0}));
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(RefreshFixture, AFailingWindowEndsThePassWithTheLanguageModulesBox)
{
    OwnTexts failing(true);
    OwnTexts later;
    SetLanguage(vty::ui::Language::English);
    RefreshForms();
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u"RefreshForms"_s)) << boxes.boxes()[0].text.toStdString();
    EXPECT_TRUE(later.languages.isEmpty()); // the remaining windows are not refreshed
}
