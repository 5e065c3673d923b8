// The analysis window on a generated sample opened as the program's
// codebook: the pickers and the selection, the tab switch's checks and
// messages, each kind run to the grid and its title, the comparison list,
// its layout and its texts in both languages. VTY_ANALYSIS_SCREENSHOT names
// a folder for pictures of the window.
#include "windowfixture.h"
#include "codebooksession.h"
#include "craftedwindowsample.h"
#include "longpath.h"

#include "captioncheck.h"
#include "ctrlprops.h"
#include "dboptions.h"
#include "mddatabase.h"
#include "options.h"
#include "printericon.h"
#include "programinfo.h"
#include "qstringprint.h"
#include "controlreach.h"
#include "samplegenerator.h"
#include "statementprogress.h"
#include "../../services/tests/cancelwhenshown.h"
#include "scriptedmessageservice.h"
#include "sqlpeer.h"
#include "testenv.h"
#include "userclick.h"
#include "texttable.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include <functional>

using namespace vty;
using namespace vty::analysis;

namespace {

const samplegen::SampleFiles& sample()
{
    return analysis::windowtests::windowSample(QStringLiteral("windowsample"));
}

// The window of 900 x 620 pixels on the sample with the table options.
class AnalysisWindowTest : public analysis::windowtests::AnalysisWindowFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(analysis::windowtests::openSampleCodebook(sample()));
        showWindow(kWindowSize);
    }

    QString cell(int row, int col) const { return window->gridText(row, col); }
    int rowOfValue(const QString& value) const
    {
        for (int r = 0; r < window->gridRows(); ++r)
            if (cell(r, 0) == value)
                return r;
        return -1;
    }

    static constexpr QSize kWindowSize{900, 620};
};

// A window on a codebook each test opens itself.
class AnalysisWindowDataFolderTest : public analysis::windowtests::AnalysisWindowFixture {};

} // namespace

TEST_F(AnalysisWindowTest, StudyAndVariableChoiceFillTheSelection)
{
    ASSERT_TRUE(window->findStudy(QStringLiteral("s2016")));
    window->setStudy(QStringLiteral("S2016"));
    EXPECT_EQ(window->currentStudy(), QStringLiteral("S2016"));
    EXPECT_EQ(control<QComboBox>(QStringLiteral("dbcStudy_1"))->currentText(), QStringLiteral("S2016"));
    // The study's weights are offered with their options.
    EXPECT_EQ(window->weightRE(), QStringLiteral("wgt_re"));
    EXPECT_EQ(window->weightHH(), QStringLiteral("wgt_hh"));
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option3"), 1)->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option3"), 0)->isChecked());
    // The study has dataset parts: the part option is offered.
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("optFilter"), 1)->isEnabled());

    window->setVariable(QStringLiteral("LZ_ALLG"));
    EXPECT_EQ(window->fields().dtTable, QStringLiteral("S2016_1"));
    EXPECT_EQ(window->fields().dtField, QStringLiteral("lz_allg"));
    EXPECT_EQ(window->fields().dtMissing, QStringLiteral("97 thru 99"));
    EXPECT_EQ(window->fields().dtYear, QStringLiteral("2016"));
    EXPECT_EQ(window->windowMissing(), QStringLiteral("97 thru 99"));
    EXPECT_TRUE(control<QComboBox>(QStringLiteral("dbcVariableUni"))->currentText().startsWith(QStringLiteral("lz_allg: ")));
    EXPECT_FALSE(window->fields().dtVarGroup.isEmpty());
    // A variable of no group leaves no group of the one before.
    window->setVariable(QStringLiteral("bmi"));
    EXPECT_EQ(window->fields().dtVarGroup, QString());
    // An unknown name changes nothing.
    window->setVariable(QStringLiteral("nix"));
    EXPECT_EQ(window->fields().dtField, QStringLiteral("bmi"));
    // A study choice clears the variables.
    window->setStudy(QStringLiteral("S2014"));
    EXPECT_EQ(window->fields().dtField, QString());
    EXPECT_EQ(window->fields().dtTable2, QString());
}

TEST_F(AnalysisWindowTest, TheTabSwitchChecksAndSendsBack)
{
    window->setStudy(QStringLiteral("S2014"));
    window->setCurrentTab(1);
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().front().text, QStringLiteral("Bitte eine Variable auswählen"));
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
    window->setVariable(QStringLiteral("polint"));
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    window->setCurrentTab(1);
    EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("Bitte eine zweite Variable auswählen"));
    window->setVariable2(QStringLiteral("polint"));
    window->setCurrentTab(1);
    EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("Doppelte Variablen"));
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
}

TEST_F(AnalysisWindowTest, FrequencyWithWeightAndPartShowsItsGridAndTitle)
{
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("polint"));
    window->setWeightChoice(1);
    control<QRadioButton>(QStringLiteral("optFilter"), 1)->setChecked(true);
    auto* parts = control<QComboBox>(QStringLiteral("dbcParts"));
    ASSERT_EQ(parts->count(), 2);
    parts->setCurrentIndex(1);
    emit parts->activated(1);
    EXPECT_EQ(window->fields().dtCriteria, QStringLiteral("2"));
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtFilter"))->text(), QStringLiteral("gebiet = 2"));
    window->setCurrentTab(1);
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Table);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->frequency);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Wert"));
    EXPECT_GE(rowOfValue(QStringLiteral("3")), 1);
    const QString title = window->resultTitle();
    EXPECT_TRUE(title.startsWith(QStringLiteral("S2016, polint: Politisches Interesse (N="))) << title.toStdString();
    EXPECT_TRUE(title.endsWith(QStringLiteral(" (gewichtet nach wgt_re) (Fälle aus Ostdeutschland)"))) << title.toStdString();
    save(QStringLiteral("frequency_de.png"));
    // The same again reads nothing and writes the title again.
    const auto key = window->memory().key;
    window->setCurrentTab(0);
    window->setCurrentTab(1);
    EXPECT_EQ(window->memory().key, key);
    EXPECT_EQ(window->resultTitle(), title);

    // A switch of the UI language computes the result on show again in the new language.
    window->setTag(QStringLiteral("3"));
    services::session().setLanguage(vty::ui::Language::English);
    services::LoadTextTable();
    window->refreshTexts();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Analysis 3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(cell(0, 0), QStringLiteral("Value"));
    EXPECT_TRUE(window->resultTitle().endsWith(QStringLiteral(" (weighted by wgt_re) (cases from Ostdeutschland)")))
        << window->resultTitle().toStdString();
    EXPECT_EQ(window->memory().key, key);
}

