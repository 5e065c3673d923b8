/*
 * Turns a statement of Jet SQL into one SQLite can run, and holds the Jet rules for LIKE, for
 * numbers as text and for quoted names that go with it. The translation works on tokens, not on
 * text: a first pass reads the input tokens and writes a second list, two later passes rewrite
 * date sums and then & chains in that list in place, and the list is joined into text again. The
 * rewriting passes find operands by walking between partner parentheses, so the balance is checked
 * before them. The results call functions named vty_..., which the SQLite connection has to know.
 * The conversions after the translation keep no state and can be called in any order.
 */
#include "jetdialect.h"

#include "daoerror.h"
#include "jetdate.h"
#include "sqltokens.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <map>

namespace vty::dao {

using detail::SqlToken;

namespace {

// Words SQLite reserves that Jet SQL uses as plain names.
bool isReservedName(const QString& lower)
{
    // The word has to come in lower case. "order" and "group" are not listed, since whether they
    // are names depends on the word after them; translateJetSql decides that itself.
    static const QSet<QString> words = {
        QStringLiteral("index"),   QStringLiteral("limit"),   QStringLiteral("returning"),
        QStringLiteral("nothing"), QStringLiteral("escape"),
        QStringLiteral("glob"),    QStringLiteral("regexp"),  QStringLiteral("match"),
        QStringLiteral("transaction"), QStringLiteral("notnull"), QStringLiteral("isnull"),
        QStringLiteral("indexed"), QStringLiteral("offset"),  QStringLiteral("vacuum"),
        QStringLiteral("pragma"),  QStringLiteral("attach"),  QStringLiteral("detach"),
    };
    return words.contains(lower);
}

// Words and signs that end an operand of Jet's & (it binds looser than
// arithmetic and tighter than comparison).
bool endsConcatOperand(const SqlToken& t)
{
    // Arithmetic signs are in neither set, so a sum stays whole inside an operand: in a + 1 & b
    // the left operand is a + 1.
    static const QSet<QString> words = {
        QStringLiteral("select"), QStringLiteral("from"),   QStringLiteral("where"),  QStringLiteral("and"),
        QStringLiteral("or"),     QStringLiteral("not"),    QStringLiteral("as"),     QStringLiteral("on"),
        QStringLiteral("like"),   QStringLiteral("is"),     QStringLiteral("in"),     QStringLiteral("between"),
        QStringLiteral("then"),   QStringLiteral("else"),   QStringLiteral("when"),   QStringLiteral("case"),
        QStringLiteral("by"),     QStringLiteral("having"), QStringLiteral("set"),    QStringLiteral("values"),
        QStringLiteral("distinct"), QStringLiteral("all"),  QStringLiteral("union"),  QStringLiteral("into"),
        QStringLiteral("join"),   QStringLiteral("asc"),    QStringLiteral("desc"),   QStringLiteral("limit"),
        QStringLiteral("xor"),    QStringLiteral("end"),    QStringLiteral("group"),  QStringLiteral("order"),
    };
    static const QSet<QString> signs = {
        QStringLiteral(","), QStringLiteral("="), QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
        QStringLiteral(">="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("=="), QStringLiteral(";"),
    };
    // Only bare words count here. A quoted name such as [From] is another kind of token and stays
    // part of its operand.
    if (t.kind == SqlToken::Word)
        return words.contains(t.name.toLower());
    return t.kind == SqlToken::Punct && signs.contains(t.text);
}

SqlToken punct(const char* text) { return {SqlToken::Punct, QString::fromLatin1(text), {}}; }

// The pointer leads into the vector and holds only while that vector is not changed; null means
// that nothing but blanks follows.
const SqlToken* nextSignificant(const std::vector<SqlToken>& tokens, size_t i)
{
    for (size_t j = i + 1; j < tokens.size(); ++j)
        if (tokens[j].kind != SqlToken::Space)
            return &tokens[j];
    return nullptr;
}

// Looks strictly before i, so the token at i is never the answer; null at the start of the
// statement.
const SqlToken* previousSignificant(const std::vector<SqlToken>& tokens, size_t i)
{
    for (size_t j = i; j-- > 0;)
        if (tokens[j].kind != SqlToken::Space)
            return &tokens[j];
    return nullptr;
}

// Takes the text between the "#" signs; `sql` is the whole statement and serves only the error.
// Reading date.value afterwards relies on raiseStandard not returning.
QString dateLiteral(const QString& inside, const QString& sql)
{
    const DateReading date = readJetDate(inside);
    if (!date)
        raiseStandard(err::SyntaxErrorInExpression, source::Database, sql);
    return jetStringLiteral(date.value->text());
}

// The position after the parenthesis that closes the one at `open`.
size_t afterGroup(const std::vector<SqlToken>& out, size_t open)
{
    // `open` has to be the index of a "(". For the tokens ( a ( b ) ) the depth runs 1, 2, 1, 0
    // and the result is 6, one past the last; without a partner it is the end of the vector.
    int depth = 0;
    for (size_t k = open; k < out.size(); ++k) {
        if (out[k].isPunct("("))
            ++depth;
        else if (out[k].isPunct(")") && --depth == 0)
            return k + 1;
    }
    return out.size();
}

// Where the operand of & (or of a sum) that ends before `at` begins: back
// to a boundary at this depth, a parenthesis taken whole.
size_t operandStartBefore(const std::vector<SqlToken>& out, size_t at)
{
    // Gives `at` itself where a boundary stands directly before it. Blanks at the front of the
    // operand are included, so callers trim them.
    size_t start = at;
    for (size_t j = at; j-- > 0;) {
        const SqlToken& t = out[j];
        if (t.isPunct(")")) {
            int depth = 0;
            // The walk starts on the ")" itself, which brings the depth to 1, and stops at its
            // partner. With unbalanced parentheses k would wrap around below zero, which is why
            // translateJetSql refuses those first.
            size_t k = j + 1;
            while (k-- > 0) {
                if (out[k].isPunct(")"))
                    ++depth;
                else if (out[k].isPunct("(") && --depth == 0)
                    break;
            }
            // The walk goes on before the "(", so a function's name in front of it joins the
            // operand: for Left(x, 2) & y the start is Left, and the comma inside is never seen as
            // a boundary.
            j = k;
            start = k;
            continue;
        }
        // A "(" met here has no partner before `at`: it encloses the operand, so the operand
        // starts after it.
        if (t.isPunct("(") || t.isPunct("&") || endsConcatOperand(t))
            break;
        start = j;
    }
    return start;
}

// Replaces every chain  a & b & c  by vty_concat(a, b, c).
void rewriteConcatenation(std::vector<SqlToken>& out)
{
    // Each round rewrites the chain of the first & left and takes at least one & away, so the loop
    // ends. A chain inside parentheses is copied along as part of an operand and gets its own
    // round: a & (b & c) is first a call with the operands a and (b & c), then the inner pair
    // becomes a call too.
    while (true) {
        size_t amp = out.size();
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].isPunct("&")) {
                amp = i;
                break;
            }
        if (amp == out.size())
            return;
        // Left operand: back to a boundary at this depth (the first & has
        // none before it).
        size_t left = operandStartBefore(out, amp);
        // Operands to the right, separated by & at this depth.
        std::vector<std::pair<size_t, size_t>> operands;
        size_t begin = left;
        size_t j = amp;
        operands.push_back({begin, amp});
        size_t end = amp;
        // Each turn starts on an & and reads the operand after it; the chain ends where the
        // operand stopped at something other than another &.
        while (j < out.size() && out[j].isPunct("&")) {
            begin = j + 1;
            size_t k = begin;
            while (k < out.size()) {
                const SqlToken& t = out[k];
                if (t.isPunct("(")) {
                    // A group is jumped over whole, so that an & or a comma inside it does not
                    // split the outer chain.
                    k = afterGroup(out, k);
                    continue;
                }
                if (t.isPunct(")") || t.isPunct("&") || (endsConcatOperand(t) && k > begin))
                    break;
                ++k;
            }
            operands.push_back({begin, k});
            end = k;
            j = k;
        }
        // Blanks around the chain stay outside the call.
        while (left < amp && out[left].kind == SqlToken::Space)
            ++left;
        while (end > left && out[end - 1].kind == SqlToken::Space)
            --end;
        // The first and last ranges take over the trimmed bounds, because the blanks outside them
        // stay in `out` and would otherwise stand there twice.
        operands.front().first = left;
        operands.back().second = end;
        std::vector<SqlToken> call;
        call.push_back({SqlToken::Word, QStringLiteral("vty_concat"), QStringLiteral("vty_concat")});
        call.push_back(punct("("));
        for (size_t o = 0; o < operands.size(); ++o) {
            if (o > 0)
                call.push_back(punct(","));
            for (size_t k = operands[o].first; k < operands[o].second; ++k)
                call.push_back(out[k]);
        }
        call.push_back(punct(")"));
        // The call is complete before the erase, since the operand ranges are positions in the old
        // vector.
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(left), out.begin() + static_cast<std::ptrdiff_t>(end));
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(left), call.begin(), call.end());
    }
}

