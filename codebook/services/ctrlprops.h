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
//   (the Unicode controls, and labels the window fills itself);
// - a combo box whose dynamic property "Tag" is "user_defined" keeps its entries.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QTreeWidget;

namespace vty::services {

// Implemented by a browser window, whose variable list gets its column
// headers from the code rather than from the table.
class VariableListOwner {
public:
    virtual ~VariableListOwner() = default;
    virtual bool bELTree() const = 0;
};

// Re-localisation after a language switch also retitles browser and
// description windows; these interfaces give it what it needs.
class ExplorerTitles : public VariableListOwner {
public:
    virtual int ltreetype() const = 0;
    virtual QString Tag() const = 0;
    virtual void setTitleLine(const QString& text) = 0; // lblTitle(0)
    virtual void setRootNodeText(const QString& text) = 0;
};

class DocumentTitles {
public:
    virtual ~DocumentTitles() = default;
    virtual int ltreetype() const = 0;
    virtual QString Tag() const = 0;
};

class CCtrl {
public:
    void setFileName(const QString& path) { m_fileName = path; }
    QString FileName() const { return m_fileName; }
    qint16 Status() const { return m_status; }
    QString ErrorMessage() const { return m_errorMessage; }
    void setDatabaseName(const QString& path) { m_databaseName = path; }
    QString DatabaseName() const { return m_databaseName; }
    void setCurrentForm(QWidget* form) { m_form = form; }

    // The localisation pass over the current window.
    void SetControlProps();
    // Copies English texts from `tblstatneu` into `tblStat`; returns the count.
    int UpdateTblStat();
    // Writes the current texts of the window's controls into a text file.
    void WriteCtrlProps();

private:
    void fail(const QString& message);
    QString m_fileName;
    QString m_databaseName;
    QString m_errorMessage;
    qint16 m_status = 0;
    int m_lineCounter = 0;
    QPointer<QWidget> m_form;
};

// Localises one window; a failure is shown in a box titled "CCtrlObject".
void SetCtrlProps(QWidget* form);

// The column headers of a browser window's variable list (key, text, width
// in twips), in the current UI language.
struct ListHeader {
    QString key;
    QString text;
    int widthTwips;
};
std::vector<ListHeader> variableListHeaders(bool englishTree);

// The controls of a window that would show a German text, or none, in an
// English UI because the system database has no row for them in both
// languages: every label and combo box, and every other localised control
// with a design text. Empty when all is there. For tests of every window.
QStringList missingControlTexts(QWidget* form, const QString& systemDatabase);

// Every window of the program that is loaded (shown or hidden): from the
// provider set at start-up (the registry of open windows), else every widget
// whose object name is a form name ("frm...").
QList<QWidget*> loadedForms();
void setLoadedFormsProvider(std::function<QList<QWidget*>()> provider);

// Localises every loaded window again after the UI language has changed.
void RefreshForms();

} // namespace vty::services
