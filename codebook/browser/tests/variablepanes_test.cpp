// The variable panes of a browser window on a small codebook: the fill of
// both panes, the attachment tabs with show cards, stored tables and graphs,
// the status-bar commands and the jump to an assignment.
#include "panefixture.h"
#include "codebooksession.h"

#include "attachmentarea.h"
#include "browserenvironment.h"
#include "browserwindows.h"
#include "ctrlprops.h"
#include "explorercontrols.h"
#include "frmexplorer.h"
#include "panecommands.h"
#include "paneicons.h"
#include "panestatusbar.h"
#include "scriptedmessageservice.h"
#include "texttable.h"
#include "variablepanebox.h"
#include "variablepanes.h"

#include <QLabel>
#include <QSlider>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace vty::browser;
using namespace vty::browser::test;

namespace {

// The words the panes look up, in English when the interface is English.
class PaneEnvironment : public vty::tree::SimpleBrowserEnvironment {
public:
    // A word without an entry comes back as it was given, so a gap in the table shows German and
    // not an empty text. "von" gives "of" in English and stays "von" in German. The table is
    // static and is built once, at the first call.
    QString getText(const QString& german) const override
    {
        static const QHash<QString, QString> english = {
            {"von", "of"}, {"Studie", "Study"}, {"Jahr", "Year"}, {"Label", "Variable label"},
            {"Fehler", "Error"}, {"Spaltenprozente", "column percentages"}};
        return language == vty::ui::Language::German ? german : english.value(german, german);
    }
};

// Gives each test a codebook of its own, an environment with the tree types 1 (studies) and 2
// (topics), and a message service that collects the boxes so that a test can count and read them.
// Two channels are checked throughout: env.reports for errors handed to the environment, and boxes
// for what the user is told. Helpers drive the window through the handlers a user's action
// reaches.
class VariablePanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name becomes the codebook's name, which keeps the codebooks of
        // different tests apart.
        env.db = panefixture::makeCodebook(QString::fromStdString(
            ::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Just the tree types "1" and "2" are defined. The last test relies on type 3 being
        // absent, so adding a view here would change what it checks.
        env.views.append({"Studien", "Study", "1", "Studies", "", ""});
        env.views.append({"Themen", "Topic", "2", "Topics", "", ""});
        env.opts.showVarGroupInfo = true;
        env.opts.varGroupInfoName = "Gruppe";
        env.opts.varGroupInfoNameEnglish = "Group";
        env.opts.fixedFont = "Courier New";
        env.opts.propFont = "Arial";
        vty::tree::setBrowserEnvironment(&env);
    }
    void TearDown() override
    {
        // The windows go while the environment they were opened under is still installed. A test
        // may delete its own window earlier; those it leaves open, also after a failed ASSERT, are
        // collected here.
        for (frmExplorer* w : openBrowserWindows())
            delete w;
        vty::tree::setBrowserEnvironment(nullptr);
    }

    // A study window showing study S1 (v1, v2 by position), pane 1 on v1.
    frmExplorer* studyWindow(const QString& node = "AS1")
    {
        frmExplorer* w = OpenBrowserWindow(1);
        // The clearing comes before the list is filled, not after it: what the list and pane fill
        // report has to stay, since the test of the broken show card reads the one report that
        // studyWindow("AS2") leaves behind.
        env.reports.clear(); // the fixture's tree has an orphan, reported by the tree fill
        w->resize(1000, 700);
        w->show();
        w->Update_Listview(node, false);
        return w;
    }

    // Makes the row both current and selected before it calls the handler, because the pane
    // commands look at the selection too. Rows count from 0 and the row has to exist: topLevelItem
    // gives null beyond the end, and the result is used at once.
    static void click(frmExplorer* w, int row)
    {
        QTreeWidget* list = listOf(w);
        list->clearSelection();
        list->setCurrentItem(list->topLevelItem(row));
        list->topLevelItem(row)->setSelected(true);
        w->lvListView_ItemClick(list->topLevelItem(row));
    }

    static QString panelText(frmExplorer* w, int pane, const QString& key)
    {
        return w->variablePanes().box(pane)->statusBar()->panelText(key);
    }
    static QString panelTip(frmExplorer* w, int pane, const QString& key)
    {
        return w->variablePanes().box(pane)->statusBar()->panelToolTip(key);
    }
    // Writes each row as key:caption in the order of the list, for example "B2:Einkommen", so a
    // comparison checks order and duplicates as well. The key's first letter stands for the tree:
    // A for studies, B for topics.
    static QStringList assignments(frmExplorer* w, int pane)
    {
        QStringList keys;
        QTreeWidget* list = w->variablePanes().box(pane)->assignments();
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            keys << list->topLevelItem(i)->data(0, Qt::UserRole).toString() + ":" + list->topLevelItem(i)->text(0);
        return keys;
    }
    // The enum value is used as the tab index, so the order of AttachmentTab and that of the tabs
    // must agree. The choice goes through the tab bar's change of index; asking for the tab that
    // is already current changes nothing and starts no refill.
    static void selectTab(frmExplorer* w, int pane, AttachmentTab tab)
    {
        w->variablePanes().area(pane)->tabBar()->setCurrentIndex(static_cast<int>(tab));
    }

    PaneEnvironment env;
    vty::ui::ScriptedMessageService boxes;
    // Declared after boxes, to which it refers: members are destroyed in reverse order, so the
    // scope ends while the service still exists.
    vty::ui::ScopedMessageService scopedBoxes{boxes};
};

} // namespace

// ---- pane fill ---------------------------------------------------------------

