#pragma once
// The controls of the report dialog, built into the dialog window: the
// database box, the six tab pages, the language frame, the action buttons
// and the status bar. Each control carries its name as its object name (an
// element of a control array its array's name and the property "ctrlIndex")
// and can be found by "name" or "name(index)". Only frmReport uses this.

#include "reportkind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <array>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QWidget;

namespace vty::printctl {

struct ReportFormControls {
    // the window
    QPlainTextEdit* txtSelectedDatabase = nullptr;
    QPushButton* cmdOpen = nullptr;
    QTabWidget* TabStrip1 = nullptr;
    std::array<QWidget*, 6> pic{};
    std::array<QRadioButton*, 3> optGUILang{}; // elements 1 and 2
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdCreate = nullptr;
    QLabel* txtVersion = nullptr;
    QLabel* img = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* Panel1 = nullptr;
    // Content
    std::array<QCheckBox*, 2> chkLanguage{};
    QCheckBox* chkNoEmpty = nullptr;
    QCheckBox* chkNoEmptyEn = nullptr;
    QCheckBox* chkCompleteQuestionText = nullptr;
    QLineEdit* txtStartVar = nullptr;
    QLineEdit* txtEndVar = nullptr;
    QLineEdit* txtStartPage = nullptr;
    QCheckBox* chkTOCcomplete = nullptr;
    std::array<QRadioButton*, kReportKindCount> optContent{}; // by the kind's code
    QComboBox* cmbTable = nullptr;
    QPushButton* cmdSelectItem = nullptr;
    QLineEdit* txtStudies = nullptr;
    QLineEdit* txtVariable = nullptr;
    QLineEdit* txtRawString = nullptr;
    QCheckBox* chkSort = nullptr;
    QLineEdit* txtMaxLevels = nullptr;
    QCheckBox* chkVarCount = nullptr;
    QLabel* Picture1 = nullptr;
    // Layout
    QComboBox* cmbFontSize = nullptr;
    QComboBox* cmbPageNumberLocation = nullptr;
    QComboBox* cmbDateLocation = nullptr;
    QComboBox* cmbPaperSize = nullptr;
    QComboBox* cmbTableFontName = nullptr;
    std::array<QLineEdit*, 4> txtMargin{}; // top, left, right, bottom
    QCheckBox* chkEnglishLogo = nullptr;
    QCheckBox* chkFirstColumnWidthDefault = nullptr;
    QLineEdit* txtFirstColumnWidth = nullptr;
    QCheckBox* chkTOC = nullptr;
    QCheckBox* chkRepeatHeader = nullptr;
    QLineEdit* txtLinebreakFactor = nullptr;
    std::array<QRadioButton*, 2> optOrientation{};
    // ShowCards
    QCheckBox* chkShowCards = nullptr;
    QLineEdit* txtPicZoom = nullptr;
    QCheckBox* chkPictureSequence = nullptr;
    QCheckBox* chkShowCardsAlwaysOrg = nullptr;
    QCheckBox* chkShowCardsAppendix = nullptr;
    std::array<QRadioButton*, 3> optPicHandling{};
    // Table
    QCheckBox* chkTables = nullptr;
    QCheckBox* chkShowTableTitle = nullptr;
    QCheckBox* chkKeepTableWithTitle = nullptr;
    QCheckBox* chkTitleVarname = nullptr;
    QLineEdit* txtTableHeaderColor = nullptr;
    QLabel* picTableHeader = nullptr;
    QLineEdit* txtTableBodyColor = nullptr;
    QLabel* picTableBody = nullptr;
    QComboBox* cmbMissingSymbol = nullptr;
    QLineEdit* txtTableZoom = nullptr;
    QComboBox* cmbMinRows = nullptr;
    QComboBox* cmbColumnBreakFix = nullptr;
    QCheckBox* chkAlternateRowColors = nullptr;
    QLineEdit* txtTableAlternateBodyColor = nullptr;
    QCheckBox* chkAddCont = nullptr;
    // Graph
    QCheckBox* chkGraphs = nullptr;
    QCheckBox* chkKeepGraphWithTitle = nullptr;
    QLineEdit* txtGraphZoom = nullptr;
    // Custom
    QLineEdit* txtDatabaseUser = nullptr;
    QLineEdit* txtStudyTitleUser = nullptr;
    QLineEdit* txtReportLabelUser = nullptr;
    std::array<QRadioButton*, 2> optColumns{};
    QCheckBox* chkPageBreaksForVars = nullptr;
    QComboBox* cmbMinRowsQT = nullptr;
    QLineEdit* txtCustomLogo = nullptr;
    QCheckBox* chkNoMorvaneLogo = nullptr;

    // Every named control: "name" for single controls, "name(index)" for
    // array elements, and the bare name of an array for all its elements.
    QHash<QString, QList<QWidget*>> byName;

    QList<QWidget*> named(const QString& name) const { return byName.value(name); }
    // The option of a report type.
    QRadioButton* option(ReportKind kind) const { return optContent[static_cast<std::size_t>(reportKindCode(kind))]; }
};

// Builds the controls into ‹dialog› (its layout, pages and status bar) with
// the initial values and states of the form definition.
ReportFormControls buildReportForm(QDialog& dialog);

// Lays the dialog out anew for what every page holds now, shown or not:
// after new captions or entries the dialog takes the size all its pages
// need at once, and opening a page leaves it alone.
void layOutForEveryPage(const ReportFormControls& controls);

} // namespace vty::printctl
