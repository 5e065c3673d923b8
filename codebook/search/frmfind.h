#pragma once
// The search window "frmFind", one for the program: one or two terms with
// their connector, the contents language, the scope (names and
// descriptions per tree type, variable names, labels and question texts),
// Find and Stop, and the hits with a summary of counts per table. Close
// only hides it; it keeps its terms, scope, hits and summary until the
// database is closed. A double click on a hit opens it.
#include "codebookwindows.h"
#include "searchpasses.h"
#include "windowkinds.h"

#include <QPointer>
#include <QWidget>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeView;

namespace vty::search {

class HitListModel;

class frmFind : public QWidget, public vty::windows::RelocalisedWindow, public vty::windows::CodebookWindow {
    Q_OBJECT
public:
    // Loads the window: every scope box ticked, the language from the option
    // EnglishLanguage, no connector, the scope rows of the open database.
    explicit frmFind(QWidget* parent = nullptr);
    ~frmFind() override;

    // The one search window: shown (made first when there is none) and
    // brought to the front.
    static frmFind* showSearchWindow();
    // The loaded search window, or null.
    static frmFind* loaded();

    // Public state of the search: the terms at its start (for marking the
    // hits) and whether it goes on.
    bool bContinueSearch = false;
    QString sFind;
    QString sFind2;

    // The inputs as the controls hold them now.
    SearchRequest request() const;
    // The contents language position: 0 English, 1 original language.
    int languagePosition() const;
    bool searching() const { return m_searching; }

    void SetVisibleStatus();
    void cmd_Find_Click();
    void cmd_Stop_Click();
    void cmd_Close_Click();
    // Opens the selected hit.
    void lvListView_DblClick();
    // The tree types' names beside the scope rows, in the UI language now.
    void refreshTexts() override;
    // The file another program put in the codebook's place is open: the
    // scope rows follow its view table, and the hits of the replaced file
    // are removed with a word in the summary (a search on hand stops first,
    // and its hits go once it has ended). The terms and the scope stay for
    // the next search (CodebookWindow).
    bool readCodebookAgain() override;

    // For tests and the hit opener.
    QLineEdit* txtFind() const { return m_terms[0]; }
    QLineEdit* txtFind2() const { return m_terms[1]; }
    QComboBox* cmbAndOr() const { return m_connector; }
    QComboBox* cmbLanguage() const { return m_language; }
    QCheckBox* chkSearch(int index) const { return m_boxes[static_cast<size_t>(index)]; }
    QLabel* lblSearchIn(int index) const { return m_treeLabels[static_cast<size_t>(index)]; }
    QGroupBox* fraSuchenIn() const { return m_frame; }
    QTreeView* lvListView() const { return m_list; }
    HitListModel& hits() const { return *m_model; }
    QString summary() const;
    QPushButton* cmdFind() const { return m_find; }
    // Selects one hit row as the user would (clearing the others).
    void selectHit(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Host;
    void buildControls();
    void layOut();
    void rememberChoice(QComboBox* combo, int& remembered);
    // The number of tree types whose scope row shows.
    int visibleRows() const;
    // No hits; the summary says that those shown came from the replaced file.
    void removeHitsOfReplacedFile();

    std::array<QLineEdit*, 2> m_terms{};
    QComboBox* m_connector = nullptr;
    QComboBox* m_language = nullptr;
    QPushButton* m_find = nullptr;
    QPushButton* m_stop = nullptr;
    QPushButton* m_close = nullptr;
    QGroupBox* m_frame = nullptr;
    std::array<QLabel*, 9> m_treeLabels{};
    std::array<QCheckBox*, 21> m_boxes{};
    QTreeView* m_list = nullptr;
    HitListModel* m_model = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_summary = nullptr;
    int m_connectorChoice = -1; // kept when a language switch refills the boxes
    int m_languageChoice = 1;
    bool m_searching = false;
    bool m_searchesReplacedFile = false; // the search on hand began in a file another program replaced since
};

} // namespace vty::search