TEST_F(VariablePanesTest, AClickShowsTheQuestionAndTheStatusFields)
{
    frmExplorer* w = studyWindow();
    // Nothing has been clicked yet: filling the list has already put its first variable into pane
    // 1. That is v1, although the fixture inserts v2 first, because dt_Position is 1 for v1 and 2
    // for v2.
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "Wie alt?");
    EXPECT_EQ(panelText(w, 1, panel::Position), "1 von 2");
    click(w, 1);
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "Wie hoch?");
    EXPECT_EQ(panelText(w, 1, panel::Label), "Einkommen");
    // In pane 1 the tip of the label is the bare label, while the tips of the variable, study,
    // year and group put a caption before the value. Pane 2 captions its label too.
    EXPECT_EQ(panelTip(w, 1, panel::Label), "Einkommen");
    EXPECT_EQ(panelText(w, 1, panel::Position), "2 von 2");
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v2");
    EXPECT_EQ(panelTip(w, 1, panel::Variable), "Variable v2");
    EXPECT_EQ(panelText(w, 1, panel::Study), "S1");
    EXPECT_EQ(panelTip(w, 1, panel::Study), "Studie S1");
    EXPECT_EQ(panelText(w, 1, panel::Year), "2014");
    EXPECT_EQ(panelTip(w, 1, panel::Year), "Jahr 2014");
    EXPECT_EQ(panelText(w, 1, panel::Group), "Kern");
    EXPECT_EQ(panelTip(w, 1, panel::Group), "Gruppe Kern");
    EXPECT_EQ(w->variablePanes().box(1)->questionFont(), "Arial");
    EXPECT_TRUE(boxes.boxes().isEmpty());
    EXPECT_TRUE(env.reports.empty()) << (env.reports.empty() ? std::string() : (env.reports.front().tag + " " + QString::number(env.reports.front().number) + " " + env.reports.front().description).toStdString());
}

// Two settings act here. opts.englishLanguage chooses the contents of the codebook and shows in
// bEL(); env.language chooses the words around them, such as "of". They are set before the window
// opens and can differ: the stepping test of pane 2 sets just the second and still sees the German
// label.
TEST_F(VariablePanesTest, EnglishContentsShowNothingInPlaceOfAMissingEnglishText)
{
    env.opts.englishLanguage = true;
    env.language = vty::ui::Language::English;
    frmExplorer* w = studyWindow();
    ASSERT_TRUE(w->bEL());
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), ""); // v1 has no English question
    EXPECT_EQ(panelText(w, 1, panel::Label), "Age");
    EXPECT_EQ(panelText(w, 1, panel::Group), "");   // Demografie has no English name
    EXPECT_EQ(panelTip(w, 1, panel::Group), "");
    click(w, 1);
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "How much?");
    EXPECT_EQ(panelText(w, 1, panel::Position), "2 of 2");
    EXPECT_EQ(panelTip(w, 1, panel::Group), "Group Core"); // the caption follows the interface language
}

TEST_F(VariablePanesTest, TheNodesVariablesAreQueriedOnlyWhenTheNodeChanges)
{
    frmExplorer* w = studyWindow();
    const PaneRecordSet& records = w->variablePanes().records(1);
    // The record set is kept under the study number without the tree's letter, so the node AS1
    // gives S1.
    EXPECT_EQ(records.nodeId(), "S1");
    // A change in the codebook is not seen while the node stays the same.
    env.db->execute("UPDATE tkey_Variable SET dt_QuestionText = 'neu' WHERE id_VarName = 'v2'");
    click(w, 1);
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "Wie hoch?");
    // Going to S2 and back counts as two changes of node. The second one queries S1 anew, and that
    // is when the text written above appears; until then the pane works on the rows it read before
    // the update.
    w->Update_Listview("AS2", false);
    EXPECT_EQ(records.nodeId(), "S2");
    EXPECT_EQ(panelText(w, 1, panel::Position), "1 von 2");
    w->Update_Listview("AS1", false);
    click(w, 1);
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "neu");
}

TEST_F(VariablePanesTest, AVariableMissingFromTheRecordSetShowsTheFirstRow)
{
    frmExplorer* w = studyWindow();
    // The fill looks the variable up by the text in the item's first column. Renaming the item
    // therefore makes it ask for a variable that the record set of S1 does not hold, and the pane
    // falls back to the first row, v1.
    listOf(w)->topLevelItem(1)->setText(0, "gone");
    click(w, 1);
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v1");
    EXPECT_EQ(panelText(w, 1, panel::Position), "1 von 2");
    // The find ignores letter case, as the codebook does.
    listOf(w)->topLevelItem(1)->setText(0, "V2");
    click(w, 1);
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v2");
}

TEST_F(VariablePanesTest, ADoubleClickFillsPaneTwoAndShowsOnePaneWhenNoneWasShown)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    // lVarWindow is the number of panes shown. From 0 the double click goes to 1 and not to 2, so
    // pane 2 gets its contents while its frame, picVariable2, stays hidden.
    ASSERT_EQ(w->lVarWindow(), 0);
    w->lvListView_DblClick();
    EXPECT_EQ(w->lVarWindow(), 1);
    EXPECT_EQ(w->variablePanes().box(2)->question()->toPlainText(), "Wie hoch?");
    EXPECT_EQ(panelTip(w, 2, panel::Label), "Label Einkommen"); // the original label, with its caption
    EXPECT_TRUE(w->findChild<QWidget*>("picVariable")->isVisible());
    EXPECT_FALSE(w->findChild<QWidget*>("picVariable2")->isVisible());
}

TEST_F(VariablePanesTest, WithTheEnglishTwinOneClickFillsBothPanes)
{
    frmExplorer* w = studyWindow();
    w->setLVarWindow(2);
    // The order matters: pane 2 needs a variable before its status panels are used, as a pane that
    // was never filled ignores a step such as Next. Its English flag, bELVV, is separate from bEL
    // of pane 1, so after the click pane 1 shows the German question and pane 2 the English one of
    // the same variable.
    w->lvListView_DblClick();                                // pane 2 shows a variable
    w->variablePanes().statusPanelClicked(2, panel::English); // and its English texts
    ASSERT_TRUE(w->bELVV());
    w->setBVarWindowForEnglishLanguage(true);
    click(w, 1);
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "Wie hoch?");
    EXPECT_EQ(w->variablePanes().box(2)->question()->toPlainText(), "How much?");
    // The assignments belong to the variable and not to a language, so both lists are the same.
    EXPECT_EQ(assignments(w, 2), assignments(w, 1));
}

// ---- attachments -------------------------------------------------------------

TEST_F(VariablePanesTest, AssignmentsOfEveryCategoryTreeAreListedOnce)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    // v2 of S1 is assigned to topic 2 (twice) and topic 4.
    EXPECT_EQ(assignments(w, 1), (QStringList{"B2:Einkommen", "B4:Freizeit"}));
    // The doubled row does not keep the tabs from being prepared.
    EXPECT_TRUE(w->variablePanes().area(1)->isAvailable(AttachmentTab::ShowCard));
    EXPECT_TRUE(env.reports.empty()) << (env.reports.empty() ? std::string() : (env.reports.front().tag + " " + QString::number(env.reports.front().number) + " " + env.reports.front().description).toStdString());
}

