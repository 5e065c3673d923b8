#include "ctrlprops.h"

#include "dboptions.h"
#include "errhandler.h"
#include "messagebox.h"
#include "waitcursor.h"
#include "programinfo.h"
#include "systemdb.h"
#include "texttable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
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
constexpr int kTwipsPerPixel = 15;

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
        const QString column = english ? QStringLiteral("Englisch") : QStringLiteral("Deutsch");
        const auto rows = db.query(QStringLiteral("SELECT CtrlTyp, CtrlName, \"Index\", Property, %1 FROM tblStat "
                                                  "WHERE FormName = ? ORDER BY rowid")
                                       .arg(column),
                                   {form});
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
        for (const CtrlRow& row : m_rows)
            if (sameWord(row.type, type) && sameWord(row.name, name) && (!index || row.index == index))
                return row.text ? &row : nullptr;
        return nullptr;
    }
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
// the pass succeeds, kept for diagnosis when it fails.
class Trace {
public:
    Trace() : m_file(userFile(QStringLiteral("Ctrl.clf")))
    {
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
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
        m_file.close();
        m_file.remove();
    }

private:
    QFile m_file;
    QTextStream m_stream;
};

bool noLocalise(const QObject* object) { return object->property("vtyNoLocalise").toBool(); }

std::optional<int> arrayIndex(const QObject* object)
{
    const QVariant index = object->property("ctrlIndex");
    if (!index.isValid())
        return std::nullopt;
    return index.toInt();
}

QString traceName(const QString& name, std::optional<int> index)
{
    return index ? QStringLiteral("%1(%2)").arg(name).arg(*index) : name;
}

bool isFormName(const QString& name) { return name.startsWith(QLatin1String("frm"), Qt::CaseInsensitive); }

// The window a control belongs to (child windows inside a frame are windows
// of their own).
const QWidget* owningForm(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (w->isWindow() || isFormName(w->objectName()))
            return w;
    return nullptr;
}

