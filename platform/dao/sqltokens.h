#pragma once
// A small tokenizer for Jet SQL and for the SQLite text the translator emits.

#include <QString>
#include <vector>

namespace vty::dao::detail {

struct SqlToken {
    enum Kind { Space, Word, Quoted, String, Number, Date, Param, Punct };
    Kind kind;
    QString text;   // the token as it stands in the output
    QString name;   // Word/Quoted: the identifier itself
    bool isWord(const char* keyword) const
    {
        const QLatin1String word(keyword);
        return kind == Word && name.size() == word.size() && name.compare(word, Qt::CaseInsensitive) == 0;
    }
    bool isPunct(const char* p) const { return kind == Punct && text == QLatin1String(p); }
};

// Jet mode: [name] is an identifier, "text" and 'text' are strings, #...# a date.
// SQLite mode: "name" and [name] are identifiers, 'text' a string.
std::vector<SqlToken> tokenizeSql(const QString& sql, bool jetMode);

// Whether Jet mode reads "#", `inside`, "#" as a date token: not where it is
// blank or holds a quote or a line end (the "#" is then a sign of its own).
bool readsAsDate(const QString& inside);

// The names (bare or quoted words, lower-cased) that occur in a SQLite text.
std::vector<QString> identifiersIn(const QString& sqliteSql);

// A statement of the form SELECT * FROM <table> [[AS] alias] [WHERE ...]
// [ORDER BY ...] [;], given as SQLite text.
struct SimpleSelect {
    bool matches = false;
    QString table; // unquoted
    QString tail;  // everything after the table name (and alias)
};
SimpleSelect parseSimpleSelect(const QString& sqliteSql);

// SQLite reads an SQL text only up to a NUL and would run just the part before
// it (and the one-statement check would stop there too): a text holding a NUL
// is refused with Jet's syntax error.
void refuseNul(const QString& sql, const char* sourceName);

// The first keyword of a statement, lower-cased ("select", "insert", ...):
// of its SQLite text, or of that text's tokens (tokenizeSql, SQLite mode).
QString firstKeyword(const QString& sqliteSql);
QString firstKeyword(const std::vector<SqlToken>& tokens);

} // namespace vty::dao::detail