TEST_F(VariablePanesTest, TheShowCardTabLoadsThePictureOrThePlaceholder)
{
    frmExplorer* w = studyWindow();
    AttachmentArea* area = w->variablePanes().area(1);
    // v1: its show card file is missing.
    EXPECT_TRUE(area->isAvailable(AttachmentTab::ShowCard));
    EXPECT_FALSE(area->isAvailable(AttachmentTab::Table));
    EXPECT_FALSE(area->isAvailable(AttachmentTab::Graph));
    // A card that is named but has no file keeps its tab available and shows the placeholder. The
    // tag holds the path that was looked for, made of the study's folder and the stored name.
    EXPECT_EQ(area->picture(), missingShowCardPicture());
    EXPECT_TRUE(area->tag().endsWith("/S1/missing.png"));
    click(w, 1);
    EXPECT_EQ(area->picture().size(), QSize(60, 40));
    // The fixture draws each card in one colour, and PNG keeps colours exactly, so a single pixel
    // tells which file was loaded: (20, 160, 60) is the German card, (20, 60, 200) the English
    // one. The stored graph is a JPEG, which may shift colours, and is compared by its size.
    EXPECT_EQ(area->picture().pixelColor(5, 5), QColor(20, 160, 60));
    EXPECT_TRUE(area->isAvailable(AttachmentTab::Table));
    EXPECT_TRUE(area->isAvailable(AttachmentTab::Graph));
    // In English the English card, found under another letter case.
    w->variablePanes().statusPanelClicked(1, panel::English); // pane 1 in English
    click(w, 1);
    EXPECT_EQ(area->picture().pixelColor(5, 5), QColor(20, 60, 200));
    EXPECT_TRUE(env.reports.empty()) << (env.reports.empty() ? std::string() : (env.reports.front().tag + " " + QString::number(env.reports.front().number) + " " + env.reports.front().description).toStdString());
    // v1 has no English show card: the tab is unavailable but stays selected.
    click(w, 0);
    // This differs from the missing file above: the English card's column of v1 is null, so there
    // is nothing to look for and no placeholder. Picture and path are emptied, else the English
    // card of v2 would stay on show beside v1.
    EXPECT_FALSE(area->isAvailable(AttachmentTab::ShowCard));
    EXPECT_EQ(area->selectedTab(), AttachmentTab::ShowCard);
    EXPECT_TRUE(area->picture().isNull());
    EXPECT_TRUE(area->tag().isEmpty());
}

TEST_F(VariablePanesTest, ABrokenShowCardIsReportedAndLeavesTheViewerEmpty)
{
    frmExplorer* w = studyWindow("AS2");
    AttachmentArea* area = w->variablePanes().area(1);
    ASSERT_EQ(panelText(w, 1, panel::Variable), "v1");
    // broken.png exists but holds plain text, so it is found and cannot be read as a picture.
    // Unlike a missing file, this leaves the viewer empty and sends a report.
    EXPECT_TRUE(area->picture().isNull());
    ASSERT_EQ(env.reports.size(), 1u);
    EXPECT_EQ(env.reports[0].tag, "[frmExplorer.FillSC]");
    EXPECT_EQ(env.reports[0].number, 481);
}