// The pickers' entries are chosen from their lists, never typed: a typed
// letter leaves every picker as it was, while Delete in the part picker
// clears the part and goes back to no filter.
TEST_F(AnalysisWindowTest, PickersTakeNoTypedKeysAndDeleteClearsThePart)
{
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("polint"));
    window->setWeightChoice(3);
    test::clickWhereShown(control<QRadioButton>(QStringLiteral("optFilter"), 1));
    auto* parts = control<QComboBox>(QStringLiteral("dbcParts"));
    ASSERT_EQ(parts->count(), 2);
    parts->setCurrentIndex(1);
    emit parts->activated(1);
    ASSERT_EQ(window->fields().dtCriteria, QStringLiteral("2"));

    const char* pickers[] = {"dbcStudy", "dbcVariableUni", "dbcVarGewicht_1Uni", "dbcParts"};
    for (const char* name : pickers) {
        auto* picker = control<QComboBox>(QString::fromLatin1(name));
        const QString before = picker->currentText();
        for (const Qt::Key key : {Qt::Key_L, Qt::Key_Z, Qt::Key_Home, Qt::Key_End, Qt::Key_Space})
            QTest::keyClick(picker, key);
        EXPECT_EQ(picker->currentText(), before) << name;
    }
    EXPECT_EQ(window->fields().dtCriteria, QStringLiteral("2"));

    QTest::keyClick(parts, Qt::Key_Delete);
    EXPECT_EQ(parts->currentIndex(), -1);
    EXPECT_TRUE(control<QRadioButton>(QStringLiteral("optFilter"), 0)->isChecked());
    EXPECT_EQ(window->fields().dtCriteria, QString());
    EXPECT_EQ(control<QLineEdit>(QStringLiteral("txtFilter"))->text(), QString());
}

TEST_F(AnalysisWindowTest, CrosstabDescriptivesAndComparison)
{
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("umw_1"));
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    window->setVariable2(QStringLiteral("gebiet"));
    window->setCurrentTab(1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->crosstab);
    EXPECT_TRUE(window->resultTitle().contains(QStringLiteral(" nach gebiet: ")));
    EXPECT_TRUE(control<QComboBox>(QStringLiteral("cbValues"))->isVisible());
    EXPECT_EQ(window->displayVariant(), QStringLiteral("absolute Werte"));
    save(QStringLiteral("crosstab_de.png"));

    window->setCurrentTab(0);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Descriptives);
    window->setVariable(QStringLiteral("befalter"));
    confirmMissingValuesWhenAsked();
    window->setCurrentTab(1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->descriptives);
    EXPECT_TRUE(window->resultTitle().startsWith(QStringLiteral("S2016, befalter: Alter in Jahren (N=")));
    EXPECT_FALSE(control<QComboBox>(QStringLiteral("cbValues"))->isVisible());
    save(QStringLiteral("descriptives_de.png"));

    window->setCurrentTab(0);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    window->setCurrentTab(1);
    EXPECT_EQ(boxes.boxes().back().text, QStringLiteral("Bitte eine Variable auswählen")); // an empty list
    for (const char* study : {"S2014", "S2016"}) {
        window->setStudy(QString::fromLatin1(study));
        window->setVariable(QStringLiteral("polint"));
        window->cmd_AddTrend_Click();
    }
    ASSERT_EQ(window->comparisonItems().size(), 2u);
    window->setComparisonTitle(QStringLiteral("Politisches Interesse"));
    save(QStringLiteral("comparison_selection_de.png"));
    window->setCurrentTab(1);
    ASSERT_TRUE(window->lastResult() && window->lastResult()->comparison);
    EXPECT_EQ(window->gridCols(), 5);
    EXPECT_EQ(cell(0, 3), QStringLiteral("S2014, polint, 2014, Kernfragen"));
    EXPECT_EQ(window->resultTitle(), QStringLiteral("Vergleichsauswertung: Politisches Interesse"));
    save(QStringLiteral("comparison_de.png"));
}

TEST_F(AnalysisWindowTest, TheComparisonOffersTheStudysWeightsInBothLanguages)
{
    for (const int language : {0, 1}) {
        showWindowIn(static_cast<qint16>(language), kWindowSize);
        window->setStudy(QStringLiteral("S2016"));
        window->setVariable(QStringLiteral("polint"));
        test::clickWhereShown(control<QRadioButton>(QStringLiteral("Option5")));
        ASSERT_EQ(window->analysisKind(), windows::AnalysisWindow::Kind::Comparison);
        // No weight is chosen; the study's two weights are offered with their names.
        EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option3"), 0)->isChecked());
        for (const int weight : {1, 2})
            EXPECT_TRUE(control<QRadioButton>(QStringLiteral("Option3"), weight)->isEnabled()) << weight << " in " << language;
        EXPECT_TRUE(control<QLineEdit>(QStringLiteral("dt_WeightRE"))->isVisible());
        EXPECT_TRUE(control<QLineEdit>(QStringLiteral("dt_WeightHH"))->isVisible());
        // The representative weight goes with the entry added.
        test::clickWhereShown(control<QRadioButton>(QStringLiteral("Option3"), 1));
        test::clickWhereShown(control<QPushButton>(QStringLiteral("cmd_AddTrend")));
        ASSERT_EQ(window->comparisonItems().size(), 1u);
        EXPECT_EQ(window->comparisonItems().front().weight, QStringLiteral("wgt_re"));
    }
}