// The significant tokens of out[from, to), as a text of no blanks around.
std::vector<SqlToken> trimmed(const std::vector<SqlToken>& out, size_t from, size_t to)
{
    // The result is a copy, so it stays valid when the caller later erases these tokens from
    // `out`.
    while (from < to && out[from].kind == SqlToken::Space)
        ++from;
    while (to > from && out[to - 1].kind == SqlToken::Space)
        --to;
    return {out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Whether `operand` is a date alone: Date(), Now() or a #date#, also in
// parentheses.
bool isDateAlone(const std::vector<SqlToken>& operand)
{
    // Working on pointers to the tokens without blanks lets the shape be tested by position:
    // ((Date())) has seven tokens, loses two pairs of parentheses and leaves the three tokens
    // Date, ( and ).
    std::vector<const SqlToken*> s;
    for (const SqlToken& t : operand)
        if (t.kind != SqlToken::Space)
            s.push_back(&t);
    size_t first = 0;
    size_t last = s.size();
    while (last - first >= 2 && s[first]->isPunct("(") && s[last - 1]->isPunct(")"))
        ++first, --last;
    if (last - first == 1)
        return s[first]->kind == SqlToken::Date;
    // The word without its parentheses is not enough: a plain Date may be a column, and a sum with
    // it stays as written.
    return last - first == 3 && (s[first]->isWord("date") || s[first]->isWord("now")) && s[first + 1]->isPunct("(") && s[first + 2]->isPunct(")");
}

// Whether a + or - at `i` of out[from, i) adds or subtracts (something
// stands before it that it joins), rather than giving a sign.
bool joinsTwo(const std::vector<SqlToken>& out, size_t from, size_t i)
{
    // The nearest token that is not blank decides. In Date() - -1 the first minus follows ")" and
    // joins; the second follows a minus and is a sign, so it stays part of the operand -1. With
    // nothing before it, the answer is false, as for a leading minus.
    for (size_t j = i; j-- > from;) {
        const SqlToken& t = out[j];
        if (t.kind == SqlToken::Space)
            continue;
        static const QSet<QString> signs = {QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"), QStringLiteral("/"),
                                            QStringLiteral("\\"), QStringLiteral("^")};
        return !(t.kind == SqlToken::Punct && signs.contains(t.text)) && !t.isWord("mod");
    }
    return false;
}

// Replaces every sum or difference of a date (Date(), Now(), a #date#) and
// a number by vty_dateadd(date, number) or vty_datesubtract(date, number),
// the date so many days from it, as Jet gives it: SQLite would sum the year
// a date's text begins with. Date() - 30 becomes vty_datesubtract(Date(),
// 30); 1 + Now() vty_dateadd(Now(), 1). A difference of two dates stays as
// written.
void rewriteDateArithmetic(std::vector<SqlToken>& out)
{
    // A sum ends at & as well, because & binds looser: in a & Date() - 1 only Date() - 1 is the
    // sum.
    const auto endsChain = [](const SqlToken& t) { return endsConcatOperand(t) || t.isPunct("&"); };
    for (size_t i = 0; i < out.size(); ++i) {
        // A word after a dot is a column of a table, not the function.
        const bool dateCall = (out[i].isWord("date") || out[i].isWord("now")) && !(i > 0 && out[i - 1].isPunct("."));
        if (out[i].kind != SqlToken::Date && !dateCall)
            continue;
        // The date, with the parentheses that hold it alone.
        size_t from = i;
        size_t to = i + 1;
        if (dateCall) {
            while (to < out.size() && out[to].kind == SqlToken::Space)
                ++to;
            if (to < out.size() && out[to].isPunct("("))
                to = afterGroup(out, to);
        }
        // Widening over enclosing parentheses lets the chain outside them be found: in (Date()) +
        // 1 the search would otherwise stop at the "(" and see only Date(). In Year(Date()) it
        // widens over the call's own parentheses as well, and the name Year then joins the
        // operand, which is no longer a date alone.
        while (true) {
            size_t before = from;
            while (before > 0 && out[before - 1].kind == SqlToken::Space)
                --before;
            size_t after = to;
            while (after < out.size() && out[after].kind == SqlToken::Space)
                ++after;
            if (before == 0 || after == out.size() || !out[before - 1].isPunct("(") || !out[after].isPunct(")"))
                break;
            from = before - 1;
            to = after + 1;
        }
        // The chain of sums and differences it stands in, in its parentheses.
        from = operandStartBefore(out, from);
        while (to < out.size()) {
            // Groups are passed whole, so commas and comparisons inside a call's arguments do not
            // end the chain.
            if (out[to].isPunct("("))
                to = afterGroup(out, to);
            else if (out[to].isPunct(")") || endsChain(out[to]))
                break;
            else
                ++to;
        }
        // Its operands, each with the sign before it.
        struct Operand {
            QString sign;
            size_t first;
            size_t end;
        };
        // The first operand has no sign of its own; a leading minus stays among its tokens. Each
        // `end` is provisional until the next joining sign, or the end of the chain, sets it.
        std::vector<Operand> operands{{QString(), from, from}};
        for (size_t k = from; k < to; ++k) {
            if (out[k].isPunct("(")) {
                // One less than the position after the group, because the loop's own step adds it
                // again.
                k = afterGroup(out, k) - 1;
            } else if ((out[k].isPunct("+") || out[k].isPunct("-")) && joinsTwo(out, operands.back().first, k)) {
                // Only + and - split, so a product stays one operand: Date() + 2 * 3 gives
                // vty_dateadd(Date(), 2 * 3).
                operands.back().end = k;
                operands.push_back({out[k].text, k + 1, k + 1});
            }
        }
        operands.back().end = to;
        // `sum` holds the result so far and `date` tells whether that result is a date. The
        // operands are taken in from left to right, as the signs group them.
        std::vector<SqlToken> sum = trimmed(out, operands.front().first, operands.front().end);
        bool date = isDateAlone(sum);
        bool rewritten = false;
        const auto dateAdd = [](const std::vector<SqlToken>& aDate, const std::vector<SqlToken>& days, bool less) {
            const QString function = less ? QStringLiteral("vty_datesubtract") : QStringLiteral("vty_dateadd");
            std::vector<SqlToken> call{{SqlToken::Word, function, function}, punct("(")};
            call.insert(call.end(), aDate.begin(), aDate.end());
            call.push_back(punct(","));
            call.push_back({SqlToken::Space, QStringLiteral(" "), {}});
            call.insert(call.end(), days.begin(), days.end());
            call.push_back(punct(")"));
            return call;
        };
        for (size_t o = 1; o < operands.size(); ++o) {
            const std::vector<SqlToken> operand = trimmed(out, operands[o].first, operands[o].end);
            const bool operandDate = isDateAlone(operand);
            const bool less = operands[o].sign == QLatin1String("-");
            // A date and a number give a date again, so calls nest: Date() - 30 + 1 becomes
            // vty_dateadd(vty_datesubtract(Date(), 30), 1).
            if (date && !operandDate) {
                sum = dateAdd(sum, operand, less);
                rewritten = true;
            } else if (!date && operandDate && !less) {
                // The date has to be the first argument, so the two change places: 1 + 2 + Now()
                // becomes vty_dateadd(Now(), 1 + 2). A date taken from a number does not come here
                // and stays as written.
                sum = dateAdd(operand, sum, false);
                date = rewritten = true;
            } else {
                sum.push_back({SqlToken::Space, QStringLiteral(" "), {}});
                sum.push_back(punct(less ? "-" : "+"));
                sum.push_back({SqlToken::Space, QStringLiteral(" "), {}});
                sum.insert(sum.end(), operand.begin(), operand.end());
                // What is joined here counts as a number from now on, also the difference of two
                // dates: in Date() - Now() + 1 the 1 is added to a number of days, with no call.
                date = false;
            }
        }
        // The tokens of a chain that needed no call are left untouched, blanks included.
        if (!rewritten)
            continue;
        // Blanks around the chain stay outside it.
        while (from < to && out[from].kind == SqlToken::Space)
            ++from;
        while (to > from && out[to - 1].kind == SqlToken::Space)
            --to;
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(from), out.begin() + static_cast<std::ptrdiff_t>(to));
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(from), sum.begin(), sum.end());
        // The vector has changed its length, so the old index means nothing. The scan resumes on
        // the last token put in, and the loop steps past it.
        i = from + sum.size() - 1;
    }
}

