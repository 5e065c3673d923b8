/*
 * Puts the texts stored in the system database into the controls of a window.
 * CCtrl::SetControlProps opens the database, lets FormTexts read the window's rows in one query
 * and runs Pass, which goes through the controls kind by kind and looks them up by type, name and
 * index. Trace records the earlier texts until the pass is through. SetCtrlProps does this for one
 * window, RefreshForms for the registered open ones. missingControlTexts makes matching lookups in
 * both languages without changing a control, so a change to the type words or the numbering in
 * Pass has to be made there too.
 */
#include "ctrlprops.h"

#include "codebooksession.h"
#include "errhandler.h"
#include "formcontrols.h"
#include "messagebox.h"
#include "openwindows.h"
#include "waitcursor.h"
#include "windowkinds.h"
#include "programinfo.h"
#include "systemdb.h"
#include "texttable.h"
#include "wholefile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <optional>

namespace vty::services {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// One row of tblStat in one language. An empty optional stands for NULL: without an index the row
// belongs to no numbered element, and without a text it offers nothing in this language. A text
// that is present but empty is different, since it is applied like any other.
struct CtrlRow {
    QString type;
    QString name;
    std::optional<int> index;
    QString property;
    std::optional<QString> text;
};

bool sameWord(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The rows of one window, read once; a lookup takes the first row that
// matches, as a query over the table would.
class FormTexts {
public:
    bool load(SystemDatabase& db, const QString& form, bool english)
    {
        // The column name is put into the SQL as text because a column cannot be a bound
        // parameter; it is one of these two constants, while the window name is bound.
        const QString column = english ? QStringLiteral("Englisch") : QStringLiteral("Deutsch");
        // ORDER BY ID settles which of several matching rows comes first, and the lookups below
        // depend on that order.
        const auto rows = db.query(QStringLiteral("SELECT CtrlTyp, CtrlName, [Index], Property, %1 FROM tblStat "
                                                  "WHERE FormName = ? ORDER BY ID")
                                       .arg(column),
                                   {form});
        // False means that the query failed. A window without rows is no failure: it loads an
        // empty list, and the lookups then return null.
        if (!rows)
            return false;
        for (const SqlRow& row : *rows) {
            CtrlRow r{row[0].toString(), row[1].toString(), std::nullopt, row[3].toString(), std::nullopt};
            if (row[2].isValid())
                r.index = row[2].toInt();
            if (row[4].isValid())
                r.text = row[4].toString();
            m_rows.push_back(r);
        }
        return true;
    }
    // A control outside an array is matched without regard to the index.
    const CtrlRow* find(const QString& type, const QString& name, std::optional<int> index) const
    {
        // The first match decides, even when its text is NULL: the result is then null and later
        // rows are not tried. A row without an index does not match a wanted one, so a search for
        // 2 passes over rows with NULL or 1. The pointer leads into m_rows and holds only while no
        // further rows are loaded.
        for (const CtrlRow& row : m_rows)
            if (sameWord(row.type, type) && sameWord(row.name, name) && (!index || row.index == index))
                return row.text ? &row : nullptr;
        return nullptr;
    }
    // The type is enough here, because load has already limited the rows to one window. Callers
    // may use the text of a returned row unchecked, as with find.
    const CtrlRow* findForm() const
    {
        for (const CtrlRow& row : m_rows)
            if (sameWord(row.type, QStringLiteral("Form")))
                return row.text ? &row : nullptr;
        return nullptr;
    }

private:
    std::vector<CtrlRow> m_rows;
};

// The trace of a pass: the texts it replaces. Always closed; removed when
// the pass succeeds, kept for diagnosis when it fails. Begun anew in place
// where every write of the program may write (never into a file the program
// reads, whatever link leads there); none is kept where it may not.
class Trace {
public:
    Trace() : m_path(userFile(QStringLiteral("Ctrl.clf"))), m_file(m_path)
    {
        // If the file cannot be opened, the stream gets no device and line() and succeeded() do
        // nothing, so the pass runs on without a trace.
        if (vty::files::openInPlace(m_file, QIODevice::WriteOnly | QIODevice::Truncate))
            m_stream.setDevice(&m_file);
    }
    ~Trace() { m_file.close(); }
    void line(const QString& text)
    {
        if (m_file.isOpen())
            m_stream << text << kCrLf;
    }
    void succeeded()
    {
        if (!m_file.isOpen())
            return;
        // The file is closed before it is removed because Windows does not normally delete a file
        // that is still open. When an exception leaves the pass, this method is not reached and
        // the destructor only closes the file, which therefore stays.
        m_stream.flush();
        m_file.close();
        QFile::remove(m_path);
    }

private:
    // The path must stay declared before the file: members are initialised in the order of their
    // declaration, and m_file is built from m_path.
    QString m_path;
    QFile m_file;
    QTextStream m_stream;
};

QString traceName(const QString& name, std::optional<int> index)
{
    return index ? QStringLiteral("%1(%2)").arg(name).arg(*index) : name;
}

// Holds the texts and the trace by reference, so both must outlive it. SetControlProps creates it
// as a temporary that is gone before either of them.
class Pass {
public:
    Pass(QWidget* form, const FormTexts& texts, Trace& trace) : m_form(form), m_texts(texts), m_trace(trace) {}

    void run()
    {
        formCaption();
        menus();
        simple<QRadioButton>(QStringLiteral("OptionButton"), [](QRadioButton* b) { return b->text(); },
                             [](QRadioButton* b, const QString& t) { b->setText(t); });
        simple<QCheckBox>(QStringLiteral("CheckBox"), [](QCheckBox* b) { return b->text(); },
                          [](QCheckBox* b, const QString& t) { b->setText(t); });
        labels();
        toolbars();
        commandButtons();
        // Line edits take a stored text in this one window only; elsewhere the pass leaves their
        // content alone.
        if (sameWord(m_form->objectName(), QStringLiteral("frmGraphicOptions")))
            simple<QLineEdit>(QStringLiteral("TextBox"), [](QLineEdit* e) { return e->text(); },
                              [](QLineEdit* e, const QString& t) { e->setText(t); });
        // Both calls go over the same tab widgets, since their rows may be stored under either
        // type. Where a tab has a text under both, the one for SSTab stays, being set last.
        tabs(QStringLiteral("TabStrip"), true);
        tabs(QStringLiteral("SSTab"), false);
        frames();
        listViews();
        comboBoxes();
    }

private:
    QString formName() const { return m_form->objectName(); }

    void formCaption()
    {
        m_trace.line(QLatin1Char('[') + formName() + QLatin1Char(']'));
        m_trace.line(formName() + QLatin1Char('=') + m_form->windowTitle());
        // The title of this window is traced but kept, even if the table has a row for it.
        if (sameWord(formName(), QStringLiteral("frmExplorer")))
            return;
        if (const CtrlRow* row = m_texts.findForm())
            m_form->setWindowTitle(*row->text);
    }

    void menuActions(const QList<QAction*>& actions)
    {
        for (QAction* action : actions) {
            // Leaving here also passes over the submenu, so one mark on a menu's action keeps the
            // whole branch below it unchanged.
            if (action->isSeparator() || noLocalise(action))
                continue;
            QMenu* menu = action->menu();
            // An item that opens a menu is looked up by the menu's name, and by the action's own
            // name only if the menu has none. The index comes from the menu in both cases.
            QString name = menu ? menu->objectName() : action->objectName();
            if (name.isEmpty())
                name = action->objectName();
            const auto index = arrayIndex(menu ? static_cast<QObject*>(menu) : action);
            if (!name.isEmpty()) {
                m_trace.line(traceName(name, index) + QLatin1Char('=') + action->text());
                if (const CtrlRow* row = m_texts.find(QStringLiteral("Menu"), name, index))
                    action->setText(*row->text);
            }
            // Outside the name check, so that the items below an unnamed menu still get their
            // texts.
            if (menu)
                menuActions(menu->actions());
        }
    }

    void menus()
    {
        for (QMenuBar* bar : localisedControlsOf<QMenuBar>(m_form))
            menuActions(bar->actions());
    }

    // The common step for controls with a single text: get reads the old one for the trace and set
    // puts in the new one. Without a usable row the control keeps its text, unless emptyWithoutRow
    // asks for it to be blanked.
    template <typename T, typename Get, typename Set>
    void simple(const QString& type, Get get, Set set, bool emptyWithoutRow = false, bool trace = true)
    {
        for (T* control : localisedControlsOf<T>(m_form)) {
            const auto index = arrayIndex(control);
            if (trace)
                m_trace.line(traceName(control->objectName(), index) + QLatin1Char('=') + get(control));
            if (const CtrlRow* row = m_texts.find(type, control->objectName(), index))
                set(control, *row->text);
            else if (emptyWithoutRow)
                set(control, QString());
        }
    }

    void labels()
    {
        // The final true blanks a label that has no text in the table, so a missing row shows up
        // as an empty label and not as the design text.
        simple<QLabel>(QStringLiteral("Label"), [](QLabel* l) { return l->text(); },
                       [](QLabel* l, const QString& t) { l->setText(t); }, true);
    }

    void toolbars()
    {
        for (QToolBar* bar : localisedControlsOf<QToolBar>(m_form)) {
            int position = 0; // separators are buttons of their own and count
            for (QAction* action : bar->actions()) {
                // Counted before the separator check: with Open, a separator and Save, the
                // positions are 1, 2 and 3, and Save is looked up under index 3.
                ++position;
                if (action->isSeparator())
                    continue;
                m_trace.line(traceName(bar->objectName(), position) + QLatin1Char('=') + action->toolTip());
                if (const CtrlRow* row = m_texts.find(QStringLiteral("Toolbar"), bar->objectName(), position))
                    action->setToolTip(*row->text);
            }
        }
    }

    void commandButtons()
    {
        for (QAbstractButton* button : localisedControlsOf<QAbstractButton>(m_form)) {
            // Check boxes and radio buttons are abstract buttons too but have had their own steps.
            // A tool button on a toolbar is left out because the toolbar step handles its action.
            const bool command = qobject_cast<QPushButton*>(button)
                || (qobject_cast<QToolButton*>(button) && !qobject_cast<QToolBar*>(button->parentWidget()));
            if (!command)
                continue;
            const CtrlRow* row = m_texts.find(QStringLiteral("CommandButton"), button->objectName(), arrayIndex(button));
            if (!row)
                continue;
            // The row's property says whether its text is the tool tip or the caption. A row with
            // any other property changes nothing.
            if (sameWord(row->property, QStringLiteral("ToolTipText")))
                button->setToolTip(*row->text);
            else if (sameWord(row->property, QStringLiteral("Caption")))
                button->setText(*row->text);
        }
    }

    void tabs(const QString& type, bool alsoStrips)
    {
        // Tab widgets are numbered from 0 in the table, so the index is the Qt position itself.
        for (QTabWidget* tabs : localisedControlsOf<QTabWidget>(m_form))
            for (int tab = 0; tab < tabs->count(); ++tab) {
                m_trace.line(traceName(tabs->objectName(), tab) + QLatin1Char('=') + tabs->tabText(tab));
                if (const CtrlRow* row = m_texts.find(type, tabs->objectName(), tab))
                    tabs->setTabText(tab, *row->text);
            }
        if (!alsoStrips)
            return;
        // Free-standing tab bars are numbered from 1: table index 1 is Qt tab 0. A bar whose
        // parent is a tab widget is that widget's own and was done above; taking it again would
        // shift the texts by one tab.
        for (QTabBar* strip : localisedControlsOf<QTabBar>(m_form)) {
            if (qobject_cast<QTabWidget*>(strip->parentWidget()))
                continue;
            for (int tab = 1; tab <= strip->count(); ++tab) {
                m_trace.line(traceName(strip->objectName(), tab) + QLatin1Char('=') + strip->tabText(tab - 1));
                if (const CtrlRow* row = m_texts.find(type, strip->objectName(), tab))
                    strip->setTabText(tab - 1, *row->text);
            }
        }
    }

    void frames()
    {
        // The two flags mean that a group box without a row keeps its title and that frames leave
        // no line in the trace.
        simple<QGroupBox>(QStringLiteral("Frame"), [](QGroupBox* g) { return g->title(); },
                          [](QGroupBox* g, const QString& t) { g->setTitle(t); }, false, false);
    }

    void listViews()
    {
        for (QTreeWidget* list : localisedControlsOf<QTreeWidget>(m_form)) {
            QTreeWidgetItem* header = list->headerItem();
            // Columns are numbered from 1 in the table and from 0 in Qt, so the text with index 3
            // goes to header section 2.
            for (int column = 1; column <= list->columnCount(); ++column) {
                m_trace.line(traceName(list->objectName(), column) + QLatin1Char('=') + header->text(column - 1));
                if (const CtrlRow* row = m_texts.find(QStringLiteral("ListView"), list->objectName(), column))
                    header->setText(column - 1, *row->text);
            }
        }
    }

    void comboBoxes()
    {
        for (QComboBox* combo : localisedControlsOf<QComboBox>(m_form)) {
            if (combo->property("Tag").toString() == QLatin1String("user_defined"))
                continue;
            // Cleared before the first lookup, so a combo box without rows ends up empty; only the
            // tag above protects entries filled in elsewhere.
            combo->clear();
            // The index numbers the entries here, not the elements of a control array. The first
            // gap or NULL text ends the list: with rows 1, 2 and 4 the box gets two entries.
            for (int entry = 1;; ++entry) {
                const CtrlRow* row = m_texts.find(QStringLiteral("ComboBox"), combo->objectName(), entry);
                if (!row)
                    break;
                combo->addItem(*row->text);
            }
        }
    }

    QWidget* m_form;
    const FormTexts& m_texts;
    Trace& m_trace;
};

} // namespace

// The database, the window and the rows are checked in this order, and each failure returns before
// any control has been changed. The window is held in a QPointer, so one destroyed in the meantime
// is reported as not defined.
void CCtrl::SetControlProps()
{
    SystemDatabase db;
    switch (db.open(DatabaseName(), false)) {
    case SystemDatabaseOpening::Opened:
        break;
    case SystemDatabaseOpening::NotFound:
        setFailed(systemDatabaseNotFoundText(DatabaseName()));
        return;
    case SystemDatabaseOpening::CannotOpen:
        setFailed(systemDatabaseCannotOpenText(DatabaseName()));
        return;
    }
    if (!m_form) {
        setFailed(QStringLiteral("No Form defined"));
        return;
    }
    // The texts follow the language the program runs in.
    FormTexts texts;
    if (!texts.load(db, m_form->objectName(), session().language() == ui::Language::English)) {
        setFailed(runtimeErrorText(3078, QStringLiteral("m_SetControlProps")));
        return;
    }
    Trace trace;
    // The trace counts as done only once run has returned; an exception skips the next line and so
    // keeps the file.
    Pass(m_form, texts, trace).run();
    trace.succeeded();
}

void SetCtrlProps(QWidget* form)
{
    CCtrl ctrl;
    ctrl.setDatabaseName(systemTextsPath());
    ctrl.setCurrentForm(form);
    ctrl.SetControlProps();
    if (ctrl.Status() != 0)
        vty::ui::msgBox(ctrl.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("CCtrlObject"));
    vty::ui::MousePointer::setDefault();
}

// Reports entries as type word and name, with the index in brackets where there is one, such as
// "ComboBox cboX(1)". If the database cannot be opened, the list holds one placeholder entry, so
// that a caller does not take the failure for a complete set of texts.
QStringList missingControlTexts(QWidget* form, const QString& systemDatabase)
{
    SystemDatabase db;
    if (db.open(systemDatabase, false) != SystemDatabaseOpening::Opened)
        return {QStringLiteral("<no system database>")};
    FormTexts german;
    FormTexts english;
    german.load(db, form->objectName(), false);
    english.load(db, form->objectName(), true);
    QStringList missing;
    // A text counts as missing when its row is absent, NULL or empty in either language. The order
    // of the conditions matters: the texts are read only after both lookups have found a row.
    auto need = [&](const QString& type, const QString& name, std::optional<int> index) {
        if (!german.find(type, name, index) || !english.find(type, name, index)
            || german.find(type, name, index)->text->isEmpty() || english.find(type, name, index)->text->isEmpty())
            missing << type + QLatin1Char(' ') + traceName(name, index);
    };
    std::function<void(const QList<QAction*>&)> menus = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator() || noLocalise(action))
                continue;
            QObject* named = action->menu() ? static_cast<QObject*>(action->menu()) : action;
            if (!action->text().isEmpty())
                need(QStringLiteral("Menu"), named->objectName(), arrayIndex(named));
            if (action->menu())
                menus(action->menu()->actions());
        }
    };
    for (QMenuBar* bar : localisedControlsOf<QMenuBar>(form))
        menus(bar->actions());
    // Labels are asked for even when their design text is empty, because the pass blanks any label
    // without a row.
    for (QLabel* label : localisedControlsOf<QLabel>(form))
        need(QStringLiteral("Label"), label->objectName(), arrayIndex(label));
    // Entry 1 stands for the whole list: without it the pass leaves the combo box empty.
    for (QComboBox* combo : localisedControlsOf<QComboBox>(form))
        if (combo->property("Tag").toString() != QLatin1String("user_defined"))
            need(QStringLiteral("ComboBox"), combo->objectName(), 1);
    for (QAbstractButton* button : localisedControlsOf<QAbstractButton>(form)) {
        // Buttons on a toolbar show the texts of its actions, which the pass looks up under the
        // type Toolbar and not as command buttons.
        if (qobject_cast<QToolBar*>(button->parentWidget()))
            continue;
        const QString type = qobject_cast<QCheckBox*>(button)     ? QStringLiteral("CheckBox")
            : qobject_cast<QRadioButton*>(button)                   ? QStringLiteral("OptionButton")
                                                                    : QStringLiteral("CommandButton");
        if (!button->text().isEmpty() || !button->toolTip().isEmpty())
            need(type, button->objectName(), arrayIndex(button));
    }
    for (QGroupBox* group : localisedControlsOf<QGroupBox>(form))
        if (!group->title().isEmpty())
            need(QStringLiteral("Frame"), group->objectName(), arrayIndex(group));
    // A tab may have its text under either type, as in the pass, so SSTab is required only where
    // no German TabStrip text is found.
    for (QTabWidget* tabs : localisedControlsOf<QTabWidget>(form))
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (!tabs->tabText(tab).isEmpty() && !german.find(QStringLiteral("TabStrip"), tabs->objectName(), tab))
                need(QStringLiteral("SSTab"), tabs->objectName(), tab);
    return missing;
}

