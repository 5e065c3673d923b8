#pragma once
// Control localisation: when a window loads, the texts of its captions, menu
// items, tool tips, tabs, list headers and combo entries come from the table
// `tblStat` of the system database, in the current UI language.
//
// Conventions on the Qt side:
// - the Qt object name of a window or control is its name in `tblStat`;
// - a control-array element carries the dynamic property "ctrlIndex" (int);
//   all elements share one object name;
// - a control with the dynamic property "vtyNoLocalise" set gets no text
//   (labels and lists whose texts the window sets itself);
// - a combo box whose dynamic property "Tag" is "user_defined" keeps its entries.
#include "systemdb.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace vty::services {

class CCtrl : public SystemDatabaseStatus {
public:
    void setFileName(const QString& path) { m_fileName = path; }
    QString FileName() const { return m_fileName; }
    void setCurrentForm(QWidget* form) { m_form = form; }

    // The localisation pass over the current window.
    void SetControlProps();
    // Developer tools (vty-ctrltexts; ctrltextmaintenance.cpp), not used by
    // the program: copies English texts from `tblstatneu` into `tblStat` and
    // returns the count; writes the current texts of the window's controls
    // into a text file.
    int UpdateTblStat();
    void WriteCtrlProps();

private:
    QString m_fileName;
    int m_lineCounter = 0;
    QPointer<QWidget> m_form;
};

// Localises one window; a failure is shown in a box titled "CCtrlObject".
void SetCtrlProps(QWidget* form);

// The controls of a window that would show a German text, or none, in an
// English UI because the system database has no row for them in both
// languages: every label and combo box, and every other localised control
// with a design text. Empty when all is there. For tests of every window.
QStringList missingControlTexts(QWidget* form, const QString& systemDatabase);

// Localises every loaded window (the registry of open windows) again after
// the UI language has changed: its control texts, and then the texts it
// sets itself (windows::RelocalisedWindow). A failure of one window's
// control texts is shown and the next window follows; any other failure is
// shown in the language module's error box and ends the pass.
void RefreshForms();

} // namespace vty::services
