/*
 * Splits SQL text into tokens and answers the layer's questions about a statement from that list.
 * Joined in order, the token texts give back the input exactly, spaces included, and
 * parseSimpleSelect relies on this to cut out its tail. The helpers at the end tokenize in SQLite
 * mode, where a double-quoted run is an identifier; Jet mode makes it a string and adds # dates. A
 * delimiter left open raises Jet's syntax error, so the helpers given SQL text can throw too.
 */
#include "sqltokens.h"

#include "daoerror.h"

#include <QSet>

namespace vty::dao::detail {

namespace {

// Code units from 0x80 up count as letters, as in SQLite's own identifiers, so the two surrogate
// halves of one character stay in the same word.
bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_') || c.unicode() >= 0x80; }
bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80; }

[[noreturn]] void unterminated(const QString& sql)
{
    raiseStandard(err::SyntaxErrorInExpression, source::Database, sql);
}

// Reads a delimited run starting at sql[i] (the opening delimiter) up to the
// closing one; a doubled closing delimiter stands for itself when allowed.
QString readDelimited(const QString& sql, qsizetype& i, QChar close, bool doubling)
{
    // `i` moves only on success, to just past the closing delimiter. For 'it''s' the doubled quote
    // at index 3 adds one quote and skips to 5, the quote at 6 ends the run, the value is it's and
    // `i` becomes 7.
    QString value;
    qsizetype j = i + 1;
    while (true) {
        if (j >= sql.size())
            unterminated(sql);
        const QChar c = sql.at(j);
        if (c == close) {
            // Without doubling the first closing delimiter ends the run, so a bracketed name
            // cannot contain "]".
            if (doubling && j + 1 < sql.size() && sql.at(j + 1) == close) {
                value += close;
                j += 2;
                continue;
            }
            break;
        }
        value += c;
        ++j;
    }
    i = j + 1;
    return value;
}

} // namespace

std::vector<SqlToken> tokenizeSql(const QString& sql, bool jetMode)
{
    std::vector<SqlToken> tokens;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            tokens.push_back({SqlToken::Space, sql.mid(start, i - start), {}});
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Every digit and dot is taken, so 1.2.3 is one Number token; whether it is a valid
            // number is not decided here.
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == QLatin1Char('.')))
                ++i;
            if (i < n && (sql.at(i) == QLatin1Char('e') || sql.at(i) == QLatin1Char('E'))) {
                qsizetype j = i + 1;
                if (j < n && (sql.at(j) == QLatin1Char('+') || sql.at(j) == QLatin1Char('-')))
                    ++j;
                // The exponent joins the number only when a digit follows it: 1e+5 is one token,
                // while 1e+x gives the number 1, the word e, the sign + and the word x.
                if (j < n && sql.at(j).isDigit()) {
                    while (j < n && sql.at(j).isDigit())
                        ++j;
                    i = j;
                }
            }
            tokens.push_back({SqlToken::Number, sql.mid(start, i - start), {}});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            const QString word = sql.mid(start, i - start);
            tokens.push_back({SqlToken::Word, word, word});
        } else if (c == QLatin1Char('[')) {
            const QString name = readDelimited(sql, i, QLatin1Char(']'), false);
            tokens.push_back({SqlToken::Quoted, sql.mid(start, i - start), name});
        } else if (c == QLatin1Char('`')) {
            const QString name = readDelimited(sql, i, QLatin1Char('`'), true);
            tokens.push_back({SqlToken::Quoted, sql.mid(start, i - start), name});
        } else if (c == QLatin1Char('"')) {
            const QString value = readDelimited(sql, i, QLatin1Char('"'), true);
            tokens.push_back({jetMode ? SqlToken::String : SqlToken::Quoted, sql.mid(start, i - start), value});
        } else if (c == QLatin1Char('\'')) {
            const QString value = readDelimited(sql, i, QLatin1Char('\''), true);
            tokens.push_back({SqlToken::String, sql.mid(start, i - start), value});
        } else if (jetMode && c == QLatin1Char('#') && sql.indexOf(QLatin1Char('#'), i + 1) > i) {
            // The search in the condition above ensures that a closing # exists; a # without a
            // partner drops to the last branch and becomes a plain sign.
            const qsizetype close = sql.indexOf(QLatin1Char('#'), i + 1);
            const QString inside = sql.mid(i + 1, close - i - 1);
            if (!readsAsDate(inside)) {
                // Only the opening # is consumed, so what follows is tokenized normally. #'a'#
                // becomes a sign, the string 'a' and another sign.
                ++i;
                tokens.push_back({SqlToken::Punct, QStringLiteral("#"), {}});
            } else {
                i = close + 1;
                tokens.push_back({SqlToken::Date, sql.mid(start, i - start), inside.trimmed()});
            }
        } else if (c == QLatin1Char('?')) {
            ++i;
            tokens.push_back({SqlToken::Param, QStringLiteral("?"), {}});
        } else {
            static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>"),
                                                QStringLiteral("!="), QStringLiteral("=="), QStringLiteral("||")};
            // Pairs are tried before single characters, or <= would split into two signs. At the
            // last character mid() returns just that one, which matches no pair.
            const QString pair = sql.mid(i, 2);
            if (twoChar.contains(pair)) {
                i += 2;
                tokens.push_back({SqlToken::Punct, pair, {}});
            } else {
                ++i;
                tokens.push_back({SqlToken::Punct, QString(c), {}});
            }
        }
    }
    return tokens;
}