TEST_F(VariablePanesTest, TheTableTabShowsTheStoredTable)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    AttachmentArea* area = w->variablePanes().area(1);
    selectTab(w, 1, AttachmentTab::Table);
    ASSERT_EQ(area->selectedTab(), AttachmentTab::Table);
    EXPECT_EQ(area->tag(), "Table");
    EXPECT_TRUE(area->picture().isNull());
    EXPECT_FALSE(area->grid()->isHidden());
    EXPECT_FALSE(area->slider()->isVisible());
    EXPECT_EQ(area->titleLabel()->text(), "Einkommen");
    EXPECT_TRUE(area->valuesLabel()->isHidden());
    QAbstractItemModel* model = area->grid()->model();
    ASSERT_EQ(model->rowCount(), 3);
    ASSERT_EQ(model->columnCount(), 3);
    // The stored cells run column by column after the two counts. The table's third to ninth texts
    // fill column 0 with Wert, 1, 2, column 1 with Label, niedrig, hoch and column 2 with Anzahl,
    // 12, 30; row 2 of column 1 is therefore "hoch" and row 1 of column 2 is "12".
    EXPECT_EQ(model->index(2, 1).data().toString(), "hoch");
    EXPECT_EQ(model->index(1, 2).data().toString(), "12");
    EXPECT_EQ(model->index(0, 0).flags() & Qt::ItemIsSelectable, Qt::NoItemFlags); // a header cell
    // The stored layout begins 3;3;600;2000;900: after the two counts come the column widths in
    // twips. Column 1 has 2000, which at 15 twips a pixel makes 133 pixels, the rest being cut off
    // by the integer division.
    EXPECT_EQ(area->grid()->columnWidth(1), 2000 / 15);
    EXPECT_EQ(model->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(model->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_TRUE(env.reports.empty()) << (env.reports.empty() ? std::string() : (env.reports.front().tag + " " + QString::number(env.reports.front().number) + " " + env.reports.front().description).toStdString());

    // A crosstab without a stored layout: two header rows and columns, the
    // values label, no error.
    w->Update_Listview("AS2", false);
    env.reports.clear();
    ASSERT_EQ(panelText(w, 1, panel::Variable), "v1");
    // The tab is still Table, because the first variable of S2 has a stored table as well. For the
    // frequency table above this label was hidden, so the fill has to show it again for a
    // crosstab.
    EXPECT_EQ(area->valuesLabel()->text(), "Spaltenprozente");
    EXPECT_FALSE(area->valuesLabel()->isHidden());
    EXPECT_EQ(area->grid()->model()->index(1, 1).flags() & Qt::ItemIsSelectable, Qt::NoItemFlags);
    // Column by column again: the last column holds m, Männer and 40,0, which puts the value into
    // row 2, below the two header rows.
    EXPECT_EQ(area->grid()->model()->index(2, 2).data().toString(), "40,0");
    EXPECT_TRUE(env.reports.empty()) << (env.reports.empty() ? std::string() : (env.reports.front().tag + " " + QString::number(env.reports.front().number) + " " + env.reports.front().description).toStdString());
}

TEST_F(VariablePanesTest, AMalformedTableSaysFehlerAndShowsAnEmptyGrid)
{
    frmExplorer* w = studyWindow("AS2");
    // The tab is chosen while v1 is shown, which has a readable crosstab. The click on beruf then
    // has to replace that table, so the empty grid and title below also show that nothing of it is
    // left.
    selectTab(w, 1, AttachmentTab::Table);
    env.reports.clear(); // the broken show card of the first variable
    boxes.clear();
    click(w, 1); // beruf: "Fehler"
    AttachmentArea* area = w->variablePanes().area(1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().back().text, "Fehler");
    EXPECT_EQ(area->grid()->model()->rowCount(), 3);
    EXPECT_EQ(area->grid()->model()->index(0, 0).data().toString(), "");
    EXPECT_EQ(area->titleLabel()->text(), "");
    // A content that is no table at all is told in a box and not reported. The next test has the
    // opposite case: a table with an unreadable field is reported and opens no box.
    EXPECT_TRUE(env.reports.empty());
}

// A field of a stored table the pane cannot read stops the display and
// reaches the fill's error handler after the grid shows what could be read;
// the error's description says whose table (variable and study) and why, in
// the interface language, as the report programs say it. Fewer cells than
// the counts announce are no error; a content that is no table at all says
// "Fehler" (above).
TEST_F(VariablePanesTest, AStoredTableThatCannotBeReadIsSaidWithItsVariableStudyAndWhy)
{
    struct Case {
        const char* content;
        const char* layout;
        int number; // 0: no error
        const char* english;
        const char* german;
    };
    // Characters count from 1 and name the start of the field. "Einkommen" with its quotes takes 1
    // to 11, and after Freq and the empty fields the column count starts at 20, so x is found
    // there; behind the 3 and its semicolon, 99999 starts at 22. The crosstab's counts 3;1 mean
    // three columns and one row, too few for two header rows. The last case announces 2 × 2 cells,
    // brings two, and is no error.
    const Case cases[] = {
        {R"("Einkommen";Freq;;;x;3;)", "", 13, "the field of the table at character 20 is no whole number",
         "das Feld der Tabelle bei Zeichen 20 ist keine ganze Zahl"},
        {R"("Einkommen";Freq;;;3;99999;)", "", 6, "the number of the table at character 22 lies outside -32768 to 32767",
         "die Zahl der Tabelle bei Zeichen 22 liegt außerhalb von -32768 bis 32767"},
        {R"("Einkommen";Freq;;;3)", "", 5, "a field of the table ends without \";\" (character 20)",
         "ein Feld der Tabelle endet ohne „;“ (Zeichen 20)"},
        {R"("Beruf";Xtab;S;;3;1;"";"";"";)", "", 380,
         "its counts of columns (3) and rows (1) leave no room for its header columns (2) and rows (2)",
         "ihre Anzahlen der Spalten (3) und Zeilen (1) lassen keinen Platz für ihre Kopfspalten (2) und -zeilen (2)"},
        {panefixture::kTable, "3;3;x;", 13, "the field of its layout at character 5 is no whole number",
         "das Feld ihres Layouts bei Zeichen 5 ist keine ganze Zahl"},
        {R"("Einkommen";Freq;;;2;2;"a";"b";)", "", 0, "", ""},
    };
    for (const vty::ui::Language language : {vty::ui::Language::German, vty::ui::Language::English}) {
        env.language = language;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.content) + (language == vty::ui::Language::German ? " (German)" : " (English)"));
            // The content is written before the window opens, because a window queries the
            // variables of a node once and keeps them. For the same reason each case gets a window
            // of its own, deleted at the end of its turn.
            env.db->execute("UPDATE tkey_Variable SET dt_Table = ?, dt_TableLayout = ? WHERE fi_StudyNo = 'S1' AND "
                            "id_VarName = 'v2'",
                            {QString::fromUtf8(c.content), QString::fromUtf8(c.layout)});
            frmExplorer* w = studyWindow();
            click(w, 1);
            ASSERT_EQ(panelText(w, 1, panel::Variable), "v2");
            boxes.clear();
            // The show card tab is still selected here, so the click has not read the table.
            // Clearing at this point leaves exactly what the change to the table tab causes.
            env.reports.clear();
            selectTab(w, 1, AttachmentTab::Table);
            ASSERT_EQ(w->variablePanes().area(1)->selectedTab(), AttachmentTab::Table);
            EXPECT_TRUE(boxes.boxes().isEmpty());
            if (c.number == 0) {
                EXPECT_TRUE(env.reports.empty()) << env.reports.front().description.toStdString();
                delete w;
                continue;
            }
            ASSERT_EQ(env.reports.size(), 1u);
            EXPECT_EQ(env.reports.front().tag, "[frmExplorer.Fill]");
            EXPECT_EQ(env.reports.front().number, c.number);
            // The frame of the sentence, with variable, study and the closing full stop, is the
            // same for the cases of one language; the table above supplies just the reason in the
            // middle.
            const std::string expected =
                language == vty::ui::Language::German
                    ? std::string("Die gespeicherte Tabelle der Variablen v2 von Studie S1 kann nicht gelesen werden: ")
                          + c.german + "."
                    : std::string("The stored table of variable v2 of study S1 cannot be read: ") + c.english + ".";
            EXPECT_EQ(env.reports.front().description.toStdString(), expected);
            delete w;
        }
    }
}

