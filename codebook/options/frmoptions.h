#pragma once
// The options dialog "frmOptions": the user options on three tabs
// ("Anwendung", "Auswertung", "Drucken"), applied to the running program and
// the registry, exported to and imported from option files.
//
// The dialog edits a copy of the options record. Pickers, an imported option
// file and the choice of descriptive statistics change only that copy and the
// controls; Apply (and OK) puts the copy into force, Cancel drops it.
#include "optionpickers.h"
#include "optionsform.h"

#include <QDialog>
#include <array>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;

namespace vty::options {

// What the dialog asks of the platform's file and folder dialogs.
struct ChooseRequest {
    enum class Kind { OpenFile, SaveFile, Folder };
    Kind kind = Kind::OpenFile;
    QString title;
    QString startFolder;
    QString preset;        // the preset file name
    QString filter;        // description and pattern, "|"-separated
    QString defaultSuffix; // added to a name typed without one
    // A save: why the chosen file may not be written (none: it may), asked
    // before the dialog asks whether to replace it; a reason is said in a
    // plain message and the dialog stays open for another choice. Empty:
    // no check.
    std::function<std::optional<QString>(const QString& path)> refusal;
};
// The chosen path, or an empty text when the user cancelled.
using Chooser = std::function<QString(QWidget* owner, const ChooseRequest& request)>;
// The platform's dialogs.
QString chooseWithFileDialog(QWidget* owner, const ChooseRequest& request);

// The first tab for the window that opens the dialog: "Auswertung" for an
// analysis window, "Drucken" for the print dialog, "Anwendung" otherwise.
int firstTabFor(const QWidget* opener);

// The next tab for Ctrl+Tab (backwards with Shift), round the three tabs.
int nextTab(int current, int count, bool backwards);

// The font that a typed name stands for: the first in the list whose name
// begins with the text, letters compared without regard to case; the first
// font of the list when none does (nothing for an empty list).
std::optional<int> completedFont(const QStringList& fonts, const QString& typed);

class frmOptions : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog: localised, the font lists built, filled from the
    // options record in force, on tab "Anwendung".
    explicit frmOptions(QWidget* parent = nullptr);

    int currentTab() const;
    void setCurrentTab(int tab);

    // The controls' values, and showing values in them.
    OptionsFormState formState() const;
    void showFormState(const OptionsFormState& state);
    // The record the dialog edits (the options in force until Apply).
    const services::OptionsRecord& pendingRecord() const { return m_pending; }

    // The buttons' handlers.
    bool cmdApply_Click(); // true when the options were put into force
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdSave_Click();
    void cmdLoad_Click();
    void cmdDescriptives_Click();
    void cmdDatabaseName_Click();
    void chooseFolder(QLineEdit* box, const QString& germanTitle, const QString& englishTitle, const char* tag);
    void pick(Picker picker);

    // The platform's dialogs, replaced in tests.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

    // Controls by name, for the openers and tests.
    QTabWidget* tabs() const { return m_tabs; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Load: the font lists, the group box, and every value.
    void fillFromRecord(const services::OptionsRecord& record);
    void fillFontList(QComboBox* combo, const QStringList& fonts, const QString& option);
    void completeFont(QComboBox* combo);
    void compactFrames();
    void updateDependentBoxes();
    QString fixedText(const char* german, const char* english) const;
    // The export's save dialog or the import's open dialog.
    ChooseRequest optionFileRequest(ChooseRequest::Kind kind) const;

    void buildApplicationPage(QWidget* page);
    void buildAnalysisPage(QWidget* page);
    void buildPrintPage(QWidget* page);
    QLineEdit* pathRow(QGridLayout* grid, int row, const char* label, const char* labelText, const char* box,
                       const char* button);

    services::OptionsRecord m_pending;
    Chooser m_chooser;

    QTabWidget* m_tabs = nullptr;
    // Page "Anwendung".
    QLineEdit *m_databaseName = nullptr, *m_databasePath = nullptr, *m_questionnairePath = nullptr,
              *m_dataPath = nullptr, *m_spssPath = nullptr, *m_skinPath = nullptr, *m_assignListHeight = nullptr;
    QCheckBox *m_arrangeTwoWindows = nullptr, *m_alignSBVTop = nullptr, *m_autoVarWidth = nullptr, *m_sys = nullptr,
              *m_showCards = nullptr, *m_skin = nullptr, *m_dataOnCD = nullptr, *m_takeSameVarWindow = nullptr;
    QComboBox *m_fixedFont = nullptr, *m_propFont = nullptr;
    // Page "Auswertung".
    QCheckBox *m_cumulatedPercent = nullptr, *m_autoColWidth = nullptr, *m_separateValidCases = nullptr,
              *m_includeMissingXtab = nullptr, *m_includeMissingInPercentXtab = nullptr, *m_includeNinXTab = nullptr,
              *m_showPercentSign = nullptr, *m_commaInPercent = nullptr, *m_noColumnLabels = nullptr,
              *m_noRowLabels = nullptr, *m_includeNinXTabPercent = nullptr, *m_includeNinXTabPercentNFirst = nullptr,
              *m_showValidSums = nullptr, *m_askMissing = nullptr, *m_includeMissingDesc = nullptr,
              *m_includeMissing = nullptr, *m_takeAbsolutValues = nullptr, *m_graphColor = nullptr,
              *m_trendGraphLine = nullptr;
    QLineEdit *m_maxItems = nullptr, *m_startItem = nullptr, *m_fontName = nullptr;
    std::array<QCheckBox*, 8> m_header{};
    std::array<QRadioButton*, 3> m_weight{};
    // Page "Drucken".
    QComboBox *m_pageNumber = nullptr, *m_date = nullptr, *m_fontSize = nullptr;
    QCheckBox *m_includeVars = nullptr, *m_includeShowCards = nullptr, *m_includeTables = nullptr,
              *m_includeGraphs = nullptr, *m_landscape = nullptr;
    QLineEdit *m_maxLevel = nullptr, *m_zoomFactor = nullptr;
};

} // namespace vty::options
