// Re-localisation after a language switch: control texts of every loaded
// window, and the titles of browser and description windows.
#include "ctrlprops.h"
#include "dboptions.h"
#include "programinfo.h"
#include "scriptedmessageservice.h"
#include "syssettings.h"
#include "texttable.h"

#include <QMainWindow>
#include <QMenuBar>
#include <gtest/gtest.h>

using namespace vty::services;
using namespace Qt::Literals::StringLiterals;

namespace {

class FakeExplorer : public QWidget, public ExplorerTitles {
public:
    FakeExplorer() { setObjectName(u"frmExplorer"_s); }
    bool bELTree() const override { return false; }
    int ltreetype() const override { return 2; }
    QString Tag() const override { return u"3"_s; }
    void setTitleLine(const QString& text) override { titleLine = text; }
    void setRootNodeText(const QString& text) override { rootText = text; }
    QString titleLine;
    QString rootText;
};

class FakeDocument : public QWidget, public DocumentTitles {
public:
    explicit FakeDocument(int type) : m_type(type) { setObjectName(u"frmDocument"_s); }
    int ltreetype() const override { return m_type; }
    QString Tag() const override { return u"1"_s; }

private:
    int m_type;
};

} // namespace

TEST(RefreshForms, SwitchToEnglishRetitlesEveryWindow)
{
    vty::ui::ScriptedMessageService boxes;
    vty::ui::ScopedMessageService scoped{boxes};
    UILanguage = 0;
    viewTable().clear();
    viewTable().append({u"Studien"_s, u"Study"_s, u"1"_s, u"Studies"_s});
    viewTable().append({u"Themen"_s, u"Topic"_s, u"2"_s, u"Topics"_s, u"Themenbeschreibungen"_s, u"Topic Descriptions"_s});

    QMainWindow main;
    main.setObjectName(u"frmMain"_s);
    QMenu* file = main.menuBar()->addMenu(u"&Datenbank"_s);
    file->setObjectName(u"mnFile"_s);
    FakeExplorer explorer;
    FakeDocument database(0);
    FakeDocument topics(2);

    SetLanguage(1);
    ASSERT_EQ(UILanguage, 1);
    RefreshForms();
    EXPECT_EQ(file->title(), u"&Database"_s);
    EXPECT_EQ(explorer.titleLine, u"All Topics (Original Language)"_s);
    EXPECT_EQ(explorer.windowTitle(), u"Topics 3"_s);
    EXPECT_EQ(explorer.rootText, u"Topics"_s);
    EXPECT_EQ(database.windowTitle(), u"Database Description"_s);
    EXPECT_EQ(topics.windowTitle(), u"Topic Descriptions 1"_s);

    SetLanguage(0);
    RefreshForms();
    EXPECT_EQ(file->title(), u"&Datenbank"_s);
    EXPECT_EQ(explorer.titleLine, u"Alle Themen (Originalsprache)"_s);
    EXPECT_EQ(database.windowTitle(), u"Datenbankbeschreibung"_s);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}