TEST_F(AnalysisWindowTest, TheWindowsChoiceOfStatisticsTakesDigitsOnly)
{
    services::databaseOptions().CodebookCreationMode = true;
    showWindow(kWindowSize);
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("befalter"));
    test::clickWhereShown(control<QCheckBox>(QStringLiteral("chkCodebookCreation")));
    test::clickWhereShown(control<QRadioButton>(QStringLiteral("Option4"), 3));
    // The user types ";3;" into the first statistic's digits and confirms.
    test::whenShown(QStringLiteral("frmDescriptives"), [](QWidget* dialog) {
        auto* digits = dialog->findChildren<QComboBox*>(QStringLiteral("cmbDigits")).first();
        digits->lineEdit()->selectAll();
        QTest::keyClicks(digits->lineEdit(), QStringLiteral(";3;"));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    test::clickWhereShown(control<QPushButton>(QStringLiteral("cmdDescriptives")));
    const QStringList digits = window->fields().dtDescDigits.split(QLatin1Char(';'));
    ASSERT_EQ(digits.size(), 15) << window->fields().dtDescDigits.toStdString();
    EXPECT_EQ(digits.first(), QStringLiteral("3"));
    EXPECT_EQ(digits[1], QStringLiteral("2"));
}

TEST_F(AnalysisWindowTest, AMissingDataFileIsNamedAndTheGridCleared)
{
    services::options().DataPath = QDir(sample().dataFolder).filePath(QStringLiteral("moved"));
    window->setStudy(QStringLiteral("S2014"));
    window->setVariable(QStringLiteral("polint"));
    window->setCurrentTab(1);
    ASSERT_FALSE(boxes.boxes().isEmpty());
    EXPECT_TRUE(boxes.boxes().front().text.contains(QStringLiteral("S2014.mdb' nicht gefunden.")));
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
    EXPECT_EQ(window->gridRows(), 0);
}

// Survey data in a data folder whose path is too long to be opened (longer
// than a database's may be, and longer than the system resolves at all)
// are said as that in one plain box, naming the long path and its bytes, in
// the interface language: never as a file not found, with the engine's
// number or in the error box, and the copy of the data beside the codebook
// is never read in their place.
TEST_F(AnalysisWindowDataFolderTest, SurveyDataAtAPathTooLongAreSaidAsThatAndNoOtherFileIsRead)
{
    // The resource folder's sample, with its survey data beside it.
    const QString codebook = test::craftedSample(QStringLiteral("window-longdata"), {});
    const QString beside = QFileInfo(codebook).absolutePath() + QStringLiteral("/S2014.mdb");
    const int longest = dao::longestDatabasePath();
    for (const int bytes : {longest + 1, 4100}) {
        const QString data = test::copyToPathOfBytes(test::scratchDir(QStringLiteral("window-longdata%1").arg(bytes)), bytes, {beside});
        for (const qint16 language : {qint16(0), qint16(1)}) {
            SCOPED_TRACE(std::to_string(bytes) + (language == 0 ? " bytes, German" : " bytes, English"));
            ASSERT_TRUE(windowtests::openAsProgramCodebook(codebook, QFileInfo(data).absolutePath(), windowtests::programDefaultOptions()));
            showWindowIn(language, {900, 620});
            window->setStudy(QStringLiteral("S2014"));
            window->setVariable(QStringLiteral("arbstd"));
            boxes.clear();
            window->setCurrentTab(1);
            const QString said = language == 0
                ? QStringLiteral("Die Datei %1 kann nicht geöffnet werden: ihr Pfad ist zu lang (%2 Bytes; der Pfad einer Datenbank darf "
                                 "höchstens %3 Bytes haben). Verschieben Sie sie in einen Ordner mit kürzerem Pfad.")
                : QStringLiteral("The file %1 cannot be opened: its path is too long (%2 bytes; the path of a database may have at most "
                                 "%3 bytes). Move it to a folder with a shorter path.");
            ASSERT_EQ(boxes.boxes().size(), 1);
            EXPECT_EQ(boxes.boxes()[0].text, said.arg(data, QString::number(bytes), QString::number(longest)));
            EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
            EXPECT_EQ(window->gridRows(), 0);
            EXPECT_FALSE(window->lastResult());
            services::StudyDatabase().CloseDatabase();
        }
    }
}

// A table that a check of the tab switch or a run emptied is computed
// again when the same selection comes back: the table page never shows an
// empty grid as the result it had before.
TEST_F(AnalysisWindowTest, AnEmptiedTableIsComputedAgainForTheSameSelection)
{
    const QString dataPath = services::options().DataPath;
    struct Case {
        const char* name;
        std::function<void()> empty; // what empties the table, back on the selection page
    };
    const Case cases[] = {
        {"the check of a crosstab without a second variable",
         [this] {
             window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
             window->setCurrentTab(1);
             window->setAnalysisKind(windows::AnalysisWindow::Kind::Frequency);
         }},
        {"a run that finds no data file",
         [this, dataPath] {
             services::options().DataPath = QDir(dataPath).filePath(QStringLiteral("moved"));
             window->setCurrentTab(1);
             services::options().DataPath = dataPath;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setCurrentTab(0);
        window->setStudy(QStringLiteral("S2014"));
        window->setVariable(QStringLiteral("polint"));
        window->setCurrentTab(1);
        ASSERT_TRUE(window->lastResult());
        const int rows = window->gridRows();
        ASSERT_GT(rows, 3);

        boxes.clear();
        c.empty();
        ASSERT_EQ(boxes.boxes().size(), 1);
        ASSERT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
        EXPECT_EQ(window->gridRows(), 0);
        window->setCurrentTab(1);
        EXPECT_EQ(boxes.boxes().size(), 1);
        ASSERT_TRUE(window->lastResult());
        EXPECT_EQ(window->gridRows(), rows);
    }
}

TEST_F(AnalysisWindowTest, LayoutFollowsTheWindow)
{
    window->resize(1000, 700);
    QCoreApplication::processEvents();
    auto* print = control<QToolButton>(QStringLiteral("cmdPrint"));
    auto* area = window->findChild<QWidget*>(QStringLiteral("SSTabArea"));
    ASSERT_TRUE(print && area);
    EXPECT_NEAR(print->geometry().right(), area->geometry().right(), 1); // a twip is less than a pixel
    auto* study = control<QComboBox>(QStringLiteral("dbcStudy"));
    EXPECT_EQ(study->x(), 2040 / 15);
    auto* addTrend = control<QWidget>(QStringLiteral("cmd_AddTrend"));
    EXPECT_GT(addTrend->x(), study->geometry().right());
}

// Where the pointer rests on each button of the result tabs' row, its tip
// shows; print has a printer for its picture.
TEST_F(AnalysisWindowTest, ThePrintButtonHasATipAndAPrinterLikeItsNeighbours)
{
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("polint"));
    window->setCurrentTab(1);
    QApplication::processEvents();
    auto* print = control<QToolButton>(QStringLiteral("cmdPrint"));
    ASSERT_TRUE(print->isVisible());
    for (const char* name : {"cmdPrint", "cmdPreview", "cmdCalculate", "cmdSetMissing"}) {
        auto* button = control<QToolButton>(QString::fromLatin1(name));
        ASSERT_TRUE(button->isVisible()) << name;
        const QPoint at = test::visibleCentre(button);
        QWidget* under = test::widgetUnder(button, at);
        ASSERT_EQ(under, button) << name;
        QHelpEvent rest(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &rest);
        EXPECT_FALSE(QToolTip::text().isEmpty()) << name;
        EXPECT_EQ(QToolTip::text(), button->toolTip()) << name;
        QToolTip::hideText();
    }
    EXPECT_EQ(print->toolTip(), QStringLiteral("Drucken"));
    EXPECT_EQ(print->icon().pixmap(16).toImage(), ui::printerIcon().pixmap(16).toImage());
    EXPECT_NE(print->icon().pixmap(16).toImage(), window->style()->standardIcon(QStyle::SP_FileIcon).pixmap(16).toImage());
}

TEST_F(AnalysisWindowTest, EveryControlHasItsTextsInBothLanguages)
{
    EXPECT_EQ(services::missingControlTexts(window, services::systemTextsPath()), QStringList());
    showWindowIn(1, kWindowSize);
    auto* tabs = control<QTabBar>(QStringLiteral("SSTab"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Table"));
    EXPECT_EQ(control<QRadioButton>(QStringLiteral("Option3"), 1)->text(), QStringLiteral("representative weight"));
    window->setStudy(QStringLiteral("S2016"));
    window->setVariable(QStringLiteral("polint"));
    save(QStringLiteral("selection_en.png"));
    window->setCurrentTab(1);
    EXPECT_EQ(cell(0, 0), QStringLiteral("Value"));
    EXPECT_TRUE(window->resultTitle().startsWith(QStringLiteral("S2016, polint: Politisches Interesse (N=")));
    save(QStringLiteral("frequency_en.png"));
    window->setCurrentTab(0);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    window->setVariable2(QStringLiteral("gebiet"));
    window->setWeightChoice(2);
    window->setCurrentTab(1);
    EXPECT_TRUE(window->resultTitle().contains(QStringLiteral(" by gebiet: ")));
    EXPECT_TRUE(window->resultTitle().endsWith(QStringLiteral("(weighted by wgt_hh)")));
    save(QStringLiteral("crosstab_en.png"));
    window->setCurrentTab(0);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Descriptives);
    window->setVariable(QStringLiteral("bmi"));
    confirmMissingValuesWhenAsked();
    window->setCurrentTab(1);
    save(QStringLiteral("descriptives_en.png"));
    window->setCurrentTab(0);
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
    for (const char* study : {"S2014", "S2016"}) {
        window->setStudy(QString::fromLatin1(study));
        window->setVariable(QStringLiteral("polint"));
        window->cmd_AddTrend_Click();
    }
    window->setCurrentTab(1);
    EXPECT_EQ(window->resultTitle().left(12), QStringLiteral("Comparison: "));
    save(QStringLiteral("comparison_en.png"));
}

TEST_F(AnalysisWindowTest, NoCaptionIsCutAtTheDesignedSizeOrAtNineHundredPixels)
{
    // The designed size: the tab control's 11000 × 8000 twips and its margins.
    const QSize designed(11020 / 15, 8020 / 15);
    for (const int language : {0, 1}) {
        for (const QSize size : {designed, kWindowSize}) {
            showWindowIn(static_cast<qint16>(language), size);
            window->setStudy(QStringLiteral("S2016"));
            window->setVariable(QStringLiteral("polint"));
            const QString picture = QStringLiteral("captions_%1_%2").arg(size.width()).arg(language == 0 ? QStringLiteral("de") : QStringLiteral("en"));
            // The comparison list with its buttons and labels.
            window->setAnalysisKind(windows::AnalysisWindow::Kind::Comparison);
            QCoreApplication::processEvents();
            EXPECT_EQ(test::cutCaptions(*window), QStringList()) << picture.toStdString() << " comparison";
            save(picture + QStringLiteral("_comparison.png"));
            // Codebook creation mode: the instruction options beside the kinds.
            for (const auto kind : {windows::AnalysisWindow::Kind::Crosstab, windows::AnalysisWindow::Kind::Descriptives}) {
                window->setAnalysisKind(kind);
                control<QCheckBox>(QStringLiteral("chkCodebookCreation"))->click();
                QCoreApplication::processEvents();
                EXPECT_EQ(test::cutCaptions(*window), QStringList()) << picture.toStdString() << " creation mode";
                if (const auto* values = control<QComboBox>(QStringLiteral("cbValuesInstruct")); values->isVisibleTo(window)) {
                    EXPECT_EQ(test::cutEntries(*values), QStringList()) << picture.toStdString() << " creation mode";
                }
                // The button row over the tab control leaves the page's buttons free.
                for (const char* pageButton : {"cmd_ShowOptions", "cmdDescriptives", "chkPreserveLayout"}) {
                    const auto* w = control<QWidget>(QString::fromLatin1(pageButton));
                    const QRect onWindow(w->mapTo(window, QPoint(0, 0)), w->size());
                    for (const QToolButton* b : window->findChildren<QToolButton*>())
                        if (b->isVisibleTo(window) && w->isVisibleTo(window)) {
                            EXPECT_FALSE(b->geometry().intersects(onWindow)) << pageButton << " under " << b->objectName().toStdString();
                        }
                }
                save(picture + QStringLiteral("_creation%1.png").arg(static_cast<int>(kind)));
                // The table page's store buttons leave the title's lines free.
                if (kind == windows::AnalysisWindow::Kind::Crosstab) {
                    window->setVariable2(QStringLiteral("gebiet"));
                    window->setCurrentTab(1);
                    QCoreApplication::processEvents();
                    const auto* title = control<QLabel>(QStringLiteral("lblLabel"));
                    const QRect onWindow(title->mapTo(window, QPoint(0, 0)), title->size());
                    int shown = 0;
                    for (const QToolButton* b : window->findChildren<QToolButton*>())
                        if (b->isVisibleTo(window)) {
                            ++shown;
                            EXPECT_FALSE(QRect(b->mapTo(window, QPoint(0, 0)), b->size()).intersects(onWindow))
                                << picture.toStdString() << " title under " << b->objectName().toStdString();
                        }
                    EXPECT_GE(shown, 7) << "the store buttons show";
                    window->setCurrentTab(0);
                }
                control<QCheckBox>(QStringLiteral("chkCodebookCreation"))->click();
            }
            // The table and chart pages of a crosstab: the display variant,
            // the title and the chart's explanation (the result's own texts,
            // which may run past their end, but are covered by nothing).
            const QStringList results = {QStringLiteral("lblLabel"), QStringLiteral("UniLabel1"), QStringLiteral("txtExplain")};
            window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
            window->setVariable2(QStringLiteral("gebiet"));
            for (const int page : {1, 2}) {
                window->setCurrentTab(page);
                QCoreApplication::processEvents();
                EXPECT_EQ(test::cutCaptions(*window, results), QStringList()) << picture.toStdString() << " page " << page;
                if (page == 1) {
                    EXPECT_EQ(test::cutEntries(*control<QComboBox>(QStringLiteral("cbValues"))), QStringList()) << picture.toStdString();
                }
                save(picture + QStringLiteral("_page%1.png").arg(page));
            }
            window->setCurrentTab(0);
        }
    }
}

TEST_F(AnalysisWindowTest, AClickReachesEveryControlAtTheDesignedSizeAndAtNineHundredPixels)
{
    using Kind = windows::AnalysisWindow::Kind;
    // The designed size: the tab control's 11000 × 8000 twips and its margins.
    const QSize designed(11020 / 15, 8020 / 15);
    services::databaseOptions().CodebookCreationMode = true;
    const auto check = [this](const QString& where) {
        QCoreApplication::processEvents();
        EXPECT_EQ(test::unreachableControls(*window), QStringList()) << where.toStdString();
    };
    for (const int language : {0, 1}) {
        for (const QSize size : {designed, kWindowSize}) {
            showWindowIn(static_cast<qint16>(language), size);
            window->setStudy(QStringLiteral("S2016"));
            window->setVariable(QStringLiteral("polint"));
            const QString at = QStringLiteral("%1 px, %2: ").arg(size.width()).arg(language == 0 ? QStringLiteral("de") : QStringLiteral("en"));
            check(at + QStringLiteral("frequency"));
            // Codebook creation mode is switched on with the mouse; its
            // commands and options are then reached for every kind.
            auto* creation = control<QCheckBox>(QStringLiteral("chkCodebookCreation"));
            test::clickWhereShown(creation);
            ASSERT_TRUE(creation->isChecked()) << at.toStdString();
            EXPECT_TRUE(control<QToolButton>(QStringLiteral("cmdInstructionRunTableForAll"))->isVisible());
            check(at + QStringLiteral("creation mode, frequency"));
            test::clickWhereShown(control<QRadioButton>(QStringLiteral("Option2")));
            EXPECT_EQ(window->analysisKind(), Kind::Crosstab);
            check(at + QStringLiteral("creation mode, crosstab"));
            test::clickWhereShown(control<QRadioButton>(QStringLiteral("Option4"), 3));
            test::clickWhereShown(control<QCheckBox>(QStringLiteral("chkDescGroup")));
            EXPECT_EQ(window->analysisKind(), Kind::Descriptives);
            check(at + QStringLiteral("creation mode, grouped descriptives"));
            save(QStringLiteral("reach_%1_%2_creation.png").arg(size.width()).arg(language == 0 ? QStringLiteral("de") : QStringLiteral("en")));
            // The result pages with their stores.
            test::clickWhereShown(control<QRadioButton>(QStringLiteral("Option1")));
            window->setCurrentTab(1);
            check(at + QStringLiteral("creation mode, table page"));
            window->setCurrentTab(2);
            check(at + QStringLiteral("creation mode, chart page"));
            window->setCurrentTab(0);
            test::clickWhereShown(creation);
            ASSERT_FALSE(creation->isChecked()) << at.toStdString();
            // The comparison list with its buttons.
            test::clickWhereShown(control<QRadioButton>(QStringLiteral("Option5")));
            EXPECT_EQ(window->analysisKind(), Kind::Comparison);
            test::clickWhereShown(control<QPushButton>(QStringLiteral("cmd_AddTrend")));
            EXPECT_EQ(window->comparisonItems().size(), 1u);
            check(at + QStringLiteral("comparison"));
            save(QStringLiteral("reach_%1_%2_comparison.png").arg(size.width()).arg(language == 0 ? QStringLiteral("de") : QStringLiteral("en")));
        }
    }
}

namespace {

// The window on survey data that other programs write while it reads them
// (in write-ahead-log mode): a study of its own.
class DataOthersWriteTest : public analysis::windowtests::AnalysisWindowFixture {
protected:
    void SetUp() override
    {
        samplegen::SampleOptions options;
        options.studies = 1;
        options.cases = 300;
        // Each test changes its data: a sample of its own.
        files = analysis::windowtests::windowSample(
            sampleFolder(QStringLiteral("otherswrite_") + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())),
            options);
        data = files.dataFolder + QStringLiteral("/S2014.mdb");
        test::SqlPeer(data).sql(QStringLiteral("PRAGMA journal_mode=WAL"));
        ASSERT_TRUE(analysis::windowtests::openSampleCodebook(files));
        showWindow({900, 620});
    }

    // The folder of the sample below the scratch folder.
    virtual QString sampleFolder(const QString& name) { return name; }

    // The counts the window shows, by value.
    std::map<QString, qint64> shown() const
    {
        std::map<QString, qint64> counts;
        if (!window->lastResult() || !window->lastResult()->frequency) {
            ADD_FAILURE() << "no frequency on show";
            return counts;
        }
        for (const engines::FrequencyRow& row : window->lastResult()->frequency->rows)
            if (row.value.isNumber())
                counts[QString::number(row.value.numberValue())] = qRound64(row.count);
        return counts;
    }
    // What the data hold, as another program reads them.
    std::map<QString, qint64> held(const QString& where = QStringLiteral("polint IS NOT NULL"), const QString& variable = QStringLiteral("polint")) const
    {
        std::map<QString, qint64> counts;
        test::SqlPeer reader(data);
        for (const QString& row :
             reader.sql(QStringLiteral("SELECT %2, count(*) FROM S2014_1 WHERE %1 GROUP BY %2").arg(where, variable)))
            counts[row.section(QLatin1Char('\t'), 0, 0)] = row.section(QLatin1Char('\t'), 1, 1).toLongLong();
        return counts;
    }
    void recalculate()
    {
        window->setCurrentTab(0);
        window->forceRecalculation();
        window->setCurrentTab(1);
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    }
    // The frequency of polint in S2014 filtered on geschl = 1, typed by the
    // user into the filter field; the filter field. What a filtered run
    // reads: geschl = 1 AND polint IS NOT NULL.
    QLineEdit* showFilteredFrequency()
    {
        window->setStudy(QStringLiteral("S2014"));
        window->setVariable(QStringLiteral("polint"));
        test::clickWhereShown(control<QRadioButton>(QStringLiteral("optFilter"), 2));
        auto* filter = control<QLineEdit>(QStringLiteral("txtFilter"));
        test::clickWhereShown(filter);
        QTest::keyClicks(filter, QStringLiteral("geschl=1"));
        window->setCurrentTab(1);
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
        EXPECT_EQ(shown(), held(kFiltered));
        return filter;
    }
    static inline const QString kFiltered = QStringLiteral("geschl = 1 AND polint IS NOT NULL");
    samplegen::SampleFiles files;
    QString data;
};

} // namespace

// The window holds its lock on the data file through every run, also those
// through the column cache, so the log of another program's commit stays
// beside the file and every recalculation shows the data as they are.
TEST_F(DataOthersWriteTest, EveryRecalculationShowsTheDataAsTheyAre)
{
    window->setStudy(QStringLiteral("S2014"));
    window->setVariable(QStringLiteral("polint"));
    window->setCurrentTab(1);
    ASSERT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    // The first run reads through the queries, the second keeps the
    // columns, the third reads them.
    for (int run = 1; run <= 3; ++run) {
        if (run > 1)
            recalculate();
        EXPECT_EQ(test::SqlPeer::lockHolder(data), ::getpid()) << "after run " << run;
        EXPECT_EQ(shown(), held()) << "run " << run;
    }
    ASSERT_FALSE(QDir(services::userFile(QStringLiteral("cache/columns"))).entryList({QStringLiteral("*.col")}).isEmpty());

    // Another program commits and ends: the window still holds the file,
    // so the log stays. One reads in a transaction while another commits.
    test::SqlPeer(data).sql(QStringLiteral("UPDATE S2014_1 SET polint = 1 WHERE polint = 4"));
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("-wal")));
    test::SqlPeer reading(data);
    reading.sql(QStringLiteral("BEGIN; SELECT count(*) FROM S2014_1;"));
    test::SqlPeer(data).sql(QStringLiteral("UPDATE S2014_1 SET polint = 2 WHERE polint = 3"));
    recalculate();
    EXPECT_EQ(shown(), held());
    EXPECT_EQ(shown().count(QStringLiteral("4")), 0u);
    reading.sql(QStringLiteral("COMMIT"));

    // After a checkpoint that leaves no log on disk, a filtered run (never
    // through the cache) too.
    {
        test::SqlPeer writer(data);
        writer.sql(QStringLiteral("UPDATE S2014_1 SET polint = 5 WHERE polint = 2"));
        writer.sql(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    window->setCurrentTab(0);
    test::clickWhereShown(control<QRadioButton>(QStringLiteral("optFilter"), 2));
    auto* filter = control<QLineEdit>(QStringLiteral("txtFilter"));
    test::clickWhereShown(filter);
    QTest::keyClick(filter, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(filter, QStringLiteral("geschl=1"));
    recalculate();
    EXPECT_EQ(shown(), held(QStringLiteral("geschl = 1 AND polint IS NOT NULL")));
    EXPECT_EQ(test::SqlPeer::lockHolder(data), ::getpid());
}

// The name picker and the picker of names and labels show the same
// variable, the one the run reads, or none, whichever way the user moves
// through the studies: with the keys to another study and back, or choosing
// the study on show again from its list; for the second variable as well.
TEST_F(AnalysisWindowTest, TheVariablePickersStayInStepThroughTheStudies)
{
    window->setAnalysisKind(windows::AnalysisWindow::Kind::Crosstab);
    auto* study = control<QComboBox>(QStringLiteral("dbcStudy_1"));
    const auto inStep = [this](const std::string& step) {
        for (const auto& [nameOf, entryOf, hasOne] :
             {std::tuple{"dbcVariable_1", "dbcVariableUni", window->fields().dtField},
              std::tuple{"dbcVariable_2", "dbcVariable2Uni", window->fields().dtField2}}) {
            const QString name = control<QComboBox>(QString::fromLatin1(nameOf))->currentText();
            const QString entry = control<QComboBox>(QString::fromLatin1(entryOf))->currentText();
            EXPECT_EQ(entry.section(QLatin1Char(':'), 0, 0), name) << step << ": " << nameOf << " and " << entryOf;
            EXPECT_EQ(hasOne.isEmpty(), name.isEmpty()) << step << ": " << nameOf << " and the run";
        }
    };
    // A key in a picker, as the user presses it.
    const auto press = [](QComboBox* picker, Qt::Key key) {
        picker->setFocus();
        QTest::keyClick(picker, key);
        QCoreApplication::processEvents();
    };
    const auto chooseVariables = [&] {
        press(control<QComboBox>(QStringLiteral("dbcVariable_1")), Qt::Key_Down);
        press(control<QComboBox>(QStringLiteral("dbcVariable_2")), Qt::Key_Down);
        press(control<QComboBox>(QStringLiteral("dbcVariable_2")), Qt::Key_Down);
        ASSERT_FALSE(window->fields().dtField.isEmpty());
        ASSERT_FALSE(window->fields().dtField2.isEmpty());
        inStep("variables chosen");
    };

    window->setStudy(QStringLiteral("S2014"));
    ASSERT_NO_FATAL_FAILURE(chooseVariables());
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        press(study, key);
        inStep("study " + study->currentText().toStdString() + " by key");
        ASSERT_NO_FATAL_FAILURE(chooseVariables());
    }
    // The study on show chosen again from its opened list.
    const QString shown = study->currentText();
    const QString variable = window->fields().dtField;
    test::clickWhereShown(study);
    ASSERT_TRUE(study->view()->isVisible()) << "the list opens";
    QTest::keyClick(study->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(study->currentText(), shown);
    inStep("the same study again");
    EXPECT_EQ(window->fields().dtField, variable) << "the variable stays chosen";
}

// A data file another program replaced under its name (a changed copy
// renamed over it) is read anew: a recalculation shows the numbers of the
// file that bears the name now, never those of the file the window read
// before, which is gone. Filtered (always through the queries), and
// unfiltered on a variable whose column is read for the first time (the
// column cache only notes it: through the queries as well).
TEST_F(DataOthersWriteTest, ARunAfterTheFileIsReplacedUnderItsNameReadsTheNewFile)
{
    test::SqlPeer(data).sql(QStringLiteral("PRAGMA journal_mode=DELETE"));
    QLineEdit* filter = showFilteredFrequency();
    ASSERT_FALSE(HasFailure());
    ASSERT_GT(shown().count(QStringLiteral("4")), 0u);

    const QString dataFile = QFileInfo(data).canonicalFilePath();
    test::replaceByRename(data, QStringLiteral("UPDATE S2014_1 SET polint = 2 WHERE polint = 4"));
    recalculate();
    EXPECT_EQ(shown(), held(kFiltered)) << "filtered";
    EXPECT_EQ(shown().count(QStringLiteral("4")), 0u);
    EXPECT_EQ(test::openHandlesToReplaced(dataFile), 0);

    // The codebook replaced so as well: the window's read session and the
    // program's own connection leave the file they read.
    const QString codebook = QFileInfo(files.codebook).canonicalFilePath();
    test::replaceByRename(codebook);
    ASSERT_GE(test::openHandlesToReplaced(codebook), 1);
    recalculate();
    EXPECT_EQ(test::openHandlesToReplaced(codebook), 0);

    // Unfiltered, on another variable of the same table.
    test::replaceByRename(data, QStringLiteral("UPDATE S2014_1 SET geschl = 2 WHERE geschl = 1"));
    window->setCurrentTab(0);
    // On its button: the caption "keiner" is short, the option wide.
    auto* noFilter = control<QRadioButton>(QStringLiteral("optFilter"), 0);
    ASSERT_TRUE(test::userClick(noFilter, {noFilter->height() / 2, noFilter->height() / 2}));
    ASSERT_FALSE(filter->isEnabled());
    window->setVariable(QStringLiteral("geschl"));
    window->setCurrentTab(1);
    ASSERT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(shown(), held(QStringLiteral("geschl IS NOT NULL"), QStringLiteral("geschl"))) << "unfiltered";
    EXPECT_EQ(shown().count(QStringLiteral("1")), 0u);
    EXPECT_EQ(test::openHandlesToReplaced(dataFile), 0);
}

// A codebook that the program would refuse to open (its variable table an
// endless view) renamed over the codebook: the window's read session is not
// opened on it, and the run reads the codebook the program has open, as the
// program's own connection does; no statement runs long (one that would is
// stopped after its first second, and noted).
TEST_F(DataOthersWriteTest, ARunAfterACodebookThatWouldBeRefusedIsPutInItsPlaceReadsTheOpenOne)
{
    // Filtered: the run reads through its read session's queries.
    showFilteredFrequency();
    ASSERT_FALSE(HasFailure());
    QStringList stopped;
    dao::DBEngine::instance().setLongStatementHandler([&stopped](qint64) {
        stopped << QStringLiteral("a statement ran a second");
        return false;
    });
    const QString codebook = QFileInfo(files.codebook).canonicalFilePath();
    test::replaceByRename(codebook, QStringLiteral("ALTER TABLE tkey_Variable RENAME TO tkey_Variable_x; CREATE VIEW tkey_Variable AS "
                                                   "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM r) "
                                                   "SELECT x.* FROM r, tkey_Variable_x x;"));
    const int reading = test::openHandlesToReplaced(codebook);
    ASSERT_GE(reading, 2) << "the program's connection and the window's read session";
    recalculate();
    EXPECT_EQ(shown(), held(kFiltered));
    EXPECT_EQ(test::openHandlesToReplaced(codebook), reading) << "both read on in the codebook that is open";
    EXPECT_EQ(test::openHandlesTo(codebook), reading) << "nothing opens the file put in its place";
    EXPECT_EQ(stopped, QStringList{});
    dao::DBEngine::instance().setLongStatementHandler({});
}

namespace {

// The sample in a folder as deep as users keep their surveys in: the
// survey data file's path has 150 characters.
class DataOthersWriteInADeepFolderTest : public DataOthersWriteTest {
protected:
    QString sampleFolder(const QString& name) override
    {
        const qsizetype root = test::scratchDir(name).size();
        return name + QLatin1Char('/')
            + test::deepFolderNames(150 - root - 1 - QStringLiteral("/data/S2014.mdb").size());
    }
};

} // namespace

// Whatever the survey data file's path, the wait for another program's
// lock on it says its whole sentence in the progress window in both
// languages: the file's name whole, its folder shortened in the middle,
// measured in the label as it shows its text; the whole path is the
// label's tool tip.
TEST_F(DataOthersWriteInADeepFolderTest, TheWaitsWholeSentenceStandsInItsWindowAndTheWholePathInItsTip)
{
    const QString path = QDir::toNativeSeparators(data);
    ASSERT_GE(path.size(), 150);
    test::SqlPeer(data).sql(QStringLiteral("PRAGMA journal_mode=DELETE"));
    services::installLongStatementHandler();
    dao::DBEngine& engine = dao::DBEngine::instance();
    engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
    test::SqlPeer writer(data);
    writer.sql(QStringLiteral("BEGIN EXCLUSIVE; UPDATE S2014_1 SET polint = 1;"));
    const std::pair<qint16, const char*> languages[] = {{0, " Es wird gewartet, bis sie frei ist..."},
                                                        {1, " Waiting until it is free..."}};
    for (const auto& [language, waiting] : languages) {
        SCOPED_TRACE(language == 0 ? "German" : "English");
        showWindowIn(language, {900, 620});
        // Made after the window, the progress window stands above it, as a
        // window manager shows it.
        services::unloadProcessWindow();
        window->setStudy(QStringLiteral("S2014"));
        window->setVariable(QStringLiteral("polint"));
        services::test::SeenProgress progress;
        services::test::pressCancelWhenShown(progress);
        auto* tabs = control<QTabBar>(QStringLiteral("SSTab"));
        ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
        EXPECT_TRUE(progress.textStandsWhole) << progress.text.toStdString();
        EXPECT_TRUE(progress.text.endsWith(QStringLiteral("/S2014.mdb.") + QString::fromUtf8(waiting))) << progress.text.toStdString();
        EXPECT_TRUE(progress.text.contains(QChar(u'…'))) << progress.text.toStdString();
        EXPECT_EQ(progress.toolTip, path);
        EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
        EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
    }
    engine.setStatementClock({});
    engine.setLongStatementHandler({});
    writer.sql(QStringLiteral("ROLLBACK"));
}

// Another program writes the data file (rollback journal: its lock keeps
// every reader out) when the user asks for the table: the read waits with
// the progress window, which says that another program is using the file
// and that the program waits, and the user's own Cancel there ends the run
// quietly, with no error box; the selection page shows again.
TEST_F(DataOthersWriteTest, CancelDuringTheWaitForAnotherProgramsLockEndsQuietly)
{
    test::SqlPeer(data).sql(QStringLiteral("PRAGMA journal_mode=DELETE"));
    window->setStudy(QStringLiteral("S2014"));
    window->setVariable(QStringLiteral("polint"));
    services::installLongStatementHandler();
    dao::DBEngine& engine = dao::DBEngine::instance();
    engine.setStatementClock([now = qint64(0)]() mutable { return now += 500; });
    test::SqlPeer writer(data);
    writer.sql(QStringLiteral("BEGIN EXCLUSIVE; UPDATE S2014_1 SET polint = 1;"));
    services::test::SeenProgress progress;
    services::test::pressCancelWhenShown(progress);
    auto* tabs = control<QTabBar>(QStringLiteral("SSTab"));
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    engine.setStatementClock({});
    engine.setLongStatementHandler({});
    // The sentence as the window's label shows it (the folder shortened
    // where the whole does not stand there), the whole path its tool tip.
    EXPECT_EQ(services::lockWaitText(QStringLiteral("%1")),
              QStringLiteral("Ein anderes Programm verwendet gerade die Datei %1. Es wird gewartet, bis sie frei ist..."));
    const services::frmProcess shaped; // of the shared window's shape
    EXPECT_EQ(progress.text.toStdString(),
              services::lockWaitText(QDir::toNativeSeparators(data), shaped.statusRoom()).toStdString());
    EXPECT_EQ(progress.toolTip, QDir::toNativeSeparators(data));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(window->currentTab(), windows::AnalysisWindow::Tab::Selection);
    EXPECT_FALSE(window->lastResult());

    // Once the other program has ended, the table shows.
    writer.sql(QStringLiteral("ROLLBACK"));
    ASSERT_TRUE(test::userClick(tabs, tabs->tabRect(1).center()));
    EXPECT_TRUE(boxes.boxes().isEmpty()) << boxes.boxes().front().text.toStdString();
    EXPECT_EQ(shown(), held());
}
