// The codebook that another program replaced under its name while the
// program runs (a changed copy renamed over it, as editors, restores and
// sync tools write), in German and in English. The next read says in a
// plain message that another program replaced the file and reads the new
// one: a new browser window shows its titles, a rename in the tree writes
// into it (never the raw error box of a file gone read-only), and no
// descriptor of the gone file is left.
#include "sampleframe.h"

#include "browserwindows.h"
#include "dao.h"
#include "replacedfilenotice.h"
#include "sqlpeer.h"
#include "whenshown.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QToolBar>

using namespace vty;
using namespace vty::mainwindow::test;

namespace {

// The study table's titles as the file the name leads to holds them, read
// by another program.
QStringList titlesInTheFile(const QString& codebook, const QStringList& studies)
{
    return vty::test::SqlPeer(codebook).sql(
        u"SELECT dt_StudyTitle FROM tkey_Study WHERE id_StudyNo IN ('%1') ORDER BY id_StudyNo"_s.arg(studies.join(u"', '"_s)));
}

QStringList boxTexts(const ui::ScriptedMessageService& boxes)
{
    QStringList texts;
    for (const auto& box : boxes.boxes())
        texts << box.text;
    return texts;
}

class CodebookReplacedTest : public SampleFrameTest {
protected:
    void SetUp() override
    {
        services::options().EditStudiesMode = true; // the study tree's entries may be renamed
        SampleFrameTest::SetUp();
        services::installReplacedFileNotice();
        codebook = folder + u"/Sample.trvx"_s;
        ASSERT_NO_FATAL_FAILURE(activate(main));
        studies = browser::browserWindowsOfType(1).front();
        ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2014"_s));
        boxes.clear();
    }
    void TearDown() override
    {
        dao::DBEngine::instance().setReplacedFileHandler({});
        SampleFrameTest::TearDown();
    }

    // Another program renames a study in a copy of the codebook and puts
    // the copy in the codebook's place.
    void replaceTheCodebook()
    {
        ASSERT_NO_FATAL_FAILURE(vty::test::replaceByRename(
            codebook, u"UPDATE tkey_Study SET dt_StudyTitle = 'Morvane-Sozialsurvey 2016 (neu)' WHERE id_StudyNo = 'S2016'"_s));
        ASSERT_GE(vty::test::openHandlesToReplaced(codebook), 1) << "the program reads the file that was there";
    }

    QString replacedMessage() const
    {
        const QString file = QDir::toNativeSeparators(QFileInfo(codebook).absoluteFilePath());
        return GetParam() == 0 ? u"Ein anderes Programm hat die Datei %1 ersetzt. Die neue Datei ist jetzt geöffnet."_s.arg(file)
                               : u"Another program has replaced the file %1. The new file is now open."_s.arg(file);
    }

    QString codebook;
    browser::frmExplorer* studies = nullptr;
};

} // namespace

TEST_P(CodebookReplacedTest, TheNextReadSaysSoAndANewBrowserWindowShowsTheNewTitles)
{
    ASSERT_NO_FATAL_FAILURE(replaceTheCodebook());
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2016"_s));
    EXPECT_EQ(boxTexts(boxes), QStringList{replacedMessage()});
    EXPECT_EQ(studies->shownNodeKey(), u"AS2016"_s);
    EXPECT_FALSE(studies->listItems().isEmpty());

    ASSERT_TRUE(vty::test::userClick(main->toolBar()->widgetForAction(main->button(u"EXPL1"_s))));
    auto* another = dynamic_cast<browser::frmExplorer*>(main->activeChild());
    ASSERT_TRUE(another && another != studies && another->ltreetype() == 1);
    EXPECT_EQ(another->nodeText(u"AS2016"_s), u"Morvane-Sozialsurvey 2016 (neu)"_s);
    EXPECT_EQ(boxTexts(boxes), QStringList{replacedMessage()}) << "said once";
    EXPECT_EQ(vty::test::openHandlesToReplaced(codebook), 0);
}

TEST_P(CodebookReplacedTest, ARenameInTheTreeWritesIntoTheNewFile)
{
    ASSERT_NO_FATAL_FAILURE(clickNode(studies, u"AS2018"_s));
    QTreeWidget* tree = browser::test::treeOf(studies);
    ASSERT_EQ(QApplication::focusWidget(), tree);
    ASSERT_NO_FATAL_FAILURE(replaceTheCodebook());

    // F2: the new name typed, "yes, a study", and the description editor
    // closed with Cancel where it shows.
    boxes.queueInput(u"Umfrage 2018"_s);
    boxes.queueAnswer(ui::vbYes);
    bool described = false;
    vty::test::whenShown(u"frmEdit"_s, [&](QWidget* editor) {
        described = true;
        ASSERT_TRUE(vty::test::userClick(editor->findChild<QPushButton*>(u"cmd_Cancel"_s)));
    });
    ASSERT_EQ(QApplication::activeWindow(), main);
    QTest::keyClick(tree, Qt::Key_F2);
    EXPECT_EQ(boxes.inputBoxes().size(), 1);
    EXPECT_TRUE(described);
    const QStringList said = boxTexts(boxes);
    EXPECT_EQ(said.count(replacedMessage()), 1) << said.join(u'\n').toStdString();
    EXPECT_EQ(said.filter(u"3027"_s).join(u'\n').toStdString(), "");
    EXPECT_EQ(titlesInTheFile(codebook, {u"S2016"_s, u"S2018"_s}),
              QStringList({u"Morvane-Sozialsurvey 2016 (neu)"_s, u"Umfrage 2018"_s}));
    EXPECT_EQ(studies->nodeText(u"AS2018"_s), u"Umfrage 2018"_s);
    EXPECT_EQ(vty::test::openHandlesToReplaced(codebook), 0);
}

INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, CodebookReplacedTest, ::testing::Values(0, 1));