// Every "(" has its ")" and no ")" comes before its "(": the rewriting of &
// walks from one parenthesis to its partner and relies on this.
bool parenthesesBalance(const std::vector<SqlToken>& tokens)
{
    // The count alone would accept ")(", which ends at zero too; going below zero on the way
    // refuses it at its first token.
    qsizetype depth = 0;
    for (const SqlToken& t : tokens) {
        if (t.isPunct("("))
            ++depth;
        else if (t.isPunct(")") && --depth < 0)
            return false;
    }
    return depth == 0;
}

QString joinTokens(const std::vector<SqlToken>& tokens)
{
    QString sql;
    for (const SqlToken& t : tokens) {
        // Jet has no comments: keep "--" and "/*" apart so SQLite sees none.
        if (!sql.isEmpty() && !t.text.isEmpty()) {
            // The translation can bring such a pair about itself: 5-True has become the tokens 5,
            // - and -1, which without a blank would read 5--1 and lose everything after the 5 as a
            // comment.
            const QChar last = sql.back();
            const QChar first = t.text.front();
            if ((last == QLatin1Char('-') && first == QLatin1Char('-'))
                || (last == QLatin1Char('/') && first == QLatin1Char('*')))
                sql += QLatin1Char(' ');
        }
        sql += t.text;
    }
    return sql;
}

