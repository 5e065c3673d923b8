// The maintenance operations of the control texts, used by the developer
// tool vty-ctrltexts and never by the program: copying English texts from
// `tblstatneu` into `tblStat`, and exporting a window's control texts.
#include "ctrlprops.h"

#include "errhandler.h"
#include "formcontrols.h"
#include "messagebox.h"
#include "programinfo.h"
#include "runtimeerror.h"
#include "systemdb.h"
#include "texttable.h"
#include "waitcursor.h"
#include "wholefile.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextStream>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>

namespace vty::services {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

// Goes through tblStat row by row and looks up the matching English text in tblstatneu by window,
// type, name, index and property. Returns how many rows were updated, 0 if the database cannot be
// opened.
int CCtrl::UpdateTblStat()
{
    ErrTag tag(QStringLiteral("[CCtrl.UpdateTblStat]"));
    SystemDatabase db;
    // Any result other than Opened ends here with the same text; the status carries the failure
    // and no message box appears.
    if (db.open(DatabaseName(), true) != SystemDatabaseOpening::Opened) {
        setFailed(systemDatabaseCannotOpenText(DatabaseName()));
        return 0;
    }
    int updated = 0;
    const auto rows = db.query(QStringLiteral("SELECT ID, FormName, CtrlTyp, CtrlName, [Index], Property FROM tblStat ORDER BY ID"));
    if (!rows) {
        // A failed query goes to the error handler and the method carries on, so the closing
        // message then reports 0 rows.
        ErrHandler().HandleError(3078, errorDescription(3078));
    } else {
        for (const SqlRow& row : *rows) {
            // NULL needs a statement of its own, because a comparison with NULL is never true in
            // SQL. Without an index the condition is left out altogether.
            const bool noIndex = !row[4].isValid();
            const QString sql = QStringLiteral("SELECT englisch FROM tblstatneu WHERE formname = ? AND ctrltyp = ? "
                                               "AND ctrlname = ? AND ")
                + (noIndex ? QStringLiteral("property = ?") : QStringLiteral("[index] = ? AND property = ?"));
            // The values must follow the order of the question marks: window, type, name, then the
            // index if there is one, then the property. That makes five values with an index and
            // four without.
            std::vector<QVariant> params{row[1], row[2], row[3]};
            if (!noIndex)
                params.push_back(row[4]);
            params.push_back(row[5]);
            const auto found = db.query(sql, params);
            // A failed lookup, no match and a NULL text are treated alike: the row keeps the
            // English text it has.
            if (!found || found->empty() || !found->front().front().isValid())
                continue;
            // Counted only if the statement reports a changed row, so a failed update does not
            // raise the total.
            if (db.execute(QStringLiteral("UPDATE tblStat SET Englisch = ? WHERE ID = ?"),
                           {found->front().front(), row[0]}) > 0)
                ++updated;
        }
    }
    vty::ui::MousePointer::setDefault();
    vty::ui::msgBox(QStringLiteral("Es wurden ") + QString::number(updated) + QStringLiteral(" Sätze aktualisiert"));
    return updated;
}

namespace {

// A number that is not negative gets a leading blank in the place of the sign: 7 becomes " 7" and
// -3 stays "-3".
QString lineNumber(int counter)
{
    return counter >= 0 ? QLatin1Char(' ') + QString::number(counter) : QString::number(counter);
}

// Gives the type word for a control, or an empty string for kinds that are not exported, such as
// combo boxes. Check boxes and radio buttons must be tested before QAbstractButton, their base
// class, or they would come out as command buttons.
QString typeWord(const QWidget* control)
{
    if (qobject_cast<const QLabel*>(control)) return QStringLiteral("Label");
    if (qobject_cast<const QCheckBox*>(control)) return QStringLiteral("CheckBox");
    if (qobject_cast<const QRadioButton*>(control)) return QStringLiteral("OptionButton");
    if (qobject_cast<const QAbstractButton*>(control)) return QStringLiteral("CommandButton");
    if (qobject_cast<const QGroupBox*>(control)) return QStringLiteral("Frame");
    if (qobject_cast<const QLineEdit*>(control)) return QStringLiteral("TextBox");
    if (qobject_cast<const QToolBar*>(control)) return QStringLiteral("Toolbar");
    if (qobject_cast<const QTabWidget*>(control)) return QStringLiteral("SSTab");
    if (qobject_cast<const QTabBar*>(control)) return QStringLiteral("TabStrip");
    if (qobject_cast<const QTreeWidget*>(control)) return QStringLiteral("ListView");
    if (qobject_cast<const QStatusBar*>(control)) return QStringLiteral("StatusBar");
    return {};
}

} // namespace

// Gathers one line for each text in memory, first the window title, then the menus, then the other
// controls, and writes the file at the end. A failure is left in the status for the caller; only
// success shows a message.
void CCtrl::WriteCtrlProps()
{
    clearStatus();
    if (!m_form) {
        setFailed(QStringLiteral("No Form defined"));
        return;
    }
    const QString form = m_form->objectName();
    // Without a file name set beforehand, the file is named after the window and goes to the place
    // userFile gives.
    const QString path = m_fileName.isEmpty() ? userFile(form + QStringLiteral(".txt")) : m_fileName;
    // A target that cannot be written (a folder, the open codebook) is
    // refused before anything is gathered.
    if (vty::files::writeTargetProblem(path)) {
        setFailed(runtimeErrorText(75, QStringLiteral("WriteCtrlProps")));
        return;
    }
    // The lines are gathered and the file written as a whole.
    QByteArray bytes;
    QTextStream out(&bytes);
    // Fields are number, window, type, name, index, property and text. A fresh object and a window
    // frmX titled Start give " 1;frmX;Form;frmX;;Caption;Start" as the first line.
    auto write = [&](const QString& type, const QString& name, const QString& index, const QString& property,
                     const QString& text) {
        out << lineNumber(m_lineCounter) << ';' << form << ';' << type << ';' << name << ';' << index << ';'
            << property << ';' << text << kCrLf;
    };
    // A control outside an array leaves the index field empty, which keeps it apart from element
    // 0.
    auto indexText = [](const QObject* o) {
        const auto index = arrayIndex(o);
        return index ? QString::number(*index) : QString();
    };
    // Set only after the early returns above, so none of them has to restore the pointer.
    vty::ui::MousePointer::setHourglass();
    ++m_lineCounter;
    write(QStringLiteral("Form"), form, QString(), QStringLiteral("Caption"), m_form->windowTitle());
    std::function<void(const QList<QAction*>&)> menuLines = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            if (action->isSeparator())
                continue;
            ++m_lineCounter;
            const QObject* named = action->menu() ? static_cast<QObject*>(action->menu()) : action;
            write(QStringLiteral("Menu"), named->objectName(), indexText(named), QStringLiteral("Caption"), action->text());
            if (action->menu())
                menuLines(action->menu()->actions());
        }
    };
    for (QMenuBar* bar : localisedControlsOf<QMenuBar>(m_form))
        menuLines(bar->actions());
    for (QWidget* control : m_form->findChildren<QWidget*>()) {
        // findChildren goes down through all levels, so controls that belong to another window
        // nested in this one have to be sorted out here.
        if (owningForm(control) != m_form)
            continue;
        const QString type = typeWord(control);
        // Besides controls without a type word, this passes over the tab bar inside a tab widget
        // and the buttons on a toolbar; their texts are written by the branches for the tab widget
        // and the toolbar, and would otherwise appear twice.
        if (type.isEmpty() || (qobject_cast<QTabBar*>(control) && qobject_cast<QTabWidget*>(control->parentWidget()))
            || (qobject_cast<QToolButton*>(control) && qobject_cast<QToolBar*>(control->parentWidget())))
            continue;
        ++m_lineCounter;
        const QString name = control->objectName();
        if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
            // Numbered as the localisation pass looks them up: tabs of a tab widget from 0, those
            // of a free-standing bar and list columns from 1.
            for (int tab = 0; tab < tabs->count(); ++tab, ++m_lineCounter)
                write(type, name, QString::number(tab), QStringLiteral("TabCaption"), tabs->tabText(tab));
        } else if (auto* strip = qobject_cast<QTabBar*>(control)) {
            for (int tab = 1; tab <= strip->count(); ++tab, ++m_lineCounter)
                write(type, name, QString::number(tab), QStringLiteral("TabCaption"), strip->tabText(tab - 1));
        } else if (auto* list = qobject_cast<QTreeWidget*>(control)) {
            for (int column = 1; column <= list->columnCount(); ++column, ++m_lineCounter)
                write(type, name, QString::number(column), QStringLiteral("Text"), list->headerItem()->text(column - 1));
        } else if (auto* bar = qobject_cast<QToolBar*>(control)) {
            int position = 0;
            for (QAction* action : bar->actions()) {
                // Separators raise the position but get no line, so the index matches the one the
                // localisation pass uses for the same action.
                ++position;
                if (!action->isSeparator()) {
                    write(type, name, QString::number(position), QStringLiteral("TooltipText"), action->toolTip());
                    ++m_lineCounter;
                }
            }
        } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
            bool numeric = false;
            edit->text().trimmed().toDouble(&numeric);
            if (!edit->text().trimmed().isEmpty() && !numeric)
                write(type, name, indexText(control), QStringLiteral("Text"), edit->text());
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            write(type, name, indexText(control), QStringLiteral("Caption"), label->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
            write(type, name, indexText(control), QStringLiteral("Caption"), group->title());
        } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            write(type, name, indexText(control), QStringLiteral("Caption"), button->text());
        }
    }
    vty::ui::MousePointer::setDefault();
    // The stream buffers its output; without the flush the end of the export could be missing from
    // bytes when it is written.
    out.flush();
    if (vty::files::WriteError error; !vty::files::writeWholeFile(path, bytes, &error)) {
        // A full disk is reported with its own error number and every other write failure with 75.
        // The system error code is looked at only if the failure came from the system.
        const bool full = error.kind == vty::files::WriteError::Kind::System
                          && vty::files::writeFailureOf(error.error) == vty::files::WriteFailure::DiskFull;
        setFailed(runtimeErrorText(full ? vty::ui::err::DiskFull : 75, QStringLiteral("WriteCtrlProps")));
        return;
    }
    vty::ui::msgBox(QStringLiteral("Es wurden: ") + lineNumber(m_lineCounter) + QStringLiteral(" Controls in die ") + kCrLf
                    + QStringLiteral("Datei: ") + path + QStringLiteral(" exportiert!"),
                    vty::ui::vbInformation, QStringLiteral("Form ") + form);
}

} // namespace vty::services
