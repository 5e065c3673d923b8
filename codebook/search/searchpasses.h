#pragma once
// The search itself: the name pass, the description pass and the variable
// pass over the open codebook, one table after the other. Each hit becomes a
// result row with its hit key, text and icon as soon as it is read; after
// each table the summary gets the table's count. The window behind
// SearchHost lets pending events run between rows, so its Stop button ends
// a running search after the current row.
#include "errhandler.h"
#include "hitkey.h"
#include "searchrequest.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
class Recordset;
} // namespace vty::dao

namespace vty::search {

// Icons of the result rows: indexes into the search window's image list.
inline constexpr int kVariableHitIcon = 5;
inline int nameHitIcon(int treeType) { return 2 * treeType + 4; }
inline int descriptionHitIcon(int treeType) { return 2 * treeType + 5; }

struct SearchHit {
    QString key; // the search hit key
    QString text;
    int icon = 0;
};

// The summary in the window's status bar: "count in name " per searched
// table, joined by ", "; a stop appends the stop text.
class SearchSummary {
public:
    void addTable(int count, const QString& name);
    void markStopped(const QString& stoppedText);
    const QString& text() const { return m_text; }

private:
    QString m_text;
};

// A failure while a table is searched (a statement that cannot be opened,
// a missing table, a database that went away) is the services' CaughtError;
// the user answers it with an ErrorChoice.
using SearchFailure = vty::services::CaughtError;
using FailureChoice = vty::services::ErrorChoice;

// The database could not be reached at all: no database open (91) or an
// invalid path (3044). The window then names the database path.
bool isUnreachableDatabase(int number);

// What the passes need of the window that runs them.
class SearchHost {
public:
    virtual ~SearchHost() = default;
    // The inputs now; read again before each table, so a change made while
    // a search runs applies to the tables searched after it.
    virtual SearchRequest request() const = 0;
    virtual void addHit(const SearchHit& hit) = 0;
    virtual void showSummary(const QString& text) = 0;
    // Called after each row: lets pending events run; false when the user
    // stopped the search (or its window is gone).
    virtual bool keepGoing() = 0;
    // A table failed: Abort ends the search, Retry searches the table
    // again, Ignore goes on with the next table.
    virtual FailureChoice failed(const SearchFailure& failure) = 0;
};

class SearchPasses {
public:
    enum class Outcome { Finished, Stopped, Aborted };

    // The texts of the summary in the UI language: the variable table's
    // name ("Variablen") and the mark of a stopped search ("(abgebrochen)").
    struct Texts {
        QString variables;
        QString stopped;
    };

    // The tree types 1..N of the view table; uiLanguage picks the tables'
    // display names.
    SearchPasses(std::shared_ptr<vty::dao::Database> database, ViewRows views, ui::Language uiLanguage, Texts texts);

    Outcome run(SearchHost& host);

private:
    // The letter of the first study tree that holds the study, "A" when none
    // does (the study trees are read once per search).
    QChar studyTreeLetter(const QString& studyNo) const;

    enum class TableResult { Done, Stopped, Aborted, Skipped };
    struct Table {
        QString tableName;   // named when it cannot be searched
        QString displayName; // in the summary
        std::function<std::optional<SearchStatement>(const SearchRequest&)> statement;
        std::function<SearchHit(const vty::dao::Recordset&, const SearchRequest&)> hit;
    };
    TableResult searchTable(SearchHost& host, const Table& table);
    // Runs a step under the host's failure choice: true when it ran to its
    // end; false when it failed and the user chose Ignore, or Abort (then
    // aborted is set).
    bool attempt(SearchHost& host, const std::function<void()>& step, bool& aborted);
    QString summaryName(const ViewRow& row, bool descriptions) const;
    bool readStudyLetters(SearchHost& host);

    std::shared_ptr<vty::dao::Database> m_database;
    ViewRows m_views;
    ui::Language m_uiLanguage = ui::Language::German;
    Texts m_texts;
    SearchSummary m_summary;
    std::optional<QHash<QString, QChar>> m_studyLetters; // by case-folded study number
};

} // namespace vty::search