// Jet's Boolean constants True/False, Yes/No, On/Off as -1 or 0; an empty
// text when the word is a name here. "On" is a constant only where a value
// stands, since it also joins tables.
QString booleanLiteral(const QString& lower, const SqlToken* prev, const SqlToken* next, bool definition)
{
    // Before "(" the word is a function, before a dot a table, after AS an alias; each is a name
    // and keeps its spelling.
    if ((next && (next->isPunct("(") || next->isPunct("."))) || (prev && prev->isWord("as")))
        return {};
    // These two are constants in a table's definition as well, so they come before the test of
    // `definition`.
    if (lower == QLatin1String("true") || lower == QLatin1String("false"))
        return lower == QLatin1String("true") ? QStringLiteral("-1") : QStringLiteral("0");
    // Yes, No, On and Off name columns in a table's definition.
    static const QSet<QString> yes = {QStringLiteral("yes"), QStringLiteral("on")};
    static const QSet<QString> no = {QStringLiteral("no"), QStringLiteral("off")};
    if (definition || (!yes.contains(lower) && !no.contains(lower)))
        return {};
    if (lower == QLatin1String("on")) {
        // Despite its name, this set holds the signs after which a value stands: they are compared
        // with the token before the word. WHERE flag = On gives -1, while in JOIN b ON b.id = a.id
        // the token before is the name b, and the word stays a join's.
        static const QSet<QString> valueAfter = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="),
                                                 QStringLiteral("<"), QStringLiteral(">"), QStringLiteral("<="),
                                                 QStringLiteral(">="), QStringLiteral("("), QStringLiteral(",")};
        static const QSet<QString> wordsBefore = {QStringLiteral("select"), QStringLiteral("and"), QStringLiteral("or"),
                                                  QStringLiteral("not"), QStringLiteral("is"), QStringLiteral("then"),
                                                  QStringLiteral("else"), QStringLiteral("when"), QStringLiteral("where")};
        const bool valuePlace = prev
            && ((prev->kind == SqlToken::Punct && valueAfter.contains(prev->text))
                || (prev->kind == SqlToken::Word && wordsBefore.contains(prev->name.toLower())));
        if (!valuePlace)
            return {};
    }
    return yes.contains(lower) ? QStringLiteral("-1") : QStringLiteral("0");
}

