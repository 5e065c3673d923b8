/*
 * Holds the state a main window test sets up and records what the commands do to it, so that a
 * test can compare plain fields and string lists afterwards. FakeServices answers from its own
 * option, registry and file tables; a successful openDatabase moves its state to 1 and publishes
 * the prepared views, and closeDatabase sets it back and unloads the child windows. The three
 * window fakes are real widgets that enter themselves in the shared OpenWindows list when
 * constructed and leave it when destroyed, so their lifetime decides what counts as open. They do
 * little checking of their own: a test has to fill in consistent data before it calls a command.
 */
#pragma once
// Stand-ins for the application services and for the windows the main
// window drives, for the main window's tests.
#include "classregistry.h"
#include "formnames.h"
#include "mainservices.h"
#include "openwindows.h"
#include "registryoptions.h"
#include "regtypes.h"
#include "windowkinds.h"

#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QStringList>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <map>
#include <stdexcept>

namespace vty::mainwindow::test {

class FakeServices : public MainServices {
public:
    ui::Language language = ui::Language::German;
    // Makes setLanguage note the call but keep the old language, as when the choice cannot be
    // stored.
    bool languageStoreFails = false;
    QHash<QString, QString> english; // German -> English
    // The values a test starts with. A name that is not in this table gives an invalid QVariant,
    // which reads as false, 0 or an empty text.
    QHash<QString, QVariant> options{{QStringLiteral("ShowCards"), false},
                                     {QStringLiteral("EnglishLanguage"), false},
                                     {QStringLiteral("EditStudiesMode"), false},
                                     {QStringLiteral("DataPath"), QString()},
                                     {QStringLiteral("ComparisonWeight"), 0}};
    // 1 while a database is open, otherwise 0. openFile and viewRows keep their last contents
    // after a close, so code has to ask the state before it relies on them.
    int state = 0;
    QString openFile;
    QList<ViewRow> viewRows;
    QList<ViewRow> viewsOnOpen; // what a successful open reads
    int explorerAtStart = 0;
    QStringList existingFiles; // files openDatabase can open
    bool throwOnOpen = false;
    QStringList openedPaths;
    QStringList dialogAnswers; // chooseFile answers in order; "" = cancel
    QList<FileDialogSetup> dialogs;
    // Collects failures from three sources, told apart by their form: handleError writes tag,
    // number and description, reportFailure writes tag and message, and runStep writes "box" and
    // the message.
    QStringList errors;
    QStringList calls;
    int refreshCount = 0;
    QString resources;