template <typename T> QList<T*> controlsOf(QWidget* form)
{
    QList<T*> owned;
    for (T* control : form->findChildren<T*>())
        if (owningForm(control) == form && !noLocalise(control))
            owned << control;
    return owned;
}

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
        if (sameWord(m_form->objectName(), QStringLiteral("frmGraphicOptions")))
            simple<QLineEdit>(QStringLiteral("TextBox"), [](QLineEdit* e) { return e->text(); },
                              [](QLineEdit* e, const QString& t) { e->setText(t); });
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
        if (sameWord(formName(), QStringLiteral("frmExplorer")))
            return;
        if (const CtrlRow* row = m_texts.findForm())
            m_form->setWindowTitle(*row->text);
    }

    void menuActions(const QList<QAction*>& actions)
    {
        for (QAction* action : actions) {
            if (action->isSeparator() || noLocalise(action))
                continue;
            QMenu* menu = action->menu();
            QString name = menu ? menu->objectName() : action->objectName();
            if (name.isEmpty())
                name = action->objectName();
            const auto index = arrayIndex(menu ? static_cast<QObject*>(menu) : action);
            if (!name.isEmpty()) {
                m_trace.line(traceName(name, index) + QLatin1Char('=') + action->text());
                if (const CtrlRow* row = m_texts.find(QStringLiteral("Menu"), name, index))
                    action->setText(*row->text);
            }
            if (menu)
                menuActions(menu->actions());
        }
    }

    void menus()
    {
        for (QMenuBar* bar : controlsOf<QMenuBar>(m_form))
            menuActions(bar->actions());
    }

    template <typename T, typename Get, typename Set>
    void simple(const QString& type, Get get, Set set, bool emptyWithoutRow = false, bool trace = true)
    {
        for (T* control : controlsOf<T>(m_form)) {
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
        simple<QLabel>(QStringLiteral("Label"), [](QLabel* l) { return l->text(); },
                       [](QLabel* l, const QString& t) { l->setText(t); }, true);
    }

    void toolbars()
    {
        for (QToolBar* bar : controlsOf<QToolBar>(m_form)) {
            int position = 0; // separators are buttons of their own and count
            for (QAction* action : bar->actions()) {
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
        for (QAbstractButton* button : controlsOf<QAbstractButton>(m_form)) {
            const bool command = qobject_cast<QPushButton*>(button)
                || (qobject_cast<QToolButton*>(button) && !qobject_cast<QToolBar*>(button->parentWidget()));
            if (!command)
                continue;
            const CtrlRow* row = m_texts.find(QStringLiteral("CommandButton"), button->objectName(), arrayIndex(button));
            if (!row)
                continue;
            if (sameWord(row->property, QStringLiteral("ToolTipText")))
                button->setToolTip(*row->text);
            else if (sameWord(row->property, QStringLiteral("Caption")))
                button->setText(*row->text);
        }
    }

    void tabs(const QString& type, bool alsoStrips)
    {
        for (QTabWidget* tabs : controlsOf<QTabWidget>(m_form))
            for (int tab = 0; tab < tabs->count(); ++tab) {
                m_trace.line(traceName(tabs->objectName(), tab) + QLatin1Char('=') + tabs->tabText(tab));
                if (const CtrlRow* row = m_texts.find(type, tabs->objectName(), tab))
                    tabs->setTabText(tab, *row->text);
            }
        if (!alsoStrips)
            return;
        for (QTabBar* strip : controlsOf<QTabBar>(m_form)) {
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
        simple<QGroupBox>(QStringLiteral("Frame"), [](QGroupBox* g) { return g->title(); },
                          [](QGroupBox* g, const QString& t) { g->setTitle(t); }, false, false);
    }

    void listViews()
    {
        for (QTreeWidget* list : controlsOf<QTreeWidget>(m_form)) {
            auto* owner = dynamic_cast<VariableListOwner*>(m_form);
            if (owner && sameWord(formName(), QStringLiteral("frmExplorer"))
                && list->objectName() == QLatin1String("lvListView")) {
                variableList(list, owner->bELTree());
                continue;
            }
            QTreeWidgetItem* header = list->headerItem();
            for (int column = 1; column <= list->columnCount(); ++column) {
                m_trace.line(traceName(list->objectName(), column) + QLatin1Char('=') + header->text(column - 1));
                if (const CtrlRow* row = m_texts.find(QStringLiteral("ListView"), list->objectName(), column))
                    header->setText(column - 1, *row->text);
            }
        }
    }

    static void variableList(QTreeWidget* list, bool englishTree)
    {
        const std::vector<ListHeader> headers = variableListHeaders(englishTree);
        const bool existing = list->columnCount() > 1 || !list->headerItem()->text(0).isEmpty();
        if (!existing)
            list->setColumnCount(static_cast<int>(headers.size()));
        QTreeWidgetItem* header = list->headerItem();
        for (int column = 0; column < static_cast<int>(headers.size()) && column < list->columnCount(); ++column) {
            const ListHeader& h = headers[static_cast<size_t>(column)];
            header->setText(column, h.text);
            if (!existing) {
                header->setData(column, Qt::UserRole, h.key);
                list->setColumnWidth(column, h.widthTwips / kTwipsPerPixel);
            }
        }
    }

    void comboBoxes()
    {
        for (QComboBox* combo : controlsOf<QComboBox>(m_form)) {
            if (combo->property("Tag").toString() == QLatin1String("user_defined"))
                continue;
            combo->clear();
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

void CCtrl::fail(const QString& message)
{
    m_errorMessage = message;
    m_status = -1;
}

void CCtrl::SetControlProps()
{
    if (m_databaseName.isEmpty() || !QFileInfo(m_databaseName).isFile()) {
        fail(UILanguage == 1 ? QStringLiteral("The Database-File ") + m_databaseName + kCrLf
                                   + QStringLiteral("could not be found!")
                             : QStringLiteral("Die Datenbankdatei ") + m_databaseName + kCrLf
                                   + QStringLiteral("konnte nicht gefunden werden!"));
        return;
    }
    SystemDatabase db;
    if (!db.open(m_databaseName, false)) {
        fail(QStringLiteral("The Database ") + m_databaseName + kCrLf + QStringLiteral("could not be opened!"));
        return;
    }
    if (!m_form) {
        fail(QStringLiteral("No Form defined"));
        return;
    }
    // The texts follow the language the program runs in.
    FormTexts texts;
    if (!texts.load(db, m_form->objectName(), UILanguage != 0)) {
        fail(runtimeErrorText(3078, QStringLiteral("m_SetControlProps")));
        return;
    }
    Trace trace;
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

std::vector<ListHeader> variableListHeaders(bool englishTree)
{
    const bool german = UILanguage == 0;
    std::vector<ListHeader> headers{
        {QStringLiteral("VN"), QStringLiteral("Variable"), 850},
        {QStringLiteral("SN"), german ? QStringLiteral("Studie") : QStringLiteral("Study"), 850}};
    const DatabaseOptions& options = databaseOptions();
    if (options.ShowVarGroupInfo)
        headers.push_back({QStringLiteral("WE"), german ? options.VarGroupInfoName : options.VarGroupInfoNameEnglish, 850});
    headers.push_back({QStringLiteral("SY"), german ? QStringLiteral("Jahr") : QStringLiteral("Year"), 850});
    const ListHeader english{QStringLiteral("EL"),
                             german ? QStringLiteral("Label (Englisch)") : QStringLiteral("Label (English)"), 4000};
    const ListHeader original{
        QStringLiteral("VL"), german ? QStringLiteral("Label (Originalsprache)") : QStringLiteral("Label (Original Language)"),
        4000};
    headers.push_back(englishTree ? english : original);
    headers.push_back(englishTree ? original : english);
    return headers;
}

QStringList missingControlTexts(QWidget* form, const QString& systemDatabase)
{
    SystemDatabase db;
    if (!db.open(systemDatabase, false))
        return {QStringLiteral("<no system database>")};
    FormTexts german;
    FormTexts english;
    german.load(db, form->objectName(), false);
    english.load(db, form->objectName(), true);
    QStringList missing;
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
    for (QMenuBar* bar : controlsOf<QMenuBar>(form))
        menus(bar->actions());
    for (QLabel* label : controlsOf<QLabel>(form))
        need(QStringLiteral("Label"), label->objectName(), arrayIndex(label));
    for (QComboBox* combo : controlsOf<QComboBox>(form))
        if (combo->property("Tag").toString() != QLatin1String("user_defined"))
            need(QStringLiteral("ComboBox"), combo->objectName(), 1);
    for (QAbstractButton* button : controlsOf<QAbstractButton>(form)) {
        if (qobject_cast<QToolBar*>(button->parentWidget()))
            continue;
        const QString type = qobject_cast<QCheckBox*>(button)     ? QStringLiteral("CheckBox")
            : qobject_cast<QRadioButton*>(button)                   ? QStringLiteral("OptionButton")
                                                                    : QStringLiteral("CommandButton");
        if (!button->text().isEmpty() || !button->toolTip().isEmpty())
            need(type, button->objectName(), arrayIndex(button));
    }
    for (QGroupBox* group : controlsOf<QGroupBox>(form))
        if (!group->title().isEmpty())
            need(QStringLiteral("Frame"), group->objectName(), arrayIndex(group));
    for (QTabWidget* tabs : controlsOf<QTabWidget>(form))
        for (int tab = 0; tab < tabs->count(); ++tab)
            if (!tabs->tabText(tab).isEmpty() && !german.find(QStringLiteral("TabStrip"), tabs->objectName(), tab))
                need(QStringLiteral("SSTab"), tabs->objectName(), tab);
    return missing;
}

namespace {
std::function<QList<QWidget*>()> g_loadedFormsProvider;
} // namespace

void setLoadedFormsProvider(std::function<QList<QWidget*>()> provider) { g_loadedFormsProvider = std::move(provider); }

QList<QWidget*> loadedForms()
{
    if (g_loadedFormsProvider)
        return g_loadedFormsProvider();
    QList<QWidget*> forms;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (!isFormName(widget->objectName()))
            continue;
        if (widget->isWindow() || qobject_cast<QMdiSubWindow*>(widget->parentWidget()))
            forms << widget;
    }
    std::sort(forms.begin(), forms.end(), [](QWidget* a, QWidget* b) { return a->objectName() < b->objectName(); });
    return forms;
}

namespace {

void retitle(QWidget* form)
{
    const bool german = UILanguage == 0;
    const CViewTable& views = viewTable();
    const QString upper = form->objectName().toUpper();
    if (upper == QLatin1String("FRMEXPLORER")) {
        auto* explorer = dynamic_cast<ExplorerTitles*>(form);
        if (!explorer)
            return;
        const ViewRow& row = views.at(explorer->ltreetype());
        const QString name = row.caption(UILanguage);
        const QString prefix = german ? GetText(QStringLiteral("Alle ")) : GetText(QStringLiteral("All "));
        const QString suffix = german ? (explorer->bELTree() ? QStringLiteral(" (Englisch)") : QStringLiteral(" (Originalsprache)"))
                                      : (explorer->bELTree() ? QStringLiteral(" (English)") : QStringLiteral(" (Original Language)"));
        explorer->setTitleLine(prefix + name + suffix);
        form->setWindowTitle(name + QLatin1Char(' ') + explorer->Tag());
        explorer->setRootNodeText(name);
    } else if (upper == QLatin1String("FRMDOCUMENT")) {
        auto* document = dynamic_cast<DocumentTitles*>(form);
        if (!document)
            return;
        const int row = document->ltreetype();
        if (row == 0)
            form->setWindowTitle(german ? QStringLiteral("Datenbankbeschreibung") : QStringLiteral("Database Description"));
        else
            form->setWindowTitle(views.at(row).descCaption(UILanguage) + QLatin1Char(' ') + document->Tag());
    }
}

} // namespace

void RefreshForms()
{
    vty::ui::MousePointer::setHourglass();
    const QString database = systemTextsPath();
    for (QWidget* form : loadedForms()) {
        CCtrl ctrl;
        ctrl.setDatabaseName(database);
        ctrl.setCurrentForm(form);
        ctrl.SetControlProps();
        retitle(form);
        if (ctrl.Status() != 0) {
            vty::ui::MousePointer::setDefault();
            vty::ui::msgBox(ctrl.ErrorMessage(), vty::ui::vbCritical, QStringLiteral("CCtrlObject"));
        }
    }
    vty::ui::MousePointer::setDefault();
}

int CCtrl::UpdateTblStat()
{
    ErrTag tag(QStringLiteral("[CCtrl.UpdateTblStat]"));
    SystemDatabase db;
    if (!db.open(m_databaseName, true)) {
        fail(QStringLiteral("The Database ") + m_databaseName + kCrLf + QStringLiteral("could not be opened!"));
        return 0;
    }
    int updated = 0;
    const auto rows = db.query(QStringLiteral("SELECT rowid, FormName, CtrlTyp, CtrlName, \"Index\", Property FROM tblStat ORDER BY rowid"));
    if (!rows) {
        ErrHandler().HandleError(3078, standardErrorDescription(3078));
    } else {
        for (const SqlRow& row : *rows) {
            const bool noIndex = !row[4].isValid();
            const QString sql = QStringLiteral("SELECT englisch FROM tblstatneu WHERE formname = ? AND ctrltyp = ? "
                                               "AND ctrlname = ? AND ")
                + (noIndex ? QStringLiteral("property = ?") : QStringLiteral("\"index\" = ? AND property = ?"));
            std::vector<QVariant> params{row[1], row[2], row[3]};
            if (!noIndex)
                params.push_back(row[4]);
            params.push_back(row[5]);
            const auto found = db.query(sql, params);
            if (!found || found->empty() || !found->front().front().isValid())
                continue;
            if (db.execute(QStringLiteral("UPDATE tblStat SET Englisch = ? WHERE rowid = ?"),
                           {found->front().front(), row[0]}) > 0)
                ++updated;
        }
    }
    vty::ui::MousePointer::setDefault();
    vty::ui::msgBox(QStringLiteral("Es wurden ") + QString::number(updated) + QStringLiteral(" Sätze aktualisiert"));
    return updated;
}

namespace {

QString lineNumber(int counter)
{
    return counter >= 0 ? QLatin1Char(' ') + QString::number(counter) : QString::number(counter);
}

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

void CCtrl::WriteCtrlProps()
{
    m_status = 0;
    m_errorMessage.clear();
    if (!m_form) {
        fail(QStringLiteral("No Form defined"));
        return;
    }
    const QString form = m_form->objectName();
    const QString path = m_fileName.isEmpty() ? userFile(form + QStringLiteral(".txt")) : m_fileName;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        fail(runtimeErrorText(75, QStringLiteral("WriteCtrlProps")));
        return;
    }
    QTextStream out(&file);
    auto write = [&](const QString& type, const QString& name, const QString& index, const QString& property,
                     const QString& text) {
        out << lineNumber(m_lineCounter) << ';' << form << ';' << type << ';' << name << ';' << index << ';'
            << property << ';' << text << kCrLf;
    };
    auto indexText = [](const QObject* o) {
        const auto index = arrayIndex(o);
        return index ? QString::number(*index) : QString();
    };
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
    for (QMenuBar* bar : controlsOf<QMenuBar>(m_form))
        menuLines(bar->actions());
    for (QWidget* control : m_form->findChildren<QWidget*>()) {
        if (owningForm(control) != m_form)
            continue;
        const QString type = typeWord(control);
        if (type.isEmpty() || (qobject_cast<QTabBar*>(control) && qobject_cast<QTabWidget*>(control->parentWidget()))
            || (qobject_cast<QToolButton*>(control) && qobject_cast<QToolBar*>(control->parentWidget())))
            continue;
        ++m_lineCounter;
        const QString name = control->objectName();
        if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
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
    vty::ui::msgBox(QStringLiteral("Es wurden: ") + lineNumber(m_lineCounter) + QStringLiteral(" Controls in die ") + kCrLf
                    + QStringLiteral("Datei: ") + path + QStringLiteral(" exportiert!"),
                    vty::ui::vbInformation, QStringLiteral("Form ") + form);
    file.close();
}

} // namespace vty::services