// A parameter query declares its parameters before its statement:
// "PARAMETERS [name] type, ...;". Given the index of that first word, the
// index of the last token of the declaration (its ";" and the blanks after
// it), or nothing when the text is no such declaration. The declaration
// goes; a parameter then reads as an unknown name, which asks for a value
// (Too few parameters) as Jet does when none is given.
std::optional<size_t> parameterDeclarationEnd(const std::vector<SqlToken>& tokens, size_t word)
{
    // Only blanks may stand before the word, so a column of that name further on in a statement is
    // never taken for a declaration.
    for (size_t j = 0; j < word; ++j)
        if (tokens[j].kind != SqlToken::Space)
            return std::nullopt;
    size_t end = word;
    while (end < tokens.size() && !tokens[end].isPunct(";"))
        ++end;
    if (end == tokens.size())
        return std::nullopt;
    // The blanks go too, so the caller, which sets its index to this token and steps on, continues
    // with the statement's own first word.
    while (end + 1 < tokens.size() && tokens[end + 1].kind == SqlToken::Space)
        ++end;
    return end;
}

} // namespace

QString translateJetSql(const QString& jetSql)
{
    detail::refuseNul(jetSql, source::Database);
    const std::vector<SqlToken> in = detail::tokenizeSql(jetSql, true);
    // Comes before any rewriting: both later passes and the depths that TOP is kept under count on
    // partners for all parentheses.
    if (!parenthesesBalance(in))
        raiseStandard(err::SyntaxErrorInExpression, source::Database, jetSql);
    // The first pass looks at neighbours in `in`, which never changes, so its decisions rest on
    // the words as they were written and pointers into it stay valid while `out` grows.
    std::vector<SqlToken> out;
    out.reserve(in.size());
    // Jet writes the count at the start of a SELECT and SQLite at its end, so it waits here until
    // the SELECT's depth closes. SELECT TOP 5 a FROM (SELECT TOP 2 b FROM t) stores 5 at depth 0
    // and 2 at depth 1; the ")" writes LIMIT 2 and the end of the statement LIMIT 5.
    std::map<int, QString> limits; // TOP n per parenthesis depth
    const auto firstWord = std::find_if(in.begin(), in.end(), [](const SqlToken& t) { return t.kind != SqlToken::Space; });
    // In a definition Yes, No, On and Off stay names and date sums are not rewritten.
    const bool definition = firstWord != in.end() && (firstWord->isWord("create") || firstWord->isWord("alter"));
    int depth = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const SqlToken& t = in[i];
        switch (t.kind) {
        case SqlToken::Quoted:
            // The third field keeps the bare name, which the joining of names with "!" needs
            // later.
            out.push_back({SqlToken::Quoted, quoteSqlIdentifier(t.name), t.name});
            break;
        case SqlToken::String:
        case SqlToken::Date: {
            // Jet compares every text without regard to case, literals too.
            QString literal = t.kind == SqlToken::String ? jetStringLiteral(t.name) : dateLiteral(t.name, jetSql);
            // After AS the text is an alias, where SQLite's grammar allows no COLLATE. Elsewhere
            // the collation is put into the literal's own token, so the later passes move both as
            // one.
            const SqlToken* prev = previousSignificant(in, i);
            if (!(prev && prev->isWord("as")))
                literal += QStringLiteral(" COLLATE NOCASE");
            // A date stays known as one for the sums it stands in.
            out.push_back({t.kind, literal, t.name});
            break;
        }
        case SqlToken::Word: {
            // The order of the branches matters: a name after a dot is settled before the keywords
            // are looked at, so t.Left or t.Order is never read as a function or a clause.
            const QString lower = t.name.toLower();
            const SqlToken* prev = previousSignificant(in, i);
            const SqlToken* next = nextSignificant(in, i);
            const bool afterDot = prev && prev->isPunct(".");
            const bool call = next && next->isPunct("(");
            if (lower == QLatin1String("parameters") && !afterDot && !call && parameterDeclarationEnd(in, i)) {
                i = *parameterDeclarationEnd(in, i);
            } else if (afterDot) {
                // Quoted whatever the word is, which covers the words SQLite reserves: t.index
                // becomes t."index".
                out.push_back({SqlToken::Quoted, quoteSqlIdentifier(t.name), t.name});
            } else if (lower == QLatin1String("distinctrow")) {
                // The word is dropped with the blank after it; SQLite has no such keyword.
                if (i + 1 < in.size() && in[i + 1].kind == SqlToken::Space)
                    ++i;
            } else if (lower == QLatin1String("top") && next && next->kind == SqlToken::Number) {
                // The branch has made sure that a number follows, so the search for it cannot run
                // past the end.
                size_t j = i + 1;
                while (in[j].kind == SqlToken::Space)
                    ++j;
                // LIMIT takes a number of rows and not a share of them, so PERCENT is refused
                // rather than read as a count.
                const SqlToken* after = nextSignificant(in, j);
                if (after && after->isWord("percent"))
                    raiseStandard(err::SyntaxErrorInExpression, source::Database, jetSql);
                limits[depth] = in[j].text;
                i = j;
                if (i + 1 < in.size() && in[i + 1].kind == SqlToken::Space)
                    ++i;
            } else if (const QString literal = booleanLiteral(lower, prev, next, definition); !literal.isEmpty()) {
                out.push_back({SqlToken::Number, literal, {}});
            } else if ((lower == QLatin1String("left") || lower == QLatin1String("right")) && call) {
                // Jet's Left() and Right(); SQLite keeps both words for joins.
                out.push_back({SqlToken::Word, QStringLiteral("vty_") + lower, QStringLiteral("vty_") + lower});
            } else if (lower == QLatin1String("isnull") && call) {
                // Only the call comes here; without parentheses the word is one of the reserved
                // names and is quoted further down.
                out.push_back({SqlToken::Word, QStringLiteral("vty_isnull"), QStringLiteral("vty_isnull")});
            } else if ((lower == QLatin1String("order") || lower == QLatin1String("group"))
                       && !(next && next->isWord("by"))) {
                // Without BY after it the word is no clause but a name, as in SELECT * FROM Order.
                out.push_back({SqlToken::Quoted, quoteSqlIdentifier(t.name), t.name});
            } else if (isReservedName(lower) && !call) {
                out.push_back({SqlToken::Quoted, quoteSqlIdentifier(t.name), t.name});
            } else {
                out.push_back(t);
            }
            break;
        }
        case SqlToken::Punct:
            // The left side is taken from `out`, so a chain grows from the left: Forms and Orders
            // become the one name Forms!Orders, which the next "!" finds as the last token and
            // joins with OrderID. Both names have to touch the sign, with no blank between.
            if (t.isPunct("!") && !out.empty() && (out.back().kind == SqlToken::Quoted || out.back().kind == SqlToken::Word)
                && i + 1 < in.size() && (in[i + 1].kind == SqlToken::Quoted || in[i + 1].kind == SqlToken::Word)) {
                // [Forms]![Orders]![OrderID] names a control of an Access
                // form: here one name, a parameter without a value.
                const QString name = out.back().name + QLatin1Char('!') + in[i + 1].name;
                out.back() = {SqlToken::Quoted, quoteSqlIdentifier(name), name};
                ++i;
                break;
            }
            if (t.isPunct("(")) {
                ++depth;
            } else if (t.isPunct(")")) {
                // The lookup comes before the depth goes down, because the count was stored under
                // the depth inside these parentheses, and the LIMIT has to stand before the ")".
                // Erasing it keeps it from the next group at the same depth.
                if (const auto it = limits.find(depth); it != limits.end()) {
                    out.push_back({SqlToken::Space, QStringLiteral(" LIMIT ") + it->second + QLatin1Char(' '), {}});
                    limits.erase(it);
                }
                --depth;
            }
            out.push_back(t);
            break;
        default:
            out.push_back(t);
            break;
        }
    }
    if (const auto it = limits.find(0); it != limits.end()) {
        // Before a trailing ";" and blanks.
        size_t at = out.size();
        // SELECT TOP 5 a FROM t; has to end in LIMIT 5; and not in ; LIMIT 5, which SQLite would
        // read as a second statement.
        while (at > 0 && (out[at - 1].kind == SqlToken::Space || out[at - 1].isPunct(";")))
            --at;
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), {SqlToken::Space, QStringLiteral(" LIMIT ") + it->second, {}});
    }
    if (!definition)
        rewriteDateArithmetic(out);
    // By now a date sum is a finished call that an operand takes in whole: name & Date() - 1 has
    // become name & vty_datesubtract(Date(), 1) and, blanks aside, ends as
    // vty_concat(name,vty_datesubtract(Date(), 1)).
    rewriteConcatenation(out);
    return joinTokens(out);
}