    ui::Language uiLanguage() const override { return language; }
    QString getText(const QString& german) const override
    {
        if (language == ui::Language::German)
            return german;
        // The lookup ignores blanks around the German text, but a text without a translation comes
        // back as it was passed, blanks included. With "Hilfe" mapped to "Help", " Hilfe" gives
        // "Help".
        return english.value(german.trimmed(), german);
    }
    void setLanguage(ui::Language chosen) override
    {
        calls << QStringLiteral("setLanguage");
        if (!languageStoreFails)
            language = chosen;
    }
    // The title is set as a Qt property, so the menu's own class need not be known here. A form
    // without an object named mnFile is left as it is.
    void localise(QWidget* form) override
    {
        // A tiny control-text table: the Database menu and the Open item.
        if (auto* menu = form->findChild<QObject*>(QStringLiteral("mnFile")))
            if (auto* m = qobject_cast<QWidget*>(menu))
                m->setProperty("title", language == ui::Language::German ? QStringLiteral("&Datenbank") : QStringLiteral("&Database"));
    }
    void refreshForms() override
    {
        ++refreshCount;
        // Reaches the forms listed in OpenWindows; a form that is not entered there keeps its old
        // texts.
        for (QWidget* form : windows::OpenWindows::instance().forms())
            localise(form);
    }
    QVariant option(const QString& name) const override { return options.value(name); }
    void setOption(const QString& name, const QVariant& value) override { options.insert(name, value); }
    int databaseState() const override { return state; }
    DatabasePlace databasePlace() const override
    {
        return {state == 1 ? openFile : QStringLiteral("Keine Datenbankdatei ausgewählt")};
    }
    int openDatabase(const QString& path, QWidget*) override
    {
        // Noted before anything can fail, so openedPaths also lists attempts that threw or found
        // no file.
        openedPaths << path;
        // Thrown before the state is touched: a failing engine leaves the state as it was, while a
        // missing file sets it to 0.
        if (throwOnOpen)
            throw std::runtime_error("engine failure");
        state = 0;
        // The comparison is exact, including letter case, so a path in another spelling has to be
        // listed in existingFiles as well.
        if (!existingFiles.contains(path))
            return 0; // the layer reports the missing file itself
        state = 1;
        openFile = path;
        viewRows = viewsOnOpen;
        return 1;
    }
    int openLastDatabase(const QString& path) override
    {
        calls << QStringLiteral("openLast:") + path;
        // Goes through openDatabase, so the path also appears in openedPaths and the same failures
        // can be set up.
        return openDatabase(path, nullptr);
    }
    void closeDatabase() override
    {
        calls << QStringLiteral("close");
        // Set before the windows are unloaded, so code that runs while they close already sees
        // that no database is open.
        state = 0;
        windows::OpenWindows::instance().unloadAllExcept({windows::kFrmMain});
    }
    QList<ViewRow> views() const override { return viewRows; }
    int openFrmExplorerAtStart() const override { return explorerAtStart; }
    QStringList missingTables; // views whose tables are missing
    QStringList viewsWithoutTables() const override { return state == 1 ? missingTables : QStringList(); }
    QHash<QString, QString> registry; // the program's key: value name -> text
    QVariant registryValue(const QString& name, const QVariant& defaultValue) const override
    {
        return registry.contains(name) ? QVariant(registry.value(name)) : defaultValue;
    }
    // Goes into the map above, not into the test's registry file; the two stores are separate, and
    // the recent files are found in the file alone.
    void setRegistryValue(const QString& name, const QString& text) override { registry.insert(name, text); }
    // The real recent-files component, on the test's own registry file.
    std::unique_ptr<QObject> createRecentFiles(QString* error) override
    {
        std::unique_ptr<QObject> component(
            registry::ClassRegistry::instance().create(QStringLiteral("Ricordo.CRCFiles"), nullptr, error));
        // A test can register a factory that returns null; the empty pointer is then handed on for
        // the caller to deal with.
        if (component) {
            // Points the component at the program's key under the current user, the same key that
            // the tests clear, fill and read directly.
            component->setProperty("RootKey", static_cast<uint>(registry::HKEY_CURRENT_USER));
            component->setProperty("RegistryPath", services::kProgramKey);
        }
        return component;
    }
    QString chooseFile(const FileDialogSetup& setup, QWidget*) override
    {
        dialogs << setup;
        // Answers are used up in order. Once the list is empty, a further dialog counts as
        // cancelled.
        return dialogAnswers.isEmpty() ? QString() : dialogAnswers.takeFirst();
    }
    void handleError(const QString& tag, int number, const QString& description) override
    {
        errors << QStringLiteral("%1 %2 %3").arg(tag).arg(number).arg(description);
    }
    void reportFailure(const QString& tag, const std::exception& failure) override
    {
        errors << QStringLiteral("%1 %2").arg(tag, QString::fromUtf8(failure.what()));
    }
    // Catches what derives from std::exception and answers false, as if the user had pressed
    // Abort; other exceptions pass through to the caller.
    bool runStep(const std::function<void()>& step) override
    {
        try {
            step();
            return true;
        } catch (const std::exception& failure) {
            errors << QStringLiteral("box %1").arg(QString::fromUtf8(failure.what()));
            return false; // Abort
        }
    }
    void showAbout(QWidget*) override { calls << QStringLiteral("about"); }
    void closeStatusWindow() override {}
    QString programVersion() const override { return QStringLiteral("3.6.44"); }
    QString resourceFolder() const override { return resources; }
};

// Builds a view whose English texts are the German ones plus " (en)", so "Themen" becomes "Themen
// (en)". Without a description name the English one stays empty too, which marks a view that has
// no description.
inline ViewRow view(const QString& name, const QString& type, const QString& descName = {},
                    const QString& compAnalysis = {})
{
    ViewRow row;
    row.name = name;
    row.nameEnglish = name + QStringLiteral(" (en)");
    row.table = name;
    row.type = type;
    row.descName = descName;
    row.descNameEnglish = descName.isEmpty() ? QString() : descName + QStringLiteral(" (en)");
    row.compAnalysis = compAnalysis;
    return row;
}

// A browser window that records what the commands do to it.
class FakeBrowser : public QWidget, public windows::BrowserWindow {
public:
    explicit FakeBrowser(int treeType = 1, bool study = false) : m_treeType(treeType), m_study(study)
    {
        // The name is set before the window is entered in OpenWindows, so that it is not listed
        // there without its kind.
        setObjectName(windows::kFrmExplorer);
        windows::OpenWindows::instance().add(this);
    }
    // Runs before the QWidget part is destroyed, so OpenWindows does not keep a pointer to a
    // window that is gone. The other window fakes do the same.
    ~FakeBrowser() override { windows::OpenWindows::instance().remove(this); }