TEST_F(VariablePanesTest, TheGraphTabShowsTheStoredChartWithTitleAndExplanation)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    selectTab(w, 1, AttachmentTab::Graph);
    AttachmentArea* area = w->variablePanes().area(1);
    EXPECT_EQ(area->tag(), "Graph");
    EXPECT_EQ(area->picture().size(), QSize(90, 60));
    EXPECT_EQ(area->titleLabel()->text(), "Einkommen");
    EXPECT_EQ(area->explanationLabel()->text(), "1 = niedrig\r\n2 = hoch");
    // No pane is shown in this window, and isVisible would be false for anything inside a hidden
    // pane. isHidden asks for the label's own state, which the fill sets.
    EXPECT_FALSE(area->explanationLabel()->isHidden());
    // The picture starts right of the explanation and below the title.
    const QRectF r = area->pictureRectPixels();
    // The gaps are 300 twips right of the explanation and 40 + 295 twips below the title, as in
    // the test of the picture rectangle. At 15 twips a pixel that makes 20 and about 22.3 pixels;
    // the half pixel of tolerance takes up rounding.
    EXPECT_NEAR(r.left(), area->explanationLabel()->width() + 20, 0.5);
    EXPECT_NEAR(r.top(), area->titleLabel()->height() + 40.0 / 15 + 295.0 / 15, 0.5);
    // The list of S2 shows its first variable: no chart, but a show card
    // (a broken one), which shows on its tab instead and is reported.
    w->Update_Listview("AS2", false);
    EXPECT_EQ(area->selectedTab(), AttachmentTab::ShowCard);
    ASSERT_EQ(env.reports.size(), 1u);
    EXPECT_EQ(env.reports.front().number, 481);
    env.reports.clear();
    // A graph of the older text form without layout: the picture, no title.
    click(w, 1);
    // The choice is still Graph, although the show card tab was shown in between. beruf has a
    // stored table too, so a search starting from the show card tab would have ended at Table, the
    // first one available.
    EXPECT_EQ(area->tag(), "Graph");
    EXPECT_EQ(area->picture().size(), QSize(90, 60));
    EXPECT_EQ(area->titleLabel()->text(), "");
    EXPECT_TRUE(area->explanationLabel()->isHidden());
    EXPECT_TRUE(env.reports.empty()) << (env.reports.empty() ? std::string() : (env.reports.front().tag + " " + QString::number(env.reports.front().number) + " " + env.reports.front().description).toStdString());
}

TEST(AttachmentTabs, TheChosenTabWhileTheVariableHasItsAttachmentElseTheFirstItHas)
{
    using T = AttachmentTab;
    struct Case { T chosen; std::array<bool, 3> available; T shown; };
    // The three flags stand in the order show card, table, graph. With Table chosen and {true,
    // false, true} the answer is ShowCard, as the search starts at the front and not at the tab
    // after the chosen one.
    const Case cases[] = {
        {T::Graph, {true, true, true}, T::Graph},
        {T::Graph, {true, false, false}, T::ShowCard},
        {T::Graph, {false, true, false}, T::Table},
        {T::ShowCard, {false, false, true}, T::Graph},
        {T::Table, {true, false, true}, T::ShowCard},
        {T::Table, {false, false, false}, T::Table}, // nothing to show: the choice stays
    };
    for (const Case& c : cases)
        EXPECT_EQ(tabToShow(c.chosen, c.available), c.shown)
            << static_cast<int>(c.chosen) << c.available[0] << c.available[1] << c.available[2];
}

TEST_F(VariablePanesTest, ACodebookWithoutTheOptionalColumnsShowsNoTabs)
{
    // Takes the place of the codebook from SetUp before a window is opened on it. This is the
    // plain codebook of the tree tests, without the new tkey_Variable that the pane fixture makes
    // to add the attachment columns.
    env.db = vty::tree::fixture::makeCodebook("plain");
    frmExplorer* w = studyWindow();
    click(w, 1);
    AttachmentArea* area = w->variablePanes().area(1);
    for (AttachmentTab tab : {AttachmentTab::ShowCard, AttachmentTab::Table, AttachmentTab::Graph}) {
        selectTab(w, 1, tab);
        EXPECT_FALSE(area->isAvailable(tab));
    }
    EXPECT_EQ(w->variablePanes().box(1)->question()->toPlainText(), "Wie hoch?");
    EXPECT_TRUE(env.reports.empty()) << (env.reports.empty() ? std::string() : (env.reports.front().tag + " " + QString::number(env.reports.front().number) + " " + env.reports.front().description).toStdString());
    // Missing optional columns are an ordinary state: the question still fills, and neither a
    // report nor a box appears.
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

TEST_F(VariablePanesTest, ATabClickRefillsOnlyThatTab)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    AttachmentArea* area = w->variablePanes().area(1);
    selectTab(w, 1, AttachmentTab::Graph);
    ASSERT_EQ(area->tag(), "Graph");
    selectTab(w, 1, AttachmentTab::ShowCard);
    EXPECT_EQ(area->picture().size(), QSize(60, 40));
    // Title and explanation belong to the chart. The refill of the show card tab has to hide them,
    // else they would stand over the card.
    EXPECT_TRUE(area->explanationLabel()->isHidden());
    EXPECT_TRUE(area->titleLabel()->isHidden());
    // An unavailable tab cannot be chosen.
    click(w, 0);
    selectTab(w, 1, AttachmentTab::Table);
    EXPECT_EQ(area->selectedTab(), AttachmentTab::ShowCard);
}

// ---- viewer ------------------------------------------------------------------

TEST(ShowCardViewer, ZoomPanAndReset)
{
    ShowCardViewer viewer;
    // The slider counts thousandths of the zoom: 500 is 0.5, 100 is 0.1 and 4000 is 4.0. The
    // returned bool does not say whether the zoom changed, as the next step shows: it is false
    // while nothing is served, yet the zoom is set.
    EXPECT_EQ(viewer.sliderValue(), 500);
    // Nothing served: the slider still sets the zoom, presses start nothing.
    EXPECT_FALSE(viewer.sliderMoved(100));
    EXPECT_DOUBLE_EQ(viewer.zoom(), 0.1);
    EXPECT_FALSE(viewer.press(10, 10));
    EXPECT_FALSE(viewer.reset());
    viewer.setServing(true);
    EXPECT_TRUE(viewer.sliderMoved(4000));
    EXPECT_DOUBLE_EQ(viewer.zoom(), 4.0);
    EXPECT_TRUE(viewer.press(100, 200));
    EXPECT_TRUE(viewer.move(-5000, 90000)); // no limits
    // The offset is the distance from the press: -5000 - 100 = -5100 across and 90000 - 200 =
    // 89800 down. The next drag adds to it, -5100 + 10 = -5090, so letting go and pressing again
    // must not make the picture jump.
    EXPECT_DOUBLE_EQ(viewer.panX(), -5100);
    EXPECT_DOUBLE_EQ(viewer.panY(), 89800);
    viewer.release();
    EXPECT_FALSE(viewer.move(0, 0));
    EXPECT_TRUE(viewer.press(0, 0)); // a second drag starts from the offsets reached
    viewer.move(10, 10);
    EXPECT_DOUBLE_EQ(viewer.panX(), -5090);
    viewer.release();
    EXPECT_TRUE(viewer.reset());
    EXPECT_DOUBLE_EQ(viewer.zoom(), 0.5);
    EXPECT_DOUBLE_EQ(viewer.panX(), 0);
    EXPECT_EQ(viewer.sliderValue(), 500);
}

