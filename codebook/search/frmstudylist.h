#pragma once
// The questionnaire window "frmFragebogen" and the data-set window
// "frmDatensatz": twins that list the studies (the questionnaire window
// also their dataset parts) and open the chosen document with the program
// the desktop associates with it, from the folder the options name.
#include "studydocuments.h"
#include "windowkinds.h"

#include <QDialog>

class QListWidget;
class QPushButton;

namespace vty::search {

class frmStudyList : public QDialog, public vty::windows::StudyListWindow {
    Q_OBJECT
public:
    // Loads the window: fills the list from the open codebook's study trees.
    explicit frmStudyList(StudyDocument kind, QWidget* owner = nullptr);
    ~frmStudyList() override;

    QListWidget* lstList() override { return m_list; }
    void showModal(QWidget* owner) override;
    StudyDocument kind() const { return m_kind; }
    // The file name a row stands for.
    QString fileNameOf(int row) const;

    void cmd_OK_Click();
    void cmd_Cancel_Click();
    void Form_Resize();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    QString folderOption() const;
    QString badFolderMessage() const;

    StudyDocument m_kind;
    QListWidget* m_list = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace vty::search
