// The variable panes on the sample codebook of the resource folder, in both
// interface languages: a variable of the first study with a show card, a
// stored table and a stored chart shows all three; another shows its crosstab.
// With VTY_PANES_SCREENSHOT naming a folder, the windows are saved there as
// pictures (panes-de-1.png, ...). A chart's title reads whole in a narrow area.
#include "attachmentarea.h"
#include "browserenvironment.h"
#include "browserwindows.h"
#include "captioncheck.h"
#include "codebooksession.h"
#include "explorercontrols.h"
#include "frmexplorer.h"
#include "paneicons.h"
#include "panecommands.h"
#include "panestatusbar.h"
#include "scriptedmessageservice.h"
#include "texttable.h"
#include "variablepanebox.h"
#include "variablepanes.h"

#include "dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vty;
using namespace vty::browser::test;
using browser::AttachmentTab;

namespace {

// The sample's own views and options, and the program's text table.
class SampleEnvironment : public tree::SimpleBrowserEnvironment {
public:
    QString getText(const QString& german) const override { return services::GetText(german); }
};

QTreeWidgetItem* itemOf(QTreeWidget* list, const QString& variable)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == variable)
            return list->topLevelItem(i);
    return nullptr;
}

void choose(browser::frmExplorer* w, const QString& variable, bool secondPane)
{
    QTreeWidget* list = listOf(w);
    QTreeWidgetItem* item = itemOf(list, variable);
    ASSERT_TRUE(item) << variable.toStdString();
    list->clearSelection();
    list->setCurrentItem(item);
    item->setSelected(true);
    if (secondPane)
        w->lvListView_DblClick();
    else
        w->lvListView_ItemClick(item);
}

void save(QWidget* window, const QString& name)
{
    const QString folder = qEnvironmentVariable("VTY_PANES_SCREENSHOT");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath(name)));
}

} // namespace

// The sample codebook open in the interface language of the parameter.
class SamplePanes : public testing::TestWithParam<int> {
protected:
    services::ScopedSession scopedSession;

    void SetUp() override
    {
        language = GetParam();
        const QString path = QDir(qEnvironmentVariable("VANTRY_HOME")).filePath(QStringLiteral("sample/Sample.trvx"));
        ASSERT_TRUE(QFile::exists(path)) << "no sample codebook at " << path.toStdString();
        services::session().setLanguage(vty::ui::fromUiCode(language));
        services::LoadTextTable();
        env.language = ui::fromUiCode(language);
        env.db = dao::DBEngine::instance().openDatabase(path, false, true);
        env.views = tree::readViewTable(*env.db, &env.opts);
        env.opts.fixedFont = QStringLiteral("Courier New");
        env.opts.propFont = QStringLiteral("Arial");
        env.opts.englishLanguage = language == 1;
        tree::setBrowserEnvironment(&env);
    }
    void TearDown() override
    {
        tree::setBrowserEnvironment(nullptr);
    }

    // The studies' browser window at `size` with `panes` panes, their top at
    // 1 / `topShare` of its height, showing the first study's variables.
    browser::frmExplorer* studiesWindow(QSize size, int panes, double topShare)
    {
        browser::frmExplorer* w = browser::OpenBrowserWindow(1);
        if (!w)
            return nullptr;
        w->resize(size);
        w->show();
        w->setLVarWindow(panes);
        w->setPaneLeft(panes, 0);
        double x = (w->scaleWidth() - 40) / 2;
        w->SizeControls(x, 2);
        double y = w->scaleHeight() / topShare;
        w->SizeControls(y, 3);
        if (!w->selectNode(QStringLiteral("AS2014")))
            return nullptr;
        w->Update_Listview(QStringLiteral("AS2014"), false);
        return w;
    }

    int language = 0;
    ui::ScriptedMessageService boxes;
    ui::ScopedMessageService scopedBoxes{boxes};
    SampleEnvironment env;
};