bool readsAsDate(const QString& inside)
{
    // The content is not checked for being a real date: #abc# is also read as a date token.
    return !inside.contains(QLatin1Char('\'')) && !inside.contains(QLatin1Char('\n')) && !inside.trimmed().isEmpty();
}

std::vector<QString> identifiersIn(const QString& sqliteSql)
{
    // Names keep the order of their first occurrence, and keywords are among them, since they are
    // bare words too: SELECT a FROM T gives select, a, from, t.
    std::vector<QString> names;
    QSet<QString> seen;
    for (const SqlToken& t : tokenizeSql(sqliteSql, false)) {
        if (t.kind != SqlToken::Word && t.kind != SqlToken::Quoted)
            continue;
        const QString lower = t.name.toLower();
        if (!seen.contains(lower)) {
            seen.insert(lower);
            names.push_back(lower);
        }
    }
    return names;
}

SimpleSelect parseSimpleSelect(const QString& sqliteSql)
{
    SimpleSelect result;
    const std::vector<SqlToken> all = tokenizeSql(sqliteSql, false);
    // Walk significant tokens while remembering positions in the full list.
    std::vector<size_t> idx;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].kind != SqlToken::Space)
            idx.push_back(i);
    if (idx.size() < 4)
        return result;
    // Looks up the k-th token that is not a space; k must be below idx.size(). The size check
    // above covers tokens 0 to 3, and later uses test k first.
    const auto tok = [&](size_t k) -> const SqlToken& { return all[idx[k]]; };
    if (!tok(0).isWord("select") || !tok(1).isPunct("*") || !tok(2).isWord("from"))
        return result;
    // Turns away a subquery or a string in the table's place.
    if (tok(3).kind != SqlToken::Word && tok(3).kind != SqlToken::Quoted)
        return result;
    size_t k = 4;
    if (k < idx.size() && tok(k).isPunct("."))
        return result; // schema-qualified: not ours to update
    // Optional alias.
    if (k < idx.size() && tok(k).isWord("as"))
        k += 2;
    else if (k < idx.size() && (tok(k).kind == SqlToken::Quoted
                                || (tok(k).kind == SqlToken::Word && !tok(k).isWord("where") && !tok(k).isWord("order"))))
        ++k;
    // Catches a comma list, and also keywords the alias step took for an alias: in FROM a JOIN b,
    // JOIN passes as the alias and b is then refused here.
    if (k < idx.size() && !tok(k).isWord("where") && !tok(k).isWord("order") && !tok(k).isPunct(";"))
        return result;
    // Anything that joins, groups or combines makes it a different statement.
    for (size_t m = k; m < idx.size(); ++m) {
        // The scan runs through subqueries in the WHERE clause as well, so a LIMIT inside one also
        // prevents a match. Only bare words count: a quoted column "limit" or the string 'union'
        // does no harm.
        const SqlToken& t = tok(m);
        if (t.isWord("join") || t.isWord("union") || t.isWord("group") || t.isWord("having") || t.isWord("limit")
            || t.isWord("intersect") || t.isWord("except"))
            return result;
    }
    result.matches = true;
    result.table = tok(3).name;
    QString tail;
    // The tail starts at a token that is not a space, so SELECT * FROM t WHERE a = 1 yields "WHERE
    // a = 1" with no leading blank. With nothing after the table or alias it stays empty.
    const size_t from = (k < idx.size()) ? idx[k] : all.size();
    for (size_t i = from; i < all.size(); ++i)
        tail += all[i].text;
    result.tail = tail;
    return result;
}

QString firstKeyword(const QString& sqliteSql)
{
    return firstKeyword(tokenizeSql(sqliteSql, false));
}

QString firstKeyword(const std::vector<SqlToken>& tokens)
{
    for (const SqlToken& t : tokens) {
        // Opening parentheses are skipped, so (SELECT ...) still answers "select".
        if (t.kind == SqlToken::Space || t.isPunct("("))
            continue;
        // The first other token decides: if it is a quoted name, a number or a sign, the result is
        // empty and the search does not go on.
        return t.kind == SqlToken::Word ? t.name.toLower() : QString();
    }
    return {};
}

void refuseNul(const QString& sql, const char* sourceName)
{
    // The error text shows each NUL as a visible \0, so it cannot be cut short there.
    if (sql.contains(QChar(0)))
        raiseStandard(err::SyntaxErrorInExpression, sourceName, QString(sql).replace(QChar(0), QLatin1String("\\0")));
}

} // namespace vty::dao::detail
