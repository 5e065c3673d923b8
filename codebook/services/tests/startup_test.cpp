// Start-up driven offscreen: welcome dialog or not by the stored start
// status, the language chosen there, a missing system database, and the
// default database of the options opened by the main window.
#include "codebooksession.h"
#include "ctrlprops.h"
#include "errhandler.h"
#include "mddatabase.h"
#include "messagelanguage.h"
#include "programinfo.h"
#include "registry.h"
#include "registryoptions.h"
#include "runtimeerror.h"
#include "scriptedmessageservice.h"
#include "smalldialogs.h"
#include "startup.h"
#include "syssettings.h"
#include "testenv.h"
#include "texttable.h"
#include "waitcursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

// Stands in for the main window: its load localises it and opens the
// default database.
QWidget* createMainWindow()
{
    auto* window = new QWidget;
    window->setObjectName(u"frmMain"_s);
    SetCtrlProps(window);
    OpenDefaultDatabase();
    return window;
}

struct StartUp : ::testing::Test {
    ScopedSession fresh;
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    QByteArray resourceHome = qgetenv("VANTRY_HOME");
    bool splashSeen = false;

    void SetUp() override
    {
        QFile::remove(userFile(u"Vy.mdb"_s));
    }
    void TearDown() override
    {
        qputenv("VANTRY_HOME", resourceHome);
        delete session().mainWindow();
        closeStatusWindow();
        CloseDataBase();
    }
    void storeStart(qint16 showForm, qint16 language)
    {
        CSys sys;
        sys.setDatabaseName(systemDatabasePath());
        sys.SetFormStatus(showForm);
        sys.SetLanguage(language);
        ASSERT_EQ(sys.Status(), 0);
    }
    // Answers the welcome dialog once it is up: clears the check box when
    // asked and clicks a flag.
    void answerWelcome(int language, bool showAgain)
    {
        QTimer::singleShot(0, [this, language, showAgain] {
            auto* splash = qobject_cast<frmSplash*>(QApplication::activeModalWidget());
            ASSERT_NE(splash, nullptr);
            splashSeen = true;
            EXPECT_TRUE(splash->chkSys()->isChecked());
            splash->chkSys()->setChecked(showAgain);
            splash->cmdLanguage(language)->click();
        });
    }
};

} // namespace

TEST_F(StartUp, StatusZeroOpensInTheStoredLanguageWithoutWelcome)
{
    storeStart(0, 1);
    QWidget* window = Main(createMainWindow);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window, session().mainWindow());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(vty::ui::uiCode(session().language()), 1);
    EXPECT_EQ(statusWindow(), nullptr);
    EXPECT_FALSE(vty::ui::MousePointer::isHourglass());
    EXPECT_TRUE(fresh->errorTrapping());
    EXPECT_EQ(ErrHandler().AppTitle(), u"Vantry"_s);
    EXPECT_EQ(ErrHandler().Destination(), userFile(u"Error.log"_s));
    EXPECT_EQ(window->windowTitle(), u"Vantry"_s);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(StartUp, StatusOneAsksForTheLanguageFirst)
{
    storeStart(1, 0);
    answerWelcome(1, false);
    Main(createMainWindow);
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(vty::ui::uiCode(session().language()), 1);
    ASSERT_NE(statusWindow(), nullptr); // stays until the main window is activated
    EXPECT_EQ(statusWindow()->info(), u"One moment please..."_s);
    EXPECT_FALSE(vty::ui::MousePointer::isHourglass());
    CSys sys;
    sys.setDatabaseName(systemDatabasePath());
    EXPECT_EQ(sys.GetLanguage(), 1);
    EXPECT_EQ(sys.GetFormStatus(), 0);
    EXPECT_TRUE(boxes.boxes().isEmpty());

    // The next start shows no dialog and speaks English.
    delete session().mainWindow();
    closeStatusWindow();
    session().setLanguage(vty::ui::Language::German);
    splashSeen = false;
    Main(createMainWindow);
    EXPECT_FALSE(splashSeen);
    EXPECT_EQ(vty::ui::uiCode(session().language()), 1);
}