// ---------------------------------------------------------------- LIKE

namespace {

// One step of a compiled pattern. `ch` counts only for Literal, `negate` and `ranges` only for
// Set. The ranges include both ends and are case-folded, as `ch` is; a range whose start lies
// above its end matches nothing.
struct LikeElement {
    enum Kind { Any, One, Digit, Literal, Set } kind;
    QChar ch;
    bool negate = false;
    std::vector<std::pair<QChar, QChar>> ranges;
};

// Folds one UTF-16 unit to one unit, so a text keeps its length and positions. The pattern is
// folded once when compiled, the text as it is matched.
QChar fold(QChar c) { return c.toCaseFolded(); }

std::vector<LikeElement> compileLike(const QString& pattern)
{
    std::vector<LikeElement> elements;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            // Several stars in a row mean the same as one and would only add steps to the
            // matching.
            if (elements.empty() || elements.back().kind != LikeElement::Any)
                elements.push_back({LikeElement::Any, {}});
        } else if (c == QLatin1Char('?')) {
            elements.push_back({LikeElement::One, {}});
        } else if (c == QLatin1Char('#')) {
            elements.push_back({LikeElement::Digit, {}});
        } else if (c == QLatin1Char('[')) {
            // The first "]" closes the set, so a set cannot contain that sign.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0) { // an open bracket without its end matches itself
                elements.push_back({LikeElement::Literal, fold(c)});
                continue;
            }
            LikeElement set{LikeElement::Set, {}};
            qsizetype j = i + 1;
            // The "!" negates only where something follows it: [!a] is any character but a, while
            // [!] is a set that holds the "!" itself.
            if (j < close && pattern.at(j) == QLatin1Char('!') && close > j + 1) {
                set.negate = true;
                ++j;
            }
            for (; j < close; ++j) {
                const QChar from = fold(pattern.at(j));
                // A hyphen makes a range only between two characters. [a-c] is one range; in [a-]
                // and [-a] the hyphen stands for itself.
                if (j + 2 < close && pattern.at(j + 1) == QLatin1Char('-')) {
                    set.ranges.push_back({from, fold(pattern.at(j + 2))});
                    j += 2;
                } else {
                    set.ranges.push_back({from, from});
                }
            }
            if (set.ranges.empty() && !set.negate) // "[]" matches the empty string: nothing to add
                ;
            else
                elements.push_back(std::move(set));
            i = close;
        } else {
            elements.push_back({LikeElement::Literal, fold(c)});
        }
    }
    return elements;
}

