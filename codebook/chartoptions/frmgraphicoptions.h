#pragma once
// The chart options dialog "frmGraphicOptions": the titles, the value
// scale, the group labels and every series' label, fill, pattern or marker
// and colour of one chart. It shows a ChartOptionsForm loaded from its
// target and hands the edit to the target on OK; Cancel changes nothing.
#include "charttarget.h"

#include <QColor>
#include <QDialog>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vty::chartoptions {

class frmGraphicOptions : public QDialog {
    Q_OBJECT
public:
    // Without a target the dialog shows its design content: empty fields
    // and lists, the German design captions.
    explicit frmGraphicOptions(std::unique_ptr<ChartTarget> target, QWidget* parent = nullptr);
    ~frmGraphicOptions() override;

    // The colour dialog of the colour button (tests give their own):
    // the chosen colour, nothing when cancelled.
    using ColourChooser = std::function<std::optional<QColor>(const QColor& start, QWidget* parent)>;
    void setColourChooser(ColourChooser chooser) { m_chooseColour = std::move(chooser); }

    // The fields as they stand (the table behind the series frame included).
    const ChartOptionsForm& form() const { return m_form; }

    // OK: applies to the chart and closes; stays open when the chart's
    // window has closed, or with a message when the scale cannot be drawn.
    void cmd_OK_Click();

protected:
    // The key filter of the three lists: no typed character passes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void fill();
    void showFields();
    void readFields();
    SeriesSetting* selected();
    void cmbSerie_Click();
    void cmbPattern_Click();
    void PatternOrColor_Click();
    void cmd_Color_Click();
    void rename(QComboBox* list, const std::function<void(int, const QString&)>& store);
    void showPatternChoice(const SeriesSetting& s);
    void paintSample(const SeriesSetting& s);
    void chkFromToAuto_Click();

    std::unique_ptr<ChartTarget> m_target;
    ChartSnapshot m_snapshot;
    ChartOptionsForm m_form;
    ColourChooser m_chooseColour;
    bool m_filling = false;

    QLineEdit* m_title;
    QPlainTextEdit* m_xLabel;
    QLineEdit* m_yLabel;
    QLineEdit* m_yFrom;
    QLineEdit* m_yTo;
    QLineEdit* m_division;
    QCheckBox* m_automatic;
    QComboBox* m_groups;
    QPushButton* m_renameGroup;
    QPlainTextEdit* m_explanation;
    QGroupBox* m_frame;
    QComboBox* m_series;
    QPushButton* m_renameSeries;
    QCheckBox* m_patternSwitch;
    QComboBox* m_patterns;
    QLabel* m_sample;
    QPushButton* m_colour;
    QPushButton* m_cancel;
    QPushButton* m_ok;
};

// The window number of the analysis window whose chart was last chosen
// (the dialog's binding, kept between openings).
QString& chartSourceTag();

// Shows the dialog modally for the chart of the analysis window with that
// number (a double-click on its chart), or, from the main window's menu,
// for the active analysis window, else the window chosen last; without a
// chart the menu's command says that there is none to edit.
void showGraphicOptionsForChart(const QString& analysisWindowNumber);
void showGraphicOptionsDialog(QWidget* owner);

// Sets the program's openers of the dialog (windowOpeners()).
void installGraphicOptionsDialog();

} // namespace vty::chartoptions