    int m_treeType;
    bool m_study;
    QString control;
    std::optional<QString> nodeKey;
    QString selectedText;
    std::optional<QString> listNode;
    QList<windows::VariableListItem> items;
    // Independent of the selected flags in items: a test can make a row current that is not
    // selected, and the other way round.
    std::optional<int> current;
    int panes = 0;
    bool twin = false;
    // Indexed by pane number; panes 1 and 2 start far to the left of the visible area.
    double paneLeft[3] = {0, -20000, -20000};
    double pane1Width = 3000;
    double width = 9040;
    double height = 6000;
    // Holds the calls in their order. Setting the twin flag, a pane's left edge or the font leaves
    // no entry here; tests read those from the fields.
    QStringList log;
    QString font = QStringLiteral("MS Sans Serif");
    int resizes = 0;

    int ltreetype() const override { return m_treeType; }
    bool bIsStudy() const override { return m_study; }
    QString Tag() const override { return QStringLiteral("1"); }
    QString activeControlName() const override { return control; }
    std::optional<QString> selectedNodeKey() const override { return nodeKey; }
    QString selectedNodeText() const override { return selectedText; }
    std::optional<QString> listNodeKey() const override { return listNode; }
    QList<windows::VariableListItem> listItems() const override { return items; }
    std::optional<int> currentListItem() const override { return current; }
    void ensureCurrentListItemVisible() override
    {
        if (current)
            log << QStringLiteral("ensureVisible");
    }
    int lVarWindow() const override { return panes; }
    void setLVarWindow(int p) override
    {
        panes = p;
        log << QStringLiteral("lVarWindow=%1").arg(p);
    }
    bool bVarWindowForEnglishLanguage() const override { return twin; }
    void setBVarWindowForEnglishLanguage(bool on) override { twin = on; }
    void setPaneLeft(int pane, double left) override { paneLeft[pane] = left; }
    double paneWidth(int) const override { return pane1Width; }
    double scaleWidth() const override { return width; }
    double scaleHeight() const override { return height; }
    void SizeControls(double& x, int splitter) override
    {
        // Writes down the pane count at the moment of the call, which lets a test prove that the
        // count was set before the layout. x is passed by reference but left unchanged.
        log << QStringLiteral("SizeControls(%1,%2) panes=%3").arg(x).arg(splitter).arg(panes);
    }
    void Form_Resize() override { ++resizes; }
    QString questionFontName() const override { return font; }
    void setPaneFontName(const QString& family) override { font = family; }
    void refreshTexts() override { log << QStringLiteral("refreshTexts"); }
    // The rest of the interface serves the search; the main window's
    // commands do not use it.
    QStringList nodeKeys() const override { return {}; }
    bool hasNode(const QString&) const override { return false; }
    QString nodeText(const QString&) const override { return {}; }
    bool selectNode(const QString&) override { return false; }
    void focusTree() override {}
    void Update_Listview(const QString&, bool) override {}
    void clearListSelection() override {}
    void selectListItem(int) override {}
    void showSelectedListItem() override {}
    void focusList() override {}
    bool bEL() const override { return false; }
    void setBEL(bool) override {}
    QTextEdit* questionText(int) const override { return nullptr; }
};

// An analysis window over a small study and variable catalogue.
class FakeAnalysis : public QWidget, public windows::AnalysisWindow {
public:
    FakeAnalysis()
    {
        setObjectName(windows::kFrmAuswertung);
        windows::OpenWindows::instance().add(this);
    }
    ~FakeAnalysis() override { windows::OpenWindows::instance().remove(this); }