void RefreshForms()
{
    vty::ui::MousePointer::setHourglass();
    const QString database = systemTextsPath();
    try {
        // The try block surrounds the whole loop, so an exception in one window also leaves the
        // windows after it without new texts. A failure status does not end the loop.
        for (QWidget* form : vty::windows::OpenWindows::instance().forms()) {
            CCtrl ctrl;
            ctrl.setDatabaseName(database);
            ctrl.setCurrentForm(form);
            ctrl.SetControlProps();
            // Runs after the control texts, so that what the window sets itself is not overwritten
            // by the pass, and before the status check, so that it happens even when the pass has
            // failed.
            if (auto* own = vty::windows::formAs<vty::windows::RelocalisedWindow>(form))
                own->refreshTexts();
            if (ctrl.Status() != 0) {
                // The hourglass is taken away before the box waits for an answer. It is not set
                // again, so the remaining windows are done under the normal pointer.
                vty::ui::MousePointer::setDefault();
                vty::ui::msgBox(ctrl.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("CCtrlObject"));
            }
        }
    } catch (const std::exception& failure) {
        vty::ui::MousePointer::setDefault();
        ShowRuntimeError(describeFailure(failure).number, QStringLiteral("RefreshForms"));
    }
    vty::ui::MousePointer::setDefault();
}

} // namespace vty::services