TEST(ShowCardViewer, ThePictureRectangle)
{
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.setDotsPerMeterX(3780); // 96 dots per inch
    picture.setDotsPerMeterY(3780);
    // An inch is 2540 hundredths of a millimetre. 96 dots at 96 per inch make one inch, 2540, and
    // 48 dots make half of it, 1270.
    EXPECT_EQ(naturalSizeHimetric(picture), QSizeF(2540, 1270));
    ShowCardViewer viewer;
    viewer.setServing(true);
    PictureFrame frame;
    PictureRect r = viewer.pictureRect(picture, frame);
    EXPECT_DOUBLE_EQ(r.left, 0);
    EXPECT_DOUBLE_EQ(r.top, 295);
    EXPECT_DOUBLE_EQ(r.width, 1270); // zoom 0.5
    EXPECT_DOUBLE_EQ(r.height, 635);
    frame.graphTab = true;
    frame.titleHeight = 295;
    frame.explanationVisible = true;
    frame.explanationWidth = 1500;
    viewer.press(0, 0);
    viewer.move(30, -15);
    r = viewer.pictureRect(picture, frame);
    // The drag is added to the starting corner, which on the graph tab moves past the explanation
    // and the title: 1500 + 300 + 30 = 1830 from the left and 295 + 40 + 295 - 15 = 615 from the
    // top.
    EXPECT_DOUBLE_EQ(r.left, 1500 + 300 + 30);
    EXPECT_DOUBLE_EQ(r.top, 295 + 40 + 295 - 15);
    // A picture that names no resolution counts 96 dots per inch.
    QImage plain(96, 96, QImage::Format_RGB32);
    plain.setDotsPerMeterX(0);
    plain.setDotsPerMeterY(0);
    EXPECT_EQ(naturalSizeHimetric(plain), QSizeF(2540, 2540));
}

TEST(ShowCardViewer, AStoredChartFitsItsRoomAndTheZoomScalesFromThere)
{
    QImage chart(960, 480, QImage::Format_RGB32);
    chart.setDotsPerMeterX(3780);
    chart.setDotsPerMeterY(3780);
    const QSizeF natural = naturalSizeHimetric(chart); // about 25400 × 12700
    const double aspect = natural.height() / natural.width();
    ShowCardViewer viewer;
    viewer.setServing(true);
    PictureFrame frame;
    frame.graphTab = true;
    frame.roomWidth = 3000;
    frame.roomHeight = 6000;
    struct Case { int slider; double width; };
    // At the start zoom the chart takes the room's width; twice the zoom, twice the size.
    for (const Case& c : {Case{500, 3000}, Case{1000, 6000}, Case{100, 600}}) {
        viewer.sliderMoved(c.slider);
        const PictureRect r = viewer.pictureRect(chart, frame);
        EXPECT_NEAR(r.width, c.width, 1e-6) << c.slider;
        EXPECT_NEAR(r.height, c.width * aspect, 1e-6) << c.slider;
    }
    // A chart smaller than its room grows to it, its proportions kept: here
    // the room's height limits it. A show card keeps its own size.
    viewer.sliderMoved(500);
    frame.roomWidth = 60000;
    frame.roomHeight = 20000;
    // Filling the width of 60000 would take a height of 30000, and the room has 20000. The height
    // therefore decides, and the width follows from it as about 40000.
    EXPECT_NEAR(viewer.pictureRect(chart, frame).height, 20000, 1e-6);
    EXPECT_NEAR(viewer.pictureRect(chart, frame).width, 20000 / aspect, 1e-6);
    frame.roomWidth = 3000;
    frame.graphTab = false;
    EXPECT_DOUBLE_EQ(viewer.pictureRect(chart, frame).width, 0.5 * natural.width());
}

// The explanation stays left of a chart while that leaves the chart more
// room than the width above the explanation would; else it goes below.
TEST(ShowCardViewer, AChartsExplanationGivesWayWhereTheChartWouldBeSmall)
{
    const QSizeF natural(6000, 3600); // 5 : 3
    struct Case {
        double width, height, explanationWidth, explanationHeight;
        bool below;
        double roomWidth, roomHeight;
    };
    // Each place is judged by the size the 5 : 3 chart would reach. In the first case it gets 3300
    // of height beside the explanation, but 4000 - 1200 - 200 - 700 = 1900 above it, so it stays
    // beside. In the second, 5700 - 2800 - 300 = 2600 of width are left beside it, while above it
    // the full 5700 fit, needing 3420 of the 3900 in height; the explanation goes below.
    const Case cases[] = {
        // A wide area: beside it, to the bottom.
        {9000, 4000, 1500, 1200, false, 9000 - 1500 - 300, 4000 - 700},
        // A pane of about 400 × 400 pixels and a long explanation: below it.
        {5700, 6000, 2800, 1200, true, 5700, 6000 - 1200 - 100 - 100 - 700},
        // No explanation: the whole area.
        {5700, 6000, 0, 0, false, 5700, 6000 - 700},
    };
    for (const Case& c : cases) {
        ChartArea area{c.width, c.height, 700, c.explanationWidth > 0, c.explanationWidth, c.explanationHeight};
        const ChartPlaces places = chartPlaces(natural, area);
        EXPECT_EQ(places.explanationBelow, c.below) << c.width << " x " << c.height;
        EXPECT_EQ(places.besideExplanation, c.explanationWidth > 0 && !c.below);
        EXPECT_DOUBLE_EQ(places.roomWidth, c.roomWidth);
        EXPECT_DOUBLE_EQ(places.roomHeight, c.roomHeight);
        // Below the chart, the explanation ends 100 above the bottom: 6000 - 1200 - 100 = 4700,
        // which is 100 under the chart's room that ends at 700 + 3900 = 4600. Beside the chart it
        // is centred in the height: (4000 - 1200) / 2 = 1400.
        EXPECT_DOUBLE_EQ(places.explanationTop, c.below ? c.height - c.explanationHeight - 100 : (c.height - c.explanationHeight) / 2);
    }
}