TEST_P(SamplePanes, ShowEveryAttachment)
{
    browser::frmExplorer* w = studiesWindow({1280, 820}, 2, 2.4);
    ASSERT_TRUE(w);

    browser::VariablePanes& panes = w->variablePanes();
    browser::AttachmentArea* one = panes.area(1);
    browser::AttachmentArea* two = panes.area(2);
    // Pane 1: a variable with a show card, a table and a chart.
    choose(w, QStringLiteral("fam_1"), false);
    EXPECT_FALSE(panes.box(1)->question()->toPlainText().isEmpty());
    for (AttachmentTab tab : {AttachmentTab::ShowCard, AttachmentTab::Table, AttachmentTab::Graph})
        EXPECT_TRUE(one->isAvailable(tab)) << static_cast<int>(tab);
    EXPECT_FALSE(one->picture().isNull());
    EXPECT_NE(one->picture(), browser::missingShowCardPicture());
    // Pane 2: the crosstab of the next variable.
    two->tabBar()->setCurrentIndex(0);
    choose(w, QStringLiteral("fam_2"), true);
    ASSERT_TRUE(two->isAvailable(AttachmentTab::Table));
    two->tabBar()->setCurrentIndex(static_cast<int>(AttachmentTab::Table));
    EXPECT_GE(two->grid()->model()->columnCount(), 4); // value, label and one column per sex
    EXPECT_EQ(two->valuesLabel()->text(), services::GetText(QStringLiteral("Spaltenprozente")));
    // The crosstab's display variant and its title stand side by side, both whole.
    const QStringList tableCaptions = test::cutCaptions(*two, {QStringLiteral("lblTableTitle2")});
    EXPECT_TRUE(tableCaptions.isEmpty()) << tableCaptions.join(u'\n').toStdString();
    EXPECT_LT(two->valuesLabel()->geometry().left() + two->valuesLabel()->fontMetrics().horizontalAdvance(two->valuesLabel()->text()),
              two->titleLabel()->geometry().left());
    const QString code = language == 0 ? QStringLiteral("de") : QStringLiteral("en");
    save(w, QStringLiteral("panes-%1-1.png").arg(code));

    one->tabBar()->setCurrentIndex(static_cast<int>(AttachmentTab::Graph));
    EXPECT_EQ(one->tag(), QStringLiteral("Graph"));
    EXPECT_FALSE(one->explanationLabel()->isHidden());
    const QStringList graphCaptions = test::cutCaptions(*one, {QStringLiteral("lblTableTitle")});
    EXPECT_TRUE(graphCaptions.isEmpty()) << graphCaptions.join(u'\n').toStdString();
    one->tabBar()->setCurrentIndex(static_cast<int>(AttachmentTab::Table));
    EXPECT_EQ(one->grid()->model()->index(0, 2).data().toString(), QStringLiteral("Anzahl"));
    one->tabBar()->setCurrentIndex(static_cast<int>(AttachmentTab::Graph));
    // Pane 2: a variable without a show card.
    two->tabBar()->setCurrentIndex(0);
    choose(w, QStringLiteral("gebiet"), true);
    EXPECT_FALSE(two->isAvailable(AttachmentTab::ShowCard));
    save(w, QStringLiteral("panes-%1-2.png").arg(code));

    EXPECT_TRUE(env.reports.empty()) << env.reports.front().description.toStdString();
    EXPECT_TRUE(boxes.boxes().isEmpty());
    delete w;
}

// In a narrow show-card area, a stored chart's title reads whole: it takes
// the room the display variant of a table leaves, ends before the zoom
// slider, and takes a second line when it needs one, the picture below it.
TEST_P(SamplePanes, AChartsTitleReadsWholeBesideTheZoomSlider)
{
    browser::frmExplorer* w = studiesWindow({790, 600}, 1, 2);
    ASSERT_TRUE(w);
    // The show-card area dragged narrow, as a user may leave it.
    double card = w->scaleWidth() - 250 * 15;
    w->SizeControls(card, 4);
    browser::AttachmentArea* area = w->variablePanes().area(1);
    choose(w, QStringLiteral("fam_1"), false);
    area->tabBar()->setCurrentIndex(static_cast<int>(AttachmentTab::Graph));
    ASSERT_EQ(area->tag(), QStringLiteral("Graph"));
    QCoreApplication::processEvents();
    save(w, QStringLiteral("chart-title-%1.png").arg(language == 0 ? QStringLiteral("de") : QStringLiteral("en")));

    const QLabel* title = area->titleLabel();
    ASSERT_FALSE(title->text().isEmpty());
    const QRect slider = area->findChild<QWidget*>(QStringLiteral("sldShowCard"))->geometry();
    // A title that the place of a table's title (1800 twips in) could not hold.
    ASSERT_GT(1800 / 15 + title->fontMetrics().horizontalAdvance(title->text()), slider.left());
    EXPECT_FALSE(title->geometry().intersects(slider)) << "the zoom slider lies over the title";
    EXPECT_GE(title->geometry().left(), 0);
    const int lines = title->wordWrap() ? title->heightForWidth(title->width()) : title->fontMetrics().height();
    EXPECT_GE(title->height(), lines) << "a line of the title is cut off";
    if (!title->wordWrap()) {
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text())) << "the title is cut";
    }
    // The picture begins below the title.
    EXPECT_GE(area->pictureRectPixels().top(), title->geometry().bottom());
    EXPECT_TRUE(boxes.boxes().isEmpty());
    delete w;
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, SamplePanes, testing::Values(0, 1));