    std::map<QString, QStringList> variablesOfStudy; // study -> variables by position
    QHash<QString, QString> weightsRE, weightsHH;
    QString tag, study, variable, variable2, title;
    Kind kind = Kind::None;
    int weight = 0;
    QStringList trend; // "study/variable/weight"
    Tab tab = Tab::Selection;
    QString label, variant;
    QList<QStringList> grid;
    std::optional<QString> focusedText;
    QLabel chart;
    int resizes = 0;

    QString Tag() const override { return tag; }
    void setTag(const QString& t) override { tag = t; }
    std::optional<QString> findStudy(const QString& s) const override
    {
        if (variablesOfStudy.count(s))
            return s;
        return std::nullopt;
    }
    void setStudy(const QString& s) override
    {
        study = s;
        // Choosing a study drops the variable, so the study has to be set before the variable.
        // Without this a preset in the wrong order would go unnoticed.
        variable.clear();
    }
    QString currentStudy() const override { return study; }
    std::optional<QString> findVariable(const QString& name) const override
    {
        // Searches the variables of the chosen study, not of the whole catalogue: before setStudy
        // has been called with a known study nothing is found.
        auto it = variablesOfStudy.find(study);
        if (it != variablesOfStudy.end() && it->second.contains(name))
            return name;
        return std::nullopt;
    }
    std::optional<QString> firstVariable() const override
    {
        auto it = variablesOfStudy.find(study);
        if (it == variablesOfStudy.end() || it->second.isEmpty())
            return std::nullopt;
        return it->second.first();
    }
    void setVariable(const QString& name) override { variable = name; }
    void setVariable2(const QString& name) override { variable2 = name; }
    Kind analysisKind() const override { return kind; }
    void setAnalysisKind(Kind k) override { kind = k; }
    void setWeightChoice(int choice) override { weight = choice; }
    QString weightRE() const override { return weightsRE.value(study); }
    QString weightHH() const override { return weightsHH.value(study); }
    // Takes a snapshot of the three pickers: study A, variable a1 and weight 1 give "A/a1/1".
    // Study, variable and weight therefore have to be set before the click.
    void cmd_AddTrend_Click() override { trend << QStringLiteral("%1/%2/%3").arg(study, variable).arg(weight); }
    void setComparisonTitle(const QString& t) override { title = t; }
    Tab currentTab() const override { return tab; }
    QString resultTitle() const override { return label; }
    QString displayVariant() const override { return variant; }
    int gridRows() const override { return static_cast<int>(grid.size()); }
    // The first row gives the width for the whole table. gridText indexes without a check, so the
    // rows of a test's grid need the same length.
    int gridCols() const override { return grid.isEmpty() ? 0 : static_cast<int>(grid.first().size()); }
    QString gridText(int r, int c) const override { return grid[r][c]; }
    // The label is a member of the fake; the caller gets its address but not the ownership.
    QWidget* picChart() override { return &chart; }
    std::optional<QString> focusedTextBoxText() const override { return focusedText; }
    void Form_Resize() override { ++resizes; }
};

class FakeDocument : public QWidget, public windows::DescriptionWindow {
public:
    FakeDocument()
    {
        setObjectName(windows::kFrmDocument);
        auto* layout = new QVBoxLayout(this);
        // The layout makes the text box a child of this window although it is a member. Members
        // are destroyed before the QWidget base, so the box has left its parent by then and is not
        // deleted twice.
        layout->addWidget(&text);
        windows::OpenWindows::instance().add(this);
    }
    ~FakeDocument() override { windows::OpenWindows::instance().remove(this); }
    QTextEdit text;
    // Empty until a command sets the button, so a test can tell "released" from "not touched".
    std::optional<bool> monoPressed;
    int ltreetype() const override { return 0; }
    QString Tag() const override { return QStringLiteral("1"); }
    QTextEdit* txtText() override { return &text; }
    void setFixedFontButton(bool pressed) override { monoPressed = pressed; }
    void refreshTexts() override {}
};

} // namespace vty::mainwindow::test
