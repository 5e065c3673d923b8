#pragma once
// What the tree fills, the list fills and the browser windows need of the
// application services: the open codebook database, the tree-type table, the
// options, the interface language, text lookup and error reports. The
// program's services stand behind one implementation; tests and benchmarks
// use SimpleBrowserEnvironment.
#include "dboptions.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vty::dao {
class Database;
}

namespace vty::tree {

// The options the browser windows and the fills read.
struct BrowserOptions {
    bool englishLanguage = false;             // EnglishLanguage
    bool showVarGroupInfo = false;            // ShowVarGroupInfo (database option)
    QString varGroupInfoName;                 // VarGroupInfoName
    QString varGroupInfoNameEnglish;          // VarGroupInfoNameEnglish
    bool automaticVariableColumnWidth = false;// AutomaticVariableColumnWidth
    bool showCards = true;                    // ShowCards
    bool alignSBVTop = true;                  // AlignSBVTop
    int assignListHeight = 850;               // AssignListHeight (twips)
    QString fixedFont;                        // FixedFont
    QString propFont;                         // PropFont
    bool sortByPosition = true;               // SortByPosition: a search hit's window beside the search
    QString databasePath;                     // DatabasePath
    QString databaseName;                     // DatabaseName
    QString questionnairePath;                // QuestionnairePath
    QString spssPath;                         // SPSSPath
};

class BrowserEnvironment {
public:
    virtual ~BrowserEnvironment() = default;
    // The open codebook database; null when none is open.
    virtual std::shared_ptr<vty::dao::Database> database() const = 0;
    // Row t of the view table; nothing when the row does not exist.
    virtual std::optional<services::ViewRow> treeType(int t) const = 0;
    virtual BrowserOptions options() const = 0;
    virtual ui::Language uiLanguage() const = 0;
    // The text for a German key in the interface language.
    virtual QString getText(const QString& german) const = 0;
    // Reports an error under a procedure tag such as "[Module1.Update_TreeView]"
    // (the error handler's report: log and message box).
    virtual void reportError(const QString& tag, int number, const QString& description) = 0;
    // The control texts of a window in the UI language, as it loads.
    virtual void localise(QWidget* window) = 0;
};

// An environment whose parts are set directly; reports are collected and,
// when showReports is set, shown in a critical message box.
class SimpleBrowserEnvironment : public BrowserEnvironment {
public:
    struct Report {
        QString tag;
        int number = 0;
        QString description;
    };

    std::shared_ptr<vty::dao::Database> db;
    services::CViewTable views;
    BrowserOptions opts;
    ui::Language language = ui::Language::German;
    bool showReports = false;
    std::vector<Report> reports;

    std::shared_ptr<vty::dao::Database> database() const override { return db; }
    std::optional<services::ViewRow> treeType(int t) const override;
    BrowserOptions options() const override { return opts; }
    ui::Language uiLanguage() const override { return language; }
    QString getText(const QString& german) const override;
    void reportError(const QString& tag, int number, const QString& description) override;
    void localise(QWidget*) override {} // the windows keep their design texts
};

// The environment in force for the browser windows (a SimpleBrowserEnvironment
// until the program sets its own).
BrowserEnvironment& browserEnvironment();
void setBrowserEnvironment(BrowserEnvironment* environment); // null restores the default

// Reads the view table of a codebook as the program reads it on open, and
// the database options the browser windows use into ‹options›. Used where
// the program's services are not at hand (tools, benchmarks, the stand-in
// environment).
services::CViewTable readViewTable(vty::dao::Database& db, BrowserOptions* options = nullptr);

} // namespace vty::tree
