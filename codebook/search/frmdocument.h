#pragma once
// The description window "frmDocument": the description of the database
// (tree type 0) or of the entries of one tree type, one entry at a time,
// with a chooser of the described entries, previous and next, the switch of
// the contents language and the fixed-font switch. The window reads the
// database at every fill and keeps only the key of the entry shown.
#include "codebookwindows.h"
#include "descriptions.h"
#include "windowkinds.h"

#include <QWidget>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QTextEdit;
class QToolBar;

namespace vty::search {

class frmDocument : public QWidget, public vty::windows::DescriptionWindow, public vty::windows::CodebookWindow {
    Q_OBJECT
public:
    // Loads the window for the tree type (0: the database): lays it out,
    // sets up its toolbar and the contents language from the option
    // EnglishLanguage, localises it and shows the entry of the key `entry`,
    // else the first one (one read of the codebook).
    explicit frmDocument(int treeType, const QString& entry = {}, QWidget* parent = nullptr);
    ~frmDocument() override;

    // DescriptionWindow
    int ltreetype() const override { return m_treeType; }
    QString Tag() const override { return m_tag; }
    QTextEdit* txtText() override { return m_text; }
    void setFixedFontButton(bool pressed) override;
    // The caption in the UI language: the database description, or the
    // description name of the tree type and the instance number.
    void refreshTexts() override;

    void setTag(const QString& tag) { m_tag = tag; }
    // The tree type is a study tree (read by the print dialog).
    bool bIsStudy() const { return m_isStudy; }
    void setIsStudy(bool isStudy) { m_isStudy = isStudy; }

    // The contents language (true: English) and the pressed state of the
    // English button, always set together.
    bool bEL() const { return m_english; }
    void setBEL(bool english);

    // Reads the descriptions again, refills the chooser when asked, and
    // shows the entry the position names.
    void FillDescriptionForm(const DescriptionPosition& position, bool fillList);
    // The file another program put in the codebook's place is open: the
    // caption, the chooser and the entry shown read what it holds
    // (CodebookWindow). False when the new file does not describe the
    // window's tree type alike or lacks the entry shown.
    bool readCodebookAgain() override;

    // The entry shown: its key (txtStudyNo) and the chooser's text.
    QString txtStudyNo() const override { return m_key; }
    QString chooserText() const override;
    QComboBox* cmbAuswahl() const { return m_chooser; }
    bool fixedFontPressed() const override;

    // The toolbar's buttons by key: "zurück", "weiter", "english", "mono".
    void tbToolBar_ButtonClick(const QString& key);
    void cmbAuswahl_Click(int index);
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void InitToolbar();
    DescriptionKind kind() const;
    // The entries of the window's kind as the codebook holds them; nothing
    // (after the report) when they cannot be read.
    std::optional<std::vector<DescriptionEntry>> readEntries();
    // Refills the chooser when asked, and shows the entry the position names.
    void showEntries(const std::vector<DescriptionEntry>& rows, const DescriptionPosition& position, bool fillList);
    // Shows the row; chooserItem is its item in the chooser.
    void showRow(const DescriptionEntry& row, int chooserItem);
    void unload();

    int m_treeType = 0;
    bool m_isStudy = false;
    QString m_tag;
    bool m_english = false;
    QString m_key; // txtStudyNo: the key of the entry shown
    QToolBar* m_toolBar = nullptr;
    QAction* m_back = nullptr;
    QAction* m_forward = nullptr;
    QAction* m_englishButton = nullptr;
    QAction* m_monoButton = nullptr;
    QAction* m_room = nullptr;
    QComboBox* m_chooser = nullptr;
    QTextEdit* m_text = nullptr;
    bool m_unloaded = false;
};

} // namespace vty::search