TEST_F(VariablePanesTest, ZoomAndPanBelongToThePane)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    AttachmentArea* one = w->variablePanes().area(1);
    AttachmentArea* two = w->variablePanes().area(2);
    // Setting the slider works like a user's move: the value reaches the viewer of this pane as
    // 2000 / 1000 = 2.0, and the other pane keeps its start zoom.
    one->slider()->setValue(2000);
    EXPECT_DOUBLE_EQ(one->viewer().zoom(), 2.0);
    EXPECT_DOUBLE_EQ(two->viewer().zoom(), 0.5);
    click(w, 0); // another variable keeps the zoom
    EXPECT_DOUBLE_EQ(one->viewer().zoom(), 2.0);
    w->Form_Resize(); // the layout sets the slider from the zoom
    EXPECT_EQ(one->slider()->value(), 2000);
}

// ---- status bars -------------------------------------------------------------

TEST_F(VariablePanesTest, PaneOneStepsThroughTheList)
{
    frmExplorer* w = studyWindow();
    VariablePanes& panes = w->variablePanes();
    panes.statusPanelClicked(1, panel::Back); // on the first row: nothing
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v1");
    panes.statusPanelClicked(1, panel::Next);
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v2");
    // Pane 1 steps by moving the current item of the list, so list and pane stay on the same
    // variable. Pane 2 steps without touching the list.
    EXPECT_EQ(listOf(w)->currentItem()->text(0), "v2");
    panes.statusPanelClicked(1, panel::Next); // on the last row: nothing
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v2");
    panes.statusPanelClicked(1, panel::First);
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v1");
    panes.statusPanelClicked(1, panel::Last);
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v2");
    // Each step has to drop the old selection; otherwise the rows passed on the way would remain
    // selected beside the new one.
    EXPECT_EQ(listOf(w)->selectedItems().size(), 1);
    panes.statusPanelClicked(1, panel::Label); // an information panel: nothing
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v2");
}

TEST_F(VariablePanesTest, PaneOneToggles)
{
    frmExplorer* w = studyWindow();
    VariablePanes& panes = w->variablePanes();
    PaneStatusBar* bar = panes.box(1)->statusBar();
    panes.statusPanelClicked(1, panel::English);
    EXPECT_TRUE(w->bEL());
    EXPECT_EQ(bar->bevel(panel::English), kBevelInset);
    EXPECT_EQ(panelText(w, 1, panel::Label), "Age");
    panes.statusPanelClicked(1, panel::Fixed);
    EXPECT_EQ(panes.box(1)->questionFont(), "Courier New");
    EXPECT_EQ(bar->bevel(panel::Fixed), kBevelInset);
    click(w, 1); // a fill keeps the font the panel says
    EXPECT_EQ(panes.box(1)->questionFont(), "Courier New");
    // The panel goes by the font in use: from the fixed font it changes to the proportional one,
    // from another font to the fixed one. A third font therefore becomes Courier New at the first
    // click and Arial at the second.
    panes.setQuestionFont("MS Sans Serif"); // a third font
    panes.statusPanelClicked(1, panel::Fixed);
    EXPECT_EQ(panes.box(1)->questionFont(), "Courier New");
    panes.statusPanelClicked(1, panel::Fixed);
    EXPECT_EQ(panes.box(1)->questionFont(), "Arial");
    EXPECT_EQ(bar->bevel(panel::Fixed), kBevelRaised);
    // The height of the assignment list is checked below, so a pane has to be shown and laid out
    // first.
    w->setLVarWindow(1);
    w->Form_Resize();
    panes.statusPanelClicked(1, panel::List);
    EXPECT_FALSE(w->bShowAssignList(1));
    EXPECT_EQ(bar->bevel(panel::List), kBevelRaised);
    // The layout counts its panes from 0, while the window and the panes' own methods count from
    // 1: panes[0] is pane 1.
    EXPECT_EQ(w->layoutState().panes[0].assignList.height, 0);
    // Switching the list off takes its height and not its rows, so switching it on again needs no
    // new fill.
    EXPECT_EQ(assignments(w, 1).size(), 2);
    panes.statusPanelClicked(1, panel::List);
    EXPECT_EQ(w->layoutState().panes[0].assignList.height, 850);
}

TEST_F(VariablePanesTest, NoSelectedItemMakesEveryPanelOfPaneOneDoNothing)
{
    frmExplorer* w = studyWindow();
    // clearSelection leaves the current item in place, so this checks that the commands ask for a
    // selected item and are not content with a current one.
    listOf(w)->clearSelection();
    for (const QString& key : panel::keys())
        w->variablePanes().statusPanelClicked(1, key);
    EXPECT_FALSE(w->bEL());
    EXPECT_TRUE(w->bShowAssignList(1));
    EXPECT_EQ(panelText(w, 1, panel::Variable), "v1");
}

TEST_F(VariablePanesTest, PaneTwoStepsThroughItsOwnRecordSet)
{
    // Just the interface language is English here; the contents stay German, which is why the tip
    // below reads "Variable label Einkommen".
    env.language = vty::ui::Language::English;
    frmExplorer* w = studyWindow();
    VariablePanes& panes = w->variablePanes();
    panes.statusPanelClicked(2, panel::Next); // never filled: nothing
    EXPECT_EQ(panelText(w, 2, panel::Variable), "");
    // The double click gives pane 2 its own record set and places it on the list's variable, v1.
    // From then on Back and Next move within that set and stop at its ends.
    w->lvListView_DblClick();
    EXPECT_EQ(panelText(w, 2, panel::Variable), "v1");
    panes.statusPanelClicked(2, panel::Back); // stays on the first record
    EXPECT_EQ(panelText(w, 2, panel::Position), "1 of 2");
    panes.statusPanelClicked(2, panel::Next);
    panes.statusPanelClicked(2, panel::Next); // stays on the last
    EXPECT_EQ(panelText(w, 2, panel::Variable), "v2");
    // The redraw says its words in the interface language, as the fill does.
    EXPECT_EQ(panelText(w, 2, panel::Position), "2 of 2");
    EXPECT_EQ(panelTip(w, 2, panel::Study), "Study S1");
    EXPECT_EQ(panelTip(w, 2, panel::Label), "Variable label Einkommen");
    EXPECT_EQ(assignments(w, 2).size(), 2);
    // The list's selection is not moved.
    EXPECT_EQ(listOf(w)->currentItem()->text(0), "v1");
    panes.statusPanelClicked(2, panel::English);
    EXPECT_TRUE(w->bELVV());
    EXPECT_EQ(w->variablePanes().box(2)->question()->toPlainText(), "How much?");
}