// Tests one character against one element. Any is not decided here, since it may take no character
// or many; matchCompiled handles it before it asks.
bool matchesOne(const LikeElement& e, QChar c)
{
    switch (e.kind) {
    case LikeElement::One:
        return true;
    case LikeElement::Digit:
        // Takes the decimal digits of any script, not just 0 to 9.
        return c.isDigit();
    case LikeElement::Literal:
        return fold(c) == e.ch;
    case LikeElement::Set: {
        const QChar f = fold(c);
        bool inSet = false;
        for (const auto& [from, to] : e.ranges)
            if (f >= from && f <= to) {
                inSet = true;
                break;
            }
        return inSet != e.negate;
    }
    case LikeElement::Any:
        break;
    }
    return false;
}

// The pattern has to cover the whole text. Only the last star is remembered: when the match fails
// after it, the star takes one character more and the rest is tried again. For a*bc and abxbc the
// star first takes nothing, fails at x, then takes b and bx, after which bc fits. Going back to an
// earlier star could find nothing new, so no recursion is needed.
bool matchCompiled(const std::vector<LikeElement>& p, const QString& text)
{
    size_t pi = 0;
    qsizetype ti = 0;
    size_t starP = SIZE_MAX;
    qsizetype starT = 0;
    while (ti < text.size()) {
        if (pi < p.size() && p[pi].kind == LikeElement::Any) {
            starP = pi++;
            starT = ti;
        } else if (pi < p.size() && matchesOne(p[pi], text.at(ti))) {
            ++pi;
            ++ti;
        } else if (starP != SIZE_MAX) {
            // `starT` is where the text after the star's share begins; moving it on by one gives
            // that character to the star.
            pi = starP + 1;
            ti = ++starT;
        } else {
            return false;
        }
    }
    // Stars left over when the text has ended match nothing. Anything else left over makes the
    // match fail, so an empty pattern fits only an empty text.
    while (pi < p.size() && p[pi].kind == LikeElement::Any)
        ++pi;
    return pi == p.size();
}

} // namespace

bool jetLike(const QString& text, const QString& pattern)
{
    // Compiles the pattern on each call; for many texts against one pattern the functions below
    // avoid that.
    return matchCompiled(compileLike(pattern), text);
}

namespace detail {
// Shared with the SQL function, which caches the compiled pattern.
struct CompiledLike {
    // Gives the compiled pattern a type that other code can hold by pointer while its elements
    // stay private here.
    std::vector<LikeElement> elements;
};
// The caller owns the result and has to give it back to freeLikePattern.
CompiledLike* compileLikePattern(const QString& pattern) { return new CompiledLike{compileLike(pattern)}; }
// Takes a void pointer so that it fits a C library's destructor callback; it must get only what
// compileLikePattern returned.
void freeLikePattern(void* p) { delete static_cast<CompiledLike*>(p); }
bool matchLikePattern(const CompiledLike* p, const QString& text) { return matchCompiled(p->elements, text); }
} // namespace detail

// ---------------------------------------------------------------- numbers

double jetVal(const QString& text)
{
    // Blanks are dropped everywhere, not only at the ends, so "1 2 3" reads as 123.
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            s += c;
    if (s.size() >= 2 && s.at(0) == QLatin1Char('&')) {
        const QChar kind = s.at(1).toUpper();
        // With any other letter after the & the base is 0, and the decimal reading below finds no
        // digit and gives 0.
        const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (base != 0) {
            quint64 value = 0;
            qsizetype i = 2;
            for (; i < s.size(); ++i) {
                bool ok = false;
                const int digit = QStringView(s).mid(i, 1).toInt(&ok, base);
                // The first character that is no digit of the base ends the number; what was read
                // before it counts.
                if (!ok)
                    break;
                value = value * static_cast<quint64>(base) + static_cast<quint64>(digit);
                // Stopping as soon as the value passes 32 bits keeps the 64-bit sum from
                // overflowing, however many digits follow.
                if (value > 0xFFFFFFFFull)
                    break;
            }
            // A value that fits 16 bits is read as a signed 16-bit number, a larger one as a
            // signed 32-bit one: &HFFFF is -1, &H10000 is 65536 and &HFFFFFFFF is -1 again.
            if (value <= 0xFFFF)
                return static_cast<double>(static_cast<qint16>(static_cast<quint16>(value)));
            return static_cast<double>(static_cast<qint32>(static_cast<quint32>(value)));
        }
    }
    qsizetype i = 0;
    QString number;
    if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-')))
        number += s.at(i++);
    bool digits = false;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        number += s.at(i++);
        digits = true;
    }
    if (i < s.size() && s.at(i) == QLatin1Char('.')) {
        number += s.at(i++);
        while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
            number += s.at(i++);
            digits = true;
        }
    }
    // A sign or a point alone is no number, nor is a text that starts with a letter; all of them
    // give 0 and no error.
    if (!digits)
        return 0.0;
    if (i < s.size() && (s.at(i).toUpper() == QLatin1Char('E') || s.at(i).toUpper() == QLatin1Char('D'))) {
        QString exponent = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
            exponent += s.at(j++);
        bool expDigits = false;
        while (j < s.size() && s.at(j).isDigit() && s.at(j).unicode() < 128) {
            exponent += s.at(j++);
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }
    // A point with no digits after it is dropped, so "12." is read as 12.
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    return number.toDouble();
}