// Qt's own texts (here a message box's standard button) speak the stored UI
// language from the start, and follow each switch of it.
TEST_F(StartUp, QtsOwnTextsFollowTheUiLanguage)
{
    const auto yes = [] {
        QMessageBox box;
        box.setStandardButtons(QMessageBox::Yes);
        return box.button(QMessageBox::Yes)->text();
    };
    storeStart(0, 0);
    Main(createMainWindow);
    EXPECT_EQ(yes(), u"&Ja"_s);
    SetLanguage(vty::ui::Language::English);
    EXPECT_EQ(yes(), u"&Yes"_s);
    SetLanguage(vty::ui::Language::German);
    EXPECT_EQ(yes(), u"&Ja"_s);

    delete session().mainWindow();
    storeStart(0, 1);
    Main(createMainWindow);
    EXPECT_EQ(yes(), u"&Yes"_s);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// A run-time error's standard description speaks the interface language
// in every box that shows it (the standard error box, the error handler's),
// as the database layer's descriptions do, from the start and at each
// switch of the language.
TEST_F(StartUp, TheRunTimeErrorsDescriptionsFollowTheUiLanguage)
{
    storeStart(0, 0);
    Main(createMainWindow);
    const auto shown = [this] {
        boxes.clear();
        session().setErrorTrapping(true);
        boxes.queueAnswer(vty::ui::vbAbort);
        runStep([] { throw vty::ui::RuntimeError(vty::ui::err::TypeMismatch); });
        try {
            throw vty::ui::RuntimeError(vty::ui::err::SubscriptOutOfRange);
        } catch (const vty::ui::RuntimeError& error) {
            ErrHandler().HandleError(error.number(), error.description());
        }
        QStringList texts;
        for (const auto& box : boxes.boxes())
            texts << box.text;
        return texts.join(u"|"_s).toStdString();
    };
    const std::string german = shown();
    EXPECT_NE(german.find("13\nTypen unverträglich"), std::string::npos) << german;
    EXPECT_NE(german.find("(9) Index außerhalb des gültigen Bereichs"), std::string::npos) << german;
    SetLanguage(vty::ui::Language::English);
    const std::string english = shown();
    EXPECT_NE(english.find("13\nType mismatch"), std::string::npos) << english;
    EXPECT_NE(english.find("(9) Subscript out of range"), std::string::npos) << english;
    vty::ui::setMessageLanguage({});
}

TEST_F(StartUp, MissingSystemDatabaseStillStartsInGerman)
{
    qputenv("VANTRY_HOME", vty::test::scratchDir(u"emptyhome"_s).toLocal8Bit());
    answerWelcome(0, true);
    Main(createMainWindow);
    EXPECT_TRUE(splashSeen);
    EXPECT_EQ(vty::ui::uiCode(session().language()), 0);
    ASSERT_GE(boxes.boxes().size(), 2);
    EXPECT_EQ(boxes.boxes()[0].title, u"CTextObject"_s);
    EXPECT_TRUE(boxes.boxes()[0].text.startsWith(u"Die Datenbankdatei "_s));
    EXPECT_EQ(boxes.boxes()[1].title, u"SysObject"_s);
    EXPECT_NE(session().mainWindow(), nullptr);
}

TEST_F(StartUp, DefaultDatabaseOfTheOptionsIsOpened)
{
    using namespace vty::registry;
    const QString dir = vty::test::scratchDir(u"defaultdb"_s);
    {
        auto db = vty::dao::DBEngine::instance().createDatabase(dir + u"/beispiel.trvx"_s);
        db->execute(u"CREATE TABLE tkey_Study(id_StudyNo TEXT)"_s);
        db->close();
    }
    createKey(RootKey::CurrentUser, kProgramKey);
    setValue(RootKey::CurrentUser, kProgramKey, u"DatabasePath"_s, Value::string(dir));
    setValue(RootKey::CurrentUser, kProgramKey, u"DatabaseName"_s, Value::string(u"beispiel.trvx"_s));
    storeStart(0, 0);
    Main(createMainWindow);
    EXPECT_EQ(StudyDatabase().State(), 1);
    EXPECT_EQ(StudyDatabase().Database(), dir + u"/beispiel.trvx"_s);
    CloseDataBase();
    EXPECT_EQ(StudyDatabase().State(), 0);
    deleteValue(RootKey::CurrentUser, kProgramKey, u"DatabasePath"_s);
}

TEST_F(StartUp, AFailureNoStepCaughtIsReportedAndNoMainWindowShows)
{
    storeStart(0, 0);
    // A main window that throws what is no exception class.
    QWidget* window = Main([]() -> QWidget* { throw 42; });
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_TRUE(boxes.boxes()[0].text.contains(u"[Main.Main]"_s)) << boxes.boxes()[0].text.toStdString();
    EXPECT_FALSE(vty::ui::MousePointer::isHourglass());
}