TEST_F(VariablePanesTest, PaneTwoWithAnEmptyRecordSetShowsNothingAndSaysNothing)
{
    // The study is added before the window opens, and it gets no variables: choosing its node
    // leaves the list empty.
    env.db->execute("INSERT INTO tkey_Study VALUES('S5','1',3,'Welle 5',NULL,NULL,NULL,2022,0)");
    frmExplorer* w = studyWindow();
    w->lvListView_DblClick();
    ASSERT_EQ(panelText(w, 2, panel::Variable), "v1");
    boxes.clear();
    // The second pane's set of a node that has lost its variables.
    env.db->execute("DELETE FROM tkey_Variable WHERE fi_StudyNo = 'S1'");
    w->Update_Listview("AS5", false);
    EXPECT_EQ(listOf(w)->topLevelItemCount(), 0);
    w->variablePanes().statusPanelClicked(2, panel::Next);
    EXPECT_TRUE(boxes.boxes().isEmpty());
}

// ---- assignment jump ---------------------------------------------------------

TEST_F(VariablePanesTest, AJumpOpensAWindowOfTheCategoryTreeOnce)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    QTreeWidget* list = w->variablePanes().box(1)->assignments();
    list->setCurrentItem(list->topLevelItem(1)); // B4 Freizeit
    list->topLevelItem(1)->setSelected(true);
    // Makes sure that the window found afterwards was opened by the jump.
    ASSERT_TRUE(browserWindowsOfType(2).empty());
    w->variablePanes().jumpToAssignment(1);
    ASSERT_EQ(browserWindowsOfType(2).size(), 1u);
    frmExplorer* topics = browserWindowsOfType(2).front();
    EXPECT_EQ(topics->selectedNodeKey(), "B4");
    EXPECT_EQ(topics->shownNodeKey(), "B4");
    w->variablePanes().jumpToAssignment(1); // the open window is used again
    EXPECT_EQ(browserWindowsOfType(2).size(), 1u);

    // A category deleted after the list was filled.
    topics->removeNode("B4");
    w->variablePanes().jumpToAssignment(1);
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_EQ(boxes.boxes().back().text, "Zuordnung nicht gefunden");
    EXPECT_EQ(browserWindowsOfType(2).size(), 1u);
}

TEST_F(VariablePanesTest, AJumpToTheWindowsOwnTreeTypeStaysInTheWindow)
{
    // An older window of the same type is open on purpose: a jump that took the first window of
    // the type would land there. It has to stay in the window it starts from, and the older one
    // must not show the category.
    frmExplorer* earlier = OpenBrowserWindow(2);
    frmExplorer* w = OpenBrowserWindow(2);
    w->show();
    w->Update_Listview("B2", false);
    ASSERT_GT(listOf(w)->topLevelItemCount(), 0);
    click(w, 0);
    QTreeWidget* list = w->variablePanes().box(1)->assignments();
    ASSERT_GE(list->topLevelItemCount(), 1);
    const int last = list->topLevelItemCount() - 1;
    list->setCurrentItem(list->topLevelItem(last));
    list->topLevelItem(last)->setSelected(true);
    // The key is copied before the jump, which moves the window to another category and can refill
    // this list, so the row is not asked again afterwards.
    const QString key = list->topLevelItem(last)->data(0, Qt::UserRole).toString();
    w->variablePanes().jumpToAssignment(1);
    EXPECT_EQ(w->selectedNodeKey(), key);
    EXPECT_NE(earlier->shownNodeKey(), key);
}

TEST_F(VariablePanesTest, TabCaptionsFollowTheControlTextsOfTheLanguage)
{
    frmExplorer* w = studyWindow();
    QTabBar* tabs = w->variablePanes().area(2)->tabBar();
    vty::services::session().setLanguage(vty::ui::Language::English);
    vty::services::SetCtrlProps(w);
    EXPECT_EQ(tabs->tabText(0), "Show card");
    EXPECT_EQ(tabs->tabText(2), "Chart");
    // The session is shared and not part of the fixture, so the step back to German also leaves it
    // in that language after the test.
    vty::services::session().setLanguage(vty::ui::Language::German);
    vty::services::SetCtrlProps(w);
    EXPECT_EQ(tabs->tabText(1), "Tabelle");
    // The pane's own labels keep what the pane shows.
    click(w, 1);
    selectTab(w, 1, AttachmentTab::Graph);
    // The control texts are set again while the chart's title is on show. The title label holds
    // contents of the codebook, so its text has to survive this.
    vty::services::SetCtrlProps(w);
    EXPECT_EQ(w->variablePanes().area(1)->titleLabel()->text(), "Einkommen");
}

TEST_F(VariablePanesTest, AJumpToATreeTypeWithoutWindowsEndsAfterOneTry)
{
    frmExplorer* w = studyWindow();
    click(w, 1);
    QTreeWidget* list = w->variablePanes().box(1)->assignments();
    // An assignment of tree type 3, which the view table does not define:
    // no window can be opened for it, and the jump ends.
    auto* row = new QTreeWidgetItem(list, QStringList{"Verwaist"});
    row->setData(0, Qt::UserRole, "C7");
    list->setCurrentItem(row);
    row->setSelected(true);
    // The count is compared with the one before the jump: exactly one more report means one
    // attempt to open the window. A jump that tried again after the failure would add a second.
    const size_t before = env.reports.size();
    w->variablePanes().jumpToAssignment(1);
    EXPECT_TRUE(browserWindowsOfType(3).empty());
    ASSERT_EQ(env.reports.size(), before + 1);
    EXPECT_EQ(env.reports.back().tag, "[Module1.OpenBrowserWindow]");
    EXPECT_TRUE(boxes.boxes().isEmpty());
}
