// The main window's search, description, questionnaire and data-set
// commands on the sample codebook, in German and in English: the search
// window finds and opens a variable beside itself, quick search walks the
// tree, a description window opens, and the study lists open with the
// browser's study preselected. With VTY_SEARCH_SCREENSHOTS set to a folder,
// the windows are saved there as pictures.
#include "browserwindows.h"
#include "../../browser/tests/explorercontrols.h"
#include "descriptionwindows.h"
#include "documentopener.h"
#include "frmdocument.h"
#include "frmexplorer.h"
#include "frmfind.h"
#include "frmstudylist.h"
#include "frmmain.h"
#include "hitlistmodel.h"
#include "options.h"
#include "programinfo.h"
#include "programservices.h"
#include "registry.h"
#include "scriptedmessageservice.h"
#include "sharedstate.h"
#include "testenv.h"
#include "texttable.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace vty;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kKey = u"Software\\Morvane\\Vantry\\3.6\\"_s;

void save(QWidget* widget, const QString& name)
{
    const QString folder = qEnvironmentVariable("VTY_SEARCH_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(folder + u'/' + name + u".png"_s)) << name.toStdString();
}

class RecordingOpener : public windows::DocumentOpener {
public:
    QStringList opened;
    Result open(const QString& path) override
    {
        opened << path;
        return Result::Opened;
    }
};

class SearchCommandsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        folder = test::scratchDir(u"sample-%1"_s.arg(GetParam()));
        QFile::remove(folder + u"/Sample.trvx"_s);
        ASSERT_TRUE(QFile::copy(services::resourceFolder() + u"/sample/Sample.trvx"_s, folder + u"/Sample.trvx"_s));
        registry::createKey(registry::HKEY_CURRENT_USER, kKey);
        registry::setValue(registry::HKEY_CURRENT_USER, kKey, u"DatabasePath"_s, registry::Value::string(folder));
        registry::setValue(registry::HKEY_CURRENT_USER, kKey, u"DatabaseName"_s, registry::Value::string(u"Sample.trvx"_s));
        saved = services::options();
        services::options().SortByPosition = true;
        services::options().QuestionnairePath = folder;
        services::options().SPSSPath = folder;
        test::writeFile(folder + u"/S2016.sav"_s, "$FL2");
        windows::setDocumentOpener(&opener);
        services::UILanguage = static_cast<qint16>(GetParam());
        services::LoadTextTable();
        created.reset(mainwindow::createMainWindow());
        main = dynamic_cast<mainwindow::frmMain*>(created.get());
        ASSERT_TRUE(main);
        main->resize(1400, 900);
        main->show();
    }
    void TearDown() override
    {
        created.reset();
        windows::setDocumentOpener(nullptr);
        services::options() = saved;
        windows::LastSearchText().clear();
        services::UILanguage = 0;
        services::LoadTextTable();
    }
    QString suffix() const { return GetParam() == 0 ? u"-de"_s : u"-en"_s; }

    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scoped{boxes};
    RecordingOpener opener;
    services::OptionsRecord saved;
    QString folder;
    std::unique_ptr<QWidget> created;
    mainwindow::frmMain* main = nullptr;
};

} // namespace

TEST_P(SearchCommandsTest, SearchOpensAVariableBesideTheSearchWindow)
{
    main->mnuErweiterteSuche_Click();
    search::frmFind* find = search::frmFind::loaded();
    ASSERT_TRUE(find);
    EXPECT_TRUE(qobject_cast<QMdiSubWindow*>(find->parentWidget()));
    find->txtFind()->setText(u"zufrieden"_s);
    find->cmd_Find_Click();
    ASSERT_GT(find->hits().rowCount(), 3);
    EXPECT_TRUE(find->summary().contains(GetParam() == 0 ? u"in Variablen"_s : u"in Variables"_s))
        << find->summary().toStdString();
    int variableHit = -1;
    for (int row = 0; row < find->hits().rowCount() && variableHit < 0; ++row)
        if (find->hits().hit(row).key.startsWith(u'V'))
            variableHit = row;
    ASSERT_GE(variableHit, 0);
    save(main, u"search"_s + suffix());

    find->selectHit(variableHit);
    find->lvListView_DblClick();
    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u); // the sample opens its study browser at start; it is reused
    browser::frmExplorer* w = studies.front();
    EXPECT_EQ(w->lVarWindow(), 1);
    EXPECT_TRUE(vty::browser::test::listOf(w)->currentItem() && vty::browser::test::listOf(w)->currentItem()->isSelected());
    // Tiled side by side: the same height, one beside the other.
    auto* findFrame = qobject_cast<QMdiSubWindow*>(find->parentWidget());
    auto* browserFrame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(findFrame && browserFrame);
    EXPECT_EQ(findFrame->height(), browserFrame->height());
    EXPECT_NE(findFrame->x(), browserFrame->x());
    save(main, u"hit"_s + suffix());
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

TEST_P(SearchCommandsTest, QuickSearchDescriptionAndTheStudyLists)
{
    const auto studies = browser::browserWindowsOfType(1);
    ASSERT_EQ(studies.size(), 1u);
    browser::frmExplorer* w = studies.front();
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    vty::browser::test::treeOf(w)->setFocus();
    boxes.queueInput(u"2016"_s);
    main->item(u"mnuSuchen"_s)->trigger();
    ASSERT_EQ(boxes.inputBoxes().size(), 1);
    EXPECT_EQ(boxes.inputBoxes()[0].title, GetParam() == 0 ? u"Suchen in Studien"_s : u"Find in Studies"_s);
    ASSERT_TRUE(w->selectedNodeKey());
    EXPECT_EQ(*w->selectedNodeKey(), u"AS2016"_s);
    main->mnuEdit_Click();
    EXPECT_TRUE(main->item(u"mnuWeitersuchen"_s)->isEnabled());

    main->mnuViewDescriptions_Click(1);
    const auto documents = search::openDescriptionWindows();
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(documents[0]->txtStudyNo(), u"S2016"_s); // opened on the selected study
    EXPECT_FALSE(documents[0]->txtText()->toPlainText().isEmpty());
    save(main, u"description"_s + suffix());

    // The data-set window with the browser's study preselected; OK opens it.
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    vty::browser::test::treeOf(w)->setFocus();
    QString selected;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        auto* list = modal->findChild<QListWidget*>(u"lstList"_s);
        ASSERT_TRUE(list && list->currentItem());
        selected = list->currentItem()->text();
        save(modal, u"dataset"_s + suffix());
        auto* studyList = dynamic_cast<search::frmStudyList*>(modal);
        ASSERT_TRUE(studyList);
        studyList->cmd_OK_Click();
    });
    main->toolbarButtonClick(u"SPSS"_s);
    EXPECT_TRUE(selected.startsWith(u"S2016: "_s)) << selected.toStdString();
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_TRUE(opener.opened[0].endsWith(u"/S2016.sav"_s));

    // The questionnaire window lists the parts; its file is missing here.
    QStringList rows;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_TRUE(modal);
        auto* list = modal->findChild<QListWidget*>(u"lstList"_s);
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        save(modal, u"questionnaire"_s + suffix());
        modal->close();
    });
    main->mnuFragebogenansicht_Click();
    EXPECT_GT(rows.size(), 4);
    EXPECT_TRUE(rows.join(u'\n').contains(u" - "_s)); // dataset parts
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().value(0).text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, SearchCommandsTest, ::testing::Values(0, 1));
