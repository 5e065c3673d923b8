#pragma once
// What a description window shows: the description of the database, or the
// described entries of one tree type (studies or categories) in the chosen
// language, and which entry a move ("first", "next", a row number, ...)
// lands on. Plain data and functions; the window only shows the result.
#include "viewrows.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::search {

enum class DescriptionKind { Database, Study, Category };
// The kind of a window: tree type 0 is the database; a study tree's row
// gives studies, every other row categories.
DescriptionKind descriptionKind(int treeType, const ViewRow* row);

struct DescriptionEntry {
    QString key; // id_StudyNo, or the category id as text; empty for the database
    std::optional<QString> title;
    std::optional<QString> description;
};

// The description query: the database's first row (none when the table has
// no row), or every entry of the tree table whose description in the
// language is neither Null nor empty, by [fid], [order]. The layer's error
// passes to the caller; a table suffix that cannot be a table name is error
// 3078.
std::vector<DescriptionEntry> readDescriptions(vty::dao::Database& database, DescriptionKind kind, const QString& table,
                                               bool english);

// The chooser's items. Tree windows: the title of every entry (an empty text
// for a Null title), item k standing for row k. The database window: its
// title, only when its description is not blank.
QStringList chooserItems(DescriptionKind kind, const std::vector<DescriptionEntry>& rows);

struct DescriptionPosition {
    enum class Kind { First, Same, Next, Previous, Row, NoMove };
    Kind kind = Kind::First;
    int row = 0; // for Row: a row number counted from 0

    static DescriptionPosition first() { return {Kind::First, 0}; }
    static DescriptionPosition same() { return {Kind::Same, 0}; }
    static DescriptionPosition next() { return {Kind::Next, 0}; }
    static DescriptionPosition previous() { return {Kind::Previous, 0}; }
    static DescriptionPosition at(int row) { return {Kind::Row, row}; }
    static DescriptionPosition noMove() { return {Kind::NoMove, 0}; }
    bool operator==(const DescriptionPosition&) const = default;
};

// A position as text: one of the four words (exactly), or a whole number
// (a leading blank allowed); nothing for any other text.
std::optional<DescriptionPosition> parsePosition(const QString& text);

// The rows hold the entry with the key (compared as the entry kind's keys are).
bool holdsEntry(const std::vector<DescriptionEntry>& rows, DescriptionKind kind, const QString& key);

// The row a fill shows, or nothing. "same", "next" and "previous" look for
// the remembered key first (a key that is not there, or none, gives the
// first row); "next" stops at the last row and "previous" at the first; a
// row number outside 1 .. count - 1 gives the first row. NoMove shows the
// first row unless the chooser was just refilled.
std::optional<int> shownRow(const DescriptionPosition& position, const std::vector<DescriptionEntry>& rows,
                            DescriptionKind kind, const std::optional<QString>& rememberedKey, bool refilled);

// Whether two entry keys name the same entry: study numbers without regard
// to case, category ids as numbers (a key that is no number names none).
bool sameEntryKey(DescriptionKind kind, const QString& a, const QString& b);

// Opening a description hit: the number of described entries (in the
// language) that come before the entry with the id, over all entries of the
// tree table by [fid], [order]; nothing when the table has no such entry.
std::optional<int> describedEntriesBefore(vty::dao::Database& database, const ViewRow& row, const QString& id,
                                          bool english);

} // namespace vty::search