std::optional<double> jetCDbl(const QString& text, const QLocale& locale)
{
    // Unlike jetVal, which takes the number a text begins with, this wants the whole text to be
    // one and otherwise gives nothing.
    QString s = text.trimmed();
    if (s.isEmpty())
        return std::nullopt;
    if (s.startsWith(QLatin1Char('&')))
        return jetVal(s);
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Group signs go before the decimal sign is changed: in de_DE 1.234,5 becomes 1234,5 and then
    // 1234.5. The other way round, the new point would be removed as a group sign. They are
    // removed wherever they stand, with no check of their spacing.
    if (!group.isEmpty() && group != decimal)
        s.remove(group);
    if (decimal != QLatin1String("."))
        s.replace(decimal, QLatin1String("."));
    static const QRegularExpression numberForm(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?$"));
    if (!numberForm.match(s).hasMatch())
        return std::nullopt;
    s.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    bool ok = false;
    const double value = s.toDouble(&ok);
    // A number of the right form can still be too large for a double, as 1e999 is.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString jetNumberTextInvariant(double value, bool single)
{
    // Covers negative zero too, which the formatting would write as "-0".
    if (value == 0.0)
        return QStringLiteral("0");
    char buffer[64];
    // Seven digits for a single and fifteen for a double hide the noise of binary fractions: 0.1 +
    // 0.2 gives 0.3. G drops trailing zeros and turns to an exponent from 1E+15 on for a double.
    if (single)
        std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(static_cast<float>(value)));
    else
        std::snprintf(buffer, sizeof buffer, "%.15G", value);
    return QString::fromLatin1(buffer);
}

QString jetTextInvariant(const QVariant& value)
{
    // Truth values come out as the numbers -1 and 0 here, whereas jetCStr writes them as words.
    switch (value.typeId()) {
    case QMetaType::Double:
        return jetNumberTextInvariant(value.toDouble());
    case QMetaType::Float:
        return jetNumberTextInvariant(value.toDouble(), true);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("-1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

QString jetNumberText(double value, const QLocale& locale, bool single)
{
    QString text = jetNumberTextInvariant(value, single);
    const QString decimal = locale.decimalPoint();
    // The text holds one point at most and no group signs, so replacing every point changes only
    // the decimal sign.
    if (decimal != QLatin1String("."))
        text.replace(QLatin1Char('.'), decimal);
    return text;
}

QString jetCStr(const QVariant& value, const QLocale& locale)
{
    // A null value gives an empty text, not an error.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Float:
        return jetNumberText(value.toDouble(), locale, true);
    case QMetaType::Double:
        return jetNumberText(value.toDouble(), locale);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // At midnight exactly only the date is written, so a value that does have the time
        // 00:00:00 shows none.
        return dt.time() == QTime(0, 0) ? locale.toString(dt.date(), QLocale::ShortFormat)
                                        : locale.toString(dt, QLocale::ShortFormat);
    }
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------- names

bool isPlainIdentifier(const QString& name)
{
    // Letters and digits of any script pass, so Größe is plain. An empty name, or one that begins
    // with a digit, is not.
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

QString quoteSqlIdentifier(const QString& name)
{
    QString quoted = name;
    // A quote inside the name is doubled, so it cannot end the identifier early: a"b becomes
    // "a""b".
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

namespace {
bool bracketsHold(const QString& name)
{
    // Neither bracket may be in the name, as a name in brackets has no way here to escape one;
    // control characters are refused too.
    return !name.isEmpty() && !name.contains(QLatin1Char(']')) && !name.contains(QLatin1Char('['))
        && std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; });
}
} // namespace

QString bracketIdentifier(const QString& name)
{
    // For callers that need a bracketed name in any case: one that cannot be written so is an
    // error here, where jetName returns nothing instead.
    if (!bracketsHold(name))
        raiseStandard(err::InvalidArgument, source::Database);
    return QLatin1Char('[') + name + QLatin1Char(']');
}

std::optional<QString> jetName(const QString& name)
{
    // A plain name is returned without brackets, any other that brackets can hold with them.
    if (isPlainIdentifier(name))
        return name;
    if (!bracketsHold(name))
        return std::nullopt;
    return QLatin1Char('[') + name + QLatin1Char(']');
}

QString jetStringLiteral(const QString& text)
{
    QString quoted = text;
    // Doubling the single quote is all the escaping such a literal needs, since SQLite gives a
    // backslash no meaning: O'Brien becomes 'O''Brien'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace vty::dao
