#include "datecomparisons.h"

#include "daoerror.h"
#include "jetdate.h"
#include "jetdialect.h"
#include "sqltokens.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace vty::dao::detail {

namespace {

// =, ==, <>, !=, <, >, <=, >= (the tokenizer makes no other sign of these).
bool isComparison(const SqlToken& t)
{
    if (t.kind != SqlToken::Punct || t.text.isEmpty())
        return false;
    const char16_t c = t.text.front().unicode();
    return c == u'=' || c == u'<' || c == u'>' || (c == u'!' && t.text.size() == 2);
}

bool isName(const SqlToken& t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Quoted; }

// A sign of one character, told without a text compared.
bool isChar(const SqlToken& t, char16_t c) { return t.kind == SqlToken::Punct && t.text.size() == 1 && t.text.front() == c; }

bool isWordIn(const SqlToken& t, const QSet<QString>& words) { return t.kind == SqlToken::Word && words.contains(t.name.toLower()); }

// What may stand right before an operand of a comparison: the operand then
// is all of its side (nothing binds tighter to it from there).
bool opensOperand(const SqlToken* t)
{
    static const QSet<QString> words = {QStringLiteral("where"), QStringLiteral("and"),    QStringLiteral("or"),
                                        QStringLiteral("not"),   QStringLiteral("on"),     QStringLiteral("having"),
                                        QStringLiteral("when"),  QStringLiteral("then"),   QStringLiteral("else"),
                                        QStringLiteral("select"), QStringLiteral("distinct"), QStringLiteral("by")};
    return !t || isChar(*t, u'(') || isChar(*t, u',') || isChar(*t, u';') || isWordIn(*t, words);
}

// What may stand right after an operand of a comparison.
bool closesOperand(const SqlToken* t)
{
    static const QSet<QString> words = {
        QStringLiteral("and"),   QStringLiteral("or"),    QStringLiteral("then"),      QStringLiteral("else"),   QStringLiteral("end"),
        QStringLiteral("when"),  QStringLiteral("order"), QStringLiteral("group"),     QStringLiteral("having"), QStringLiteral("limit"),
        QStringLiteral("union"), QStringLiteral("except"), QStringLiteral("intersect"), QStringLiteral("from"),  QStringLiteral("as"),
        QStringLiteral("where"), QStringLiteral("inner"), QStringLiteral("left"),      QStringLiteral("right"),  QStringLiteral("join"),
        QStringLiteral("cross"), QStringLiteral("natural"), QStringLiteral("full"),    QStringLiteral("window"), QStringLiteral("returning"),
    };
    return !t || isChar(*t, u')') || isChar(*t, u',') || isChar(*t, u';') || isWordIn(*t, words);
}

// The functions that give back their argument's value (Nz its first's
// where it is not Null): a field in one compares as the field.
bool givesBackItsArgument(const SqlToken& t)
{
    static const QSet<QString> words = {QStringLiteral("max"), QStringLiteral("min"), QStringLiteral("nz")};
    return isWordIn(t, words);
}

// A field's name as written: [database .] [table .] name.
struct Field {
    size_t first = 0;
    size_t last = 0;
    QString name;
};

// One side of a comparison, as positions in the list of significant tokens:
// a literal, or what gives back a field's value.
struct Operand {
    size_t first = 0;
    size_t last = 0;
    std::optional<Field> field; // none: a literal
};

// A comparison of a field with literals: `f < 5` (or `5 > f`), `f [NOT]
// BETWEEN 1 AND 5`, `f [NOT] IN (1, 2)`.
struct Comparison {
    enum class Form { Sign, Between, In };
    Form form = Form::Sign;
    size_t first = 0; // the comparison's tokens, all of them
    size_t last = 0;
    Operand field;
    std::vector<Operand> literals;
    QString sign;              // Sign's
    bool literalFirst = false; // Sign's: the literal stands left of the sign
    bool negated = false;      // NOT BETWEEN, NOT IN
};

// A literal assigned to a field: in UPDATE's SET list (the field named), or
// in a row of INSERT's VALUES (its place in the row, and the field's name
// where the statement lists them).
struct Assignment {
    size_t first = 0; // the literal
    size_t last = 0;
    QString column;     // lower-case; empty: the one at `place` in the table's order
    size_t place = 0;
    size_t rowSize = 0; // 0: by SET
};

// What the significant tokens of a statement compare with literals and
// assign of them, read where each stands; nothing of which table a name
// belongs to.
class StatementReading {
public:
    explicit StatementReading(const std::vector<const SqlToken*>& significant) : m_s(significant), m_match(significant.size(), 0)
    {
        std::vector<size_t> open;
        for (size_t i = 0; i < m_s.size(); ++i) {
            if (isChar(*m_s[i], u'(')) {
                open.push_back(i);
            } else if (isChar(*m_s[i], u')')) {
                if (open.empty())
                    return;
                m_match[open.back()] = i;
                m_match[i] = open.back();
                open.pop_back();
            }
        }
        if (!open.empty())
            return;
        m_balanced = true;
        read();
    }

    // false: a parenthesis without its other; nothing was read.
    bool balanced() const { return m_balanced; }
    const std::vector<Comparison>& comparisons() const { return m_comparisons; }
    const std::vector<Assignment>& assignments() const { return m_assignments; }

private:
    const SqlToken* at(size_t i) const { return i < m_s.size() ? m_s[i] : nullptr; }
    bool punctAt(size_t i, char16_t c) const { return at(i) && isChar(*m_s[i], c); }
    bool afterDot(size_t i) const { return i > 0 && isChar(*m_s[i - 1], u'.'); }

    void read()
    {
        if (at(0) && (m_s[0]->isWord("insert") || m_s[0]->isWord("replace")))
            readValues();
        int depth = 0;
        int assigningAt = -1; // the depth of a SET list, where "=" assigns; -1: none
        for (size_t i = 0; i < m_s.size(); ++i) {
            const SqlToken& t = *m_s[i];
            if (isChar(t, u'(')) {
                ++depth;
            } else if (isChar(t, u')')) {
                if (depth == assigningAt)
                    assigningAt = -1;
                --depth;
            } else if (t.isWord("set") && !afterDot(i)) {
                assigningAt = depth;
                readSetList(i + 1);
            } else if (depth == assigningAt && !afterDot(i) && (t.isWord("where") || t.isWord("from") || t.isWord("returning"))) {
                assigningAt = -1;
            } else if (depth == assigningAt) {
                continue;
            } else if (isComparison(t)) {
                const auto left = i > 0 ? endingAt(i - 1) : std::nullopt;
                const auto right = startingAt(i + 1);
                if (left && right && left->field.has_value() != right->field.has_value()) {
                    Comparison c;
                    c.field = left->field ? *left : *right;
                    c.literals = {left->field ? *right : *left};
                    c.sign = t.text;
                    c.literalFirst = !left->field;
                    c.first = left->first;
                    c.last = right->last;
                    m_comparisons.push_back(c);
                }
            } else if (!afterDot(i) && t.isWord("between")) {
                if (auto c = betweenAt(i))
                    m_comparisons.push_back(*c);
            } else if (!afterDot(i) && t.isWord("in")) {
                if (auto c = inAt(i))
                    m_comparisons.push_back(*c);
            }
        }
    }

    // ------------------------------------------------------- operands

    // A literal that begins at position `first`: a number (with its sign),
    // or a text with the collation the translation gives it; where it ends.
    // What an UPDATE or INSERT assigns is kept as a date only so.
    std::optional<size_t> literalStartingAt(size_t first) const
    {
        if (first >= m_s.size())
            return std::nullopt;
        size_t at = first;
        if ((isChar(*m_s[at], u'-') || isChar(*m_s[at], u'+')) && at + 1 < m_s.size())
            ++at;
        if (m_s[at]->kind == SqlToken::Number)
            return at;
        if (at != first || m_s[at]->kind != SqlToken::String)
            return std::nullopt;
        if (at + 2 < m_s.size() && m_s[at + 1]->isWord("collate") && m_s[at + 2]->isWord("nocase"))
            return at + 2;
        return at;
    }

    // ---------------------------------------------------------- values

    // A value a field is compared with: the same number, text or date for
    // every row. A literal, or numbers, Date(), Now() and the translator's
    // date sums (vty_dateadd, vty_datesubtract) in parentheses, summed,
    // subtracted, multiplied and divided; a text stands alone (SQLite would
    // read its leading number in a sum).
    struct ValuePart {
        size_t next = 0; // the position after it
        bool text = false;
    };

    static bool isArithmetic(const SqlToken& t) { return isChar(t, u'+') || isChar(t, u'-') || isChar(t, u'*') || isChar(t, u'/'); }

    bool callsAValue(size_t i) const
    {
        const SqlToken& t = *m_s[i];
        return (t.isWord("date") || t.isWord("now") || t.isWord("vty_dateadd") || t.isWord("vty_datesubtract")) && !afterDot(i)
            && punctAt(i + 1, u'(');
    }

    // Whether the tokens from `first` to before `end` are one value.
    bool isValue(size_t first, size_t end) const
    {
        const auto parsed = valueFrom(first, end);
        return parsed && parsed->next == end;
    }

    // Factors joined by signs, from `i` on, before `end`.
    std::optional<ValuePart> valueFrom(size_t i, size_t end) const
    {
        auto part = factorAt(i, end);
        while (part && part->next < end && isArithmetic(*m_s[part->next])) {
            const auto next = factorAt(part->next + 1, end);
            if (!next || part->text || next->text)
                return std::nullopt;
            part = ValuePart{next->next, false};
        }
        return part;
    }

    std::optional<ValuePart> factorAt(size_t i, size_t end) const
    {
        if (i >= end)
            return std::nullopt;
        const SqlToken& t = *m_s[i];
        if (isChar(t, u'-') || isChar(t, u'+')) {
            const auto signed_ = factorAt(i + 1, end);
            if (!signed_ || signed_->text)
                return std::nullopt;
            return signed_;
        }
        if (t.kind == SqlToken::Number)
            return ValuePart{i + 1, false};
        if (t.kind == SqlToken::String) {
            if (i + 2 < end && m_s[i + 1]->isWord("collate") && m_s[i + 2]->isWord("nocase"))
                return ValuePart{i + 3, true};
            return ValuePart{i + 1, true};
        }
        if (isChar(t, u'(')) {
            const size_t close = m_match[i];
            const auto inner = close < end ? valueFrom(i + 1, close) : std::nullopt;
            if (!inner || inner->next != close)
                return std::nullopt;
            return ValuePart{close + 1, inner->text};
        }
        if (callsAValue(i)) {
            const size_t close = m_match[i + 1];
            if (close >= end)
                return std::nullopt;
            if (close > i + 2)
                for (const auto& [first, itemEnd] : itemsIn(i + 1))
                    if (!isValue(first, itemEnd))
                        return std::nullopt;
            return ValuePart{close + 1, false};
        }
        return std::nullopt;
    }

    // Whether position `i` may stand in a value (a parenthesis skipped whole).
    bool mayStandInAValue(size_t i) const
    {
        const SqlToken& t = *m_s[i];
        return t.kind == SqlToken::Number || t.kind == SqlToken::String || isArithmetic(t) || t.isWord("collate") || t.isWord("nocase");
    }

    // The value that begins at position `first`, as far as it reaches;
    // where it ends.
    std::optional<size_t> valueStartingAt(size_t first) const
    {
        size_t end = first;
        while (end < m_s.size()) {
            if (isChar(*m_s[end], u'('))
                end = m_match[end] + 1;
            else if (callsAValue(end))
                end = m_match[end + 1] + 1;
            else if (mayStandInAValue(end))
                ++end;
            else
                break;
        }
        if (end == first || !isValue(first, end))
            return std::nullopt;
        return end - 1;
    }

    // The value that ends at position `last`, from as far back as it
    // reaches; where it begins.
    std::optional<size_t> valueEndingAt(size_t last) const
    {
        size_t first = last + 1;
        while (first > 0) {
            const size_t before = first - 1;
            if (isChar(*m_s[before], u')')) {
                const size_t open = m_match[before];
                first = open >= 1 && callsAValue(open - 1) ? open - 1 : open;
            } else if (mayStandInAValue(before)) {
                first = before;
            } else {
                break;
            }
        }
        if (first > last || !isValue(first, last + 1))
            return std::nullopt;
        return first;
    }

    // A field's name from `first` to `last`: one to three names joined by ".".
    std::optional<Field> fieldAt(size_t first, size_t last) const
    {
        if (last < first || (last - first) % 2 != 0 || last - first > 4)
            return std::nullopt;
        for (size_t i = first; i <= last; i += 2)
            if (!isName(*m_s[i]) || (i > first && !isChar(*m_s[i - 1], u'.')))
                return std::nullopt;
        return Field{first, last, m_s[last]->name};
    }

    // The field whose value `first` to `last` gives back: the field itself,
    // in parentheses, in Max or Min of it alone, or first in Nz.
    std::optional<Field> valueOf(size_t first, size_t last) const
    {
        if (last < first)
            return std::nullopt;
        if (isChar(*m_s[first], u'(') && m_match[first] == last)
            return valueOf(first + 1, last - 1);
        if (last >= first + 2 && givesBackItsArgument(*m_s[first]) && isChar(*m_s[first + 1], u'(') && m_match[first + 1] == last) {
            size_t end = last - 1;
            if (m_s[first]->isWord("nz")) {
                for (size_t i = first + 2; i < last; ++i) {
                    if (isChar(*m_s[i], u'(')) {
                        i = m_match[i];
                    } else if (isChar(*m_s[i], u',')) {
                        end = i - 1;
                        break;
                    }
                }
            }
            return valueOf(first + 2, end);
        }
        return fieldAt(first, last);
    }

    std::optional<Operand> operand(size_t first, size_t last, bool literal) const
    {
        Operand o{first, last, std::nullopt};
        if (!literal) {
            o.field = valueOf(first, last);
            if (!o.field)
                return std::nullopt;
        }
        return o;
    }

    // The side that ends at position `last`, all of its side.
    std::optional<Operand> endingAt(size_t last) const
    {
        std::optional<Operand> o;
        if (const auto value = valueEndingAt(last)) {
            o = operand(*value, last, true);
        } else if (isChar(*m_s[last], u')')) {
            size_t open = m_match[last];
            if (open >= 1 && givesBackItsArgument(*m_s[open - 1]) && !afterDot(open - 1))
                --open;
            o = operand(open, last, false);
        } else if (isName(*m_s[last])) {
            size_t name = last;
            while (name >= 2 && isChar(*m_s[name - 1], u'.') && isName(*m_s[name - 2]) && last - name < 4)
                name -= 2;
            o = operand(name, last, false);
        }
        if (!o || !opensOperand(o->first > 0 ? m_s[o->first - 1] : nullptr))
            return std::nullopt;
        return o;
    }

    // The side that begins at position `first`, all of its side.
    std::optional<Operand> startingAt(size_t first) const
    {
        if (first >= m_s.size())
            return std::nullopt;
        std::optional<Operand> o;
        if (const auto value = valueStartingAt(first)) {
            o = operand(first, *value, true);
        } else if (isChar(*m_s[first], u'(')) {
            o = operand(first, m_match[first], false);
        } else if (givesBackItsArgument(*m_s[first]) && punctAt(first + 1, u'(')) {
            o = operand(first, m_match[first + 1], false);
        } else if (isName(*m_s[first])) {
            size_t last = first;
            while (last + 2 < m_s.size() && isChar(*m_s[last + 1], u'.') && isName(*m_s[last + 2]) && last - first < 4)
                last += 2;
            o = operand(first, last, false);
        }
        if (!o || !closesOperand(at(o->last + 1)))
            return std::nullopt;
        return o;
    }

    // ---------------------------------------------------- comparisons

    // The field that ends just before a BETWEEN or IN at `keyword` (and its
    // NOT); whether a NOT stands there.
    std::optional<std::pair<Operand, bool>> fieldBeforeKeyword(size_t keyword) const
    {
        const bool negated = keyword >= 1 && m_s[keyword - 1]->isWord("not");
        const size_t before = negated ? 1 : 0;
        if (keyword < before + 1)
            return std::nullopt;
        const auto field = endingAt(keyword - before - 1);
        if (!field || !field->field)
            return std::nullopt;
        return std::pair{*field, negated};
    }

    std::optional<Comparison> betweenAt(size_t keyword) const
    {
        const auto field = fieldBeforeKeyword(keyword);
        if (!field)
            return std::nullopt;
        const auto lowEnd = valueStartingAt(keyword + 1);
        if (!lowEnd || !at(*lowEnd + 1) || !at(*lowEnd + 1)->isWord("and"))
            return std::nullopt;
        const auto highEnd = valueStartingAt(*lowEnd + 2);
        if (!highEnd || !closesOperand(at(*highEnd + 1)))
            return std::nullopt;
        Comparison c;
        c.form = Comparison::Form::Between;
        c.field = field->first;
        c.negated = field->second;
        c.literals = {*operand(keyword + 1, *lowEnd, true), *operand(*lowEnd + 2, *highEnd, true)};
        c.first = c.field.first;
        c.last = *highEnd;
        return c;
    }

    // A list of literals, Null among them (which matches nothing).
    std::optional<Comparison> inAt(size_t keyword) const
    {
        const auto field = fieldBeforeKeyword(keyword);
        if (!field || !punctAt(keyword + 1, u'('))
            return std::nullopt;
        Comparison c;
        c.form = Comparison::Form::In;
        c.field = field->first;
        c.negated = field->second;
        for (const auto& [first, end] : itemsIn(keyword + 1)) {
            if (!(end == first + 1 && m_s[first]->isWord("null")) && !isValue(first, end))
                return std::nullopt;
            c.literals.push_back(*operand(first, end - 1, true));
        }
        c.first = c.field.first;
        c.last = m_match[keyword + 1];
        if (!closesOperand(at(c.last + 1)))
            return std::nullopt;
        return c;
    }

    // The items in the parentheses that open at `open`, parted by the
    // commas outside inner ones: each its first token and the one after it.
    std::vector<std::pair<size_t, size_t>> itemsIn(size_t open) const
    {
        std::vector<std::pair<size_t, size_t>> items;
        size_t item = open + 1;
        for (size_t k = open + 1; k <= m_match[open]; ++k) {
            if (k < m_match[open] && isChar(*m_s[k], u'(')) {
                k = m_match[k];
            } else if (k == m_match[open] || isChar(*m_s[k], u',')) {
                items.emplace_back(item, k);
                item = k + 1;
            }
        }
        return items;
    }

    // ------------------------------------------------------- scopes

public:
    // The FROM clauses in which a name at position `at` may be resolved,
    // the nearest SELECT's first, then those around it: each its first
    // token and the one after it.
    std::vector<std::pair<size_t, size_t>> fromClausesAround(size_t at) const
    {
        std::vector<std::pair<size_t, size_t>> clauses;
        bool levelRead = false; // a SELECT before it in its parentheses was read: the others there are beside it
        for (size_t i = at; i-- > 0;) {
            if (isChar(*m_s[i], u')')) {
                i = m_match[i];
            } else if (isChar(*m_s[i], u'(')) {
                levelRead = false;
            } else if (!levelRead && m_s[i]->isWord("select") && !afterDot(i)) {
                levelRead = true;
                if (const auto clause = fromClauseOf(i))
                    clauses.push_back(*clause);
            }
        }
        return clauses;
    }

private:
    // The FROM clause of the SELECT at `select`, to its WHERE, GROUP BY,
    // HAVING, ORDER BY, LIMIT, WINDOW, the next SELECT of a compound, or
    // the end of its parentheses.
    std::optional<std::pair<size_t, size_t>> fromClauseOf(size_t select) const
    {
        static const QSet<QString> ends = {QStringLiteral("where"), QStringLiteral("group"),     QStringLiteral("having"),
                                           QStringLiteral("order"), QStringLiteral("limit"),     QStringLiteral("window"),
                                           QStringLiteral("union"), QStringLiteral("intersect"), QStringLiteral("except")};
        std::optional<size_t> from;
        size_t i = select + 1;
        for (; i < m_s.size(); ++i) {
            const SqlToken& t = *m_s[i];
            if (isChar(t, u'(')) {
                i = m_match[i];
            } else if (isChar(t, u')') || isChar(t, u';') || (isWordIn(t, ends) && !afterDot(i))) {
                break;
            } else if (!from && t.isWord("from") && !afterDot(i)) {
                from = i;
            }
        }
        if (!from)
            return std::nullopt;
        return std::pair{*from, i};
    }

    // ---------------------------------------------------- assignments

    // The items of the SET list from `i` on, to the WHERE, FROM or
    // RETURNING after it, or the end of its parentheses: those that assign
    // a literal.
    void readSetList(size_t i)
    {
        for (size_t item = i;; ++i) {
            const SqlToken* t = at(i);
            if (t && isChar(*t, u'(')) {
                i = m_match[i];
                continue;
            }
            const bool ends = !t || isChar(*t, u')') || isChar(*t, u';') || ((t->isWord("where") || t->isWord("from") || t->isWord("returning")) && !afterDot(i));
            if ((ends || isChar(*t, u',')) && i >= item + 3 && isName(*m_s[item]) && isChar(*m_s[item + 1], u'=') && literalStartingAt(item + 2) == i - 1)
                m_assignments.push_back({item + 2, i - 1, m_s[item]->name.toLower(), 0, 0});
            if (ends)
                return;
            if (isChar(*t, u','))
                item = i + 1;
        }
    }

    // The literals in the rows of an INSERT's VALUES that follows its table
    // (and the list of its fields) at once.
    void readValues()
    {
        size_t i = 0;
        while (at(i) && !m_s[i]->isWord("values") && !m_s[i]->isWord("select"))
            i = isChar(*m_s[i], u'(') ? m_match[i] + 1 : i + 1;
        if (!at(i) || !m_s[i]->isWord("values"))
            return;
        std::vector<QString> listed;
        if (punctAt(i - 1, u')')) {
            for (const auto& [first, end] : itemsIn(m_match[i - 1])) {
                if (end != first + 1 || !isName(*m_s[first]))
                    return;
                listed.push_back(m_s[first]->name.toLower());
            }
        }
        for (++i; punctAt(i, u'('); i = m_match[i] + 2) {
            const auto items = itemsIn(i);
            if (!listed.empty() && listed.size() != items.size())
                return;
            for (size_t place = 0; place < items.size(); ++place)
                if (literalStartingAt(items[place].first) == items[place].second - 1)
                    m_assignments.push_back({items[place].first, items[place].second - 1, listed.empty() ? QString() : listed[place], place, items.size()});
            if (!punctAt(m_match[i] + 1, u','))
                return;
        }
    }

    const std::vector<const SqlToken*>& m_s;
    std::vector<size_t> m_match; // of each parenthesis, its other
    bool m_balanced = false;
    std::vector<Comparison> m_comparisons;
    std::vector<Assignment> m_assignments;
};

// ------------------------------------------------------ what SQLite tells

constexpr const char* kMark = "vty_mark";
constexpr const char* kMarkBits[] = {"vty_mark0", "vty_mark1"};

// A column as SQLite resolved a name to it.
struct ResolvedColumn {
    QString schema;
    QString table;
    QString column;
    friend bool operator==(const ResolvedColumn&, const ResolvedColumn&) = default;
};

// What SQLite told while it prepared the statement with its names marked:
// for each mark the one column of a table or view it read there, and the
// table an INSERT or UPDATE writes.
struct Resolution {
    std::vector<std::optional<ResolvedColumn>> marks;
    std::optional<ResolvedColumn> target; // its column unused
};

// Reads SQLite's authorizer calls while a marked statement is prepared. A
// mark `vty_mark(name, vty_mark1(), vty_mark0())` comes as the call of
// vty_mark, the reads of the name's column (none for a column of a subquery
// or a WITH), then its number in bits; SQLite reads a table's or view's
// column only so.
class MarkReader {
public:
    explicit MarkReader(size_t marks) : m_seen(marks, false) { m_resolution.marks.resize(marks); }

    static int call(void* self, int action, const char* a, const char* b, const char* c, const char*)
    {
        return static_cast<MarkReader*>(self)->read(action, a, b, c);
    }

    Resolution take()
    {
        close();
        if (m_targetUncertain)
            m_resolution.target.reset();
        return std::move(m_resolution);
    }

private:
    struct Mark {
        int reads = 0;
        ResolvedColumn column;
        size_t number = 0;
        int bits = 0;
    };

    static QString text(const char* t) { return t ? QString::fromUtf8(t) : QString(); }

    int read(int action, const char* a, const char* b, const char* c)
    {
        switch (action) {
        case SQLITE_FUNCTION:
            if (!b) {
                close();
            } else if (std::strcmp(b, kMark) == 0) {
                close();
                m_open = Mark{};
            } else if (const bool one = std::strcmp(b, kMarkBits[1]) == 0; m_open && m_open->bits < 24 && (one || std::strcmp(b, kMarkBits[0]) == 0)) {
                m_open->number = m_open->number * 2 + (one ? 1 : 0);
                ++m_open->bits;
            } else {
                close();
            }
            return SQLITE_OK;
        case SQLITE_READ:
            if (m_open && m_open->bits == 0) {
                ++m_open->reads;
                m_open->column = {text(c), text(a), text(b)};
            } else {
                close();
            }
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
            close();
            if (m_resolution.target && !(m_resolution.target->schema == text(c) && m_resolution.target->table == text(a)))
                m_targetUncertain = true;
            m_resolution.target = ResolvedColumn{text(c), text(a), {}};
            return SQLITE_OK;
        case SQLITE_SELECT:
        case SQLITE_DELETE:
        case SQLITE_RECURSIVE:
            close();
            return SQLITE_OK;
        default:
            // Nothing else is prepared here: a setting a statement changes
            // while it is prepared (a PRAGMA) is its own statement's to make.
            return SQLITE_DENY;
        }
    }

    void close()
    {
        if (!m_open)
            return;
        const Mark mark = *m_open;
        m_open.reset();
        if (mark.bits == 0 || mark.number >= m_seen.size())
            return;
        auto& told = m_resolution.marks[mark.number];
        // A name SQLite resolves twice counts where both tell one column.
        if (!m_seen[mark.number])
            told = mark.reads == 1 ? std::optional(mark.column) : std::nullopt;
        else if (mark.reads != 1 || told != mark.column)
            told.reset();
        m_seen[mark.number] = true;
    }

    Resolution m_resolution;
    std::vector<bool> m_seen;
    std::optional<Mark> m_open;
    bool m_targetUncertain = false;
};

// What SQLite tells of the marks in `probe` and of the table it writes, as
// it prepares it (never runs it); nothing where it does not prepare.
Resolution resolveNames(sqlite3* db, const QString& probe, size_t marks)
{
    const QByteArray text = probe.toUtf8();
    MarkReader reader(marks);
    sqlite3_stmt* statement = nullptr;
    sqlite3_set_authorizer(db, &MarkReader::call, &reader);
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    sqlite3_finalize(statement);
    if (rc != SQLITE_OK)
        return Resolution{std::vector<std::optional<ResolvedColumn>>(marks), std::nullopt};
    return reader.take();
}

// What a probe of one result column is prepared with: it reads, nothing else.
int onlyReads(void*, int action, const char*, const char*, const char*, const char*)
{
    return action == SQLITE_SELECT || action == SQLITE_READ || action == SQLITE_FUNCTION || action == SQLITE_RECURSIVE ? SQLITE_OK : SQLITE_DENY;
}

// What SQLite tells of the one result column of `probe` (SELECT name FROM
// ...): the column of a table it reads, through subqueries and views;
// none where it is an expression. `missing` where SQLite finds no column
// of that name there (it may be one of a SELECT around it).
struct Origin {
    std::optional<ResolvedColumn> column;
    bool missing = false;
};

Origin originOf(sqlite3* db, const QString& probe, const QString& name)
{
    const QByteArray text = probe.toUtf8();
    sqlite3_stmt* raw = nullptr;
    sqlite3_set_authorizer(db, onlyReads, nullptr);
    const int rc = sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &raw, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    if (rc != SQLITE_OK || !raw)
        return {std::nullopt, QString::fromUtf8(sqlite3_errmsg(db)).compare(QStringLiteral("no such column: ") + name, Qt::CaseInsensitive) == 0};
    const char* table = sqlite3_column_table_name(raw, 0);
    const char* column = sqlite3_column_origin_name(raw, 0);
    const char* schema = sqlite3_column_database_name(raw, 0);
    if (sqlite3_column_count(raw) != 1 || !table || !column || !schema)
        return {};
    return {ResolvedColumn{QString::fromUtf8(schema), QString::fromUtf8(table), QString::fromUtf8(column)}, false};
}

QString markText(size_t number)
{
    QStringList bits;
    do {
        bits.prepend(QStringLiteral("%1()").arg(QLatin1String(kMarkBits[number % 2])));
        number /= 2;
    } while (number > 0);
    return bits.join(QStringLiteral(", "));
}

// ------------------------------------------------------------- helpers

// `name` in lower case; a name of ASCII letters, as most are, without
// QString::toLower's reading of each letter's case by its tables.
QString lowered(const QString& name)
{
    QString lower = name;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        if (c >= 0x80)
            return name.toLower();
        if (c >= u'A' && c <= u'Z')
            lower[i] = QChar(char16_t(c - u'A' + u'a'));
    }
    return lower;
}

// The objects the statement names (every name in it that is one), each
// asked for once.
class NamedObjects {
public:
    NamedObjects(const std::vector<const SqlToken*>& significant, const DateFieldLookup& lookup, const ObjectNameTest& namesAnObject)
        : m_s(significant), m_lookup(lookup), m_namesAnObject(namesAnObject)
    {
    }

    const std::optional<ObjectFields>& fieldsOf(const QString& name)
    {
        const QString key = lowered(name);
        auto it = m_asked.find(key);
        if (it == m_asked.end())
            it = m_asked.emplace(key, m_lookup(QString(), key)).first;
        return it->second;
    }

    // Whether any object the statement names has a Date/Time field
    // `field`; with no name, any Date/Time field.
    bool anyHasDate(const QString& field)
    {
        if (!m_allAsked) {
            // A name after a table's names no object; only the names of
            // objects are looked up, each once.
            for (size_t i = 0; i < m_s.size(); ++i)
                if (isName(*m_s[i]) && !(i >= 2 && isChar(*m_s[i - 1], u'.') && !isSchema(*m_s[i - 2])))
                    if (const QString name = lowered(m_s[i]->name); m_namesAnObject(name))
                        fieldsOf(name);
            m_allAsked = true;
        }
        for (const auto& [name, fields] : m_asked)
            if (fields && (field.isEmpty() ? !fields->dates.isEmpty() : fields->dates.contains(field)))
                return true;
        return false;
    }

private:
    static bool isSchema(const SqlToken& t) { return t.isWord("main") || t.isWord("temp"); }

    const std::vector<const SqlToken*>& m_s;
    const DateFieldLookup& m_lookup;
    const ObjectNameTest& m_namesAnObject;
    std::map<QString, std::optional<ObjectFields>> m_asked; // few: walked through quickly
    bool m_allAsked = false;
};

QString joined(const std::vector<SqlToken>& tokens, size_t from, size_t to)
{
    QString text;
    for (size_t i = from; i <= to; ++i)
        text += tokens[i].text;
    return text;
}

// The literal as the text a Date/Time field keeps, where it reads as a
// date: a number as a serial, a text as readDateText reads it.
std::optional<QString> keptDate(const std::vector<const SqlToken*>& s, const Assignment& a)
{
    std::optional<JetDateTime> date;
    if (s[a.first]->kind == SqlToken::String) {
        date = readDateText(s[a.first]->name).value;
    } else {
        QString number;
        for (size_t i = a.first; i <= a.last; ++i)
            number += s[i]->text;
        bool ok = false;
        const double serial = number.toDouble(&ok);
        if (ok)
            date = JetDateTime::fromSerial(serial);
    }
    if (!date || date->text().isEmpty())
        return std::nullopt;
    return jetStringLiteral(date->text());
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80; }

// A mark gives nothing: the statement it stands in is prepared only.
void markGivesNothing(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); }

} // namespace

int registerDateProbeMarkers(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(db, kMark, -1, flags, nullptr, markGivesNothing, nullptr, nullptr, nullptr);
    for (const char* bit : kMarkBits)
        if (rc == SQLITE_OK)
            rc = sqlite3_create_function_v2(db, bit, 0, flags, nullptr, markGivesNothing, nullptr, nullptr, nullptr);
    return rc;
}

bool mayCompareWithALiteral(const QString& sql)
{
    // One of these words, in any case; its length told first.
    const auto is = [](QStringView word, QLatin1String keyword) {
        return word.size() == keyword.size() && word.compare(keyword, Qt::CaseInsensitive) == 0;
    };
    bool sign = false;
    bool literal = false;
    bool first = true; // the statement's first word is still to come
    bool inserts = false; // it is an INSERT (or REPLACE), whose VALUES assign
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n && !(sign && literal); ++i) {
        const QChar c = sql.at(i);
        const char16_t u = c.unicode();
        if (u == u'\'' || u == u'"' || u == u'[' || u == u'`') {
            const char16_t close = u == u'[' ? u']' : u;
            literal = literal || u == u'\'';
            while (i + 1 < n && sql.at(i + 1).unicode() != close)
                ++i;
            ++i;
        } else if (u == u'=' || u == u'<' || u == u'>') {
            sign = true;
        } else if (c.isDigit() || (u == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            literal = true;
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i + 1 < n && isWordChar(sql.at(i + 1)))
                ++i;
            const QStringView word = QStringView(sql).mid(start, i - start + 1);
            if (first) {
                first = false;
                // A table's definition, a change of one or a setting: no
                // comparison of it is made as a date's. Nor of a WITH, which
                // Jet writes none of (the layer's own check of a stored
                // query with those it reads as its parts).
                if (is(word, QLatin1String("create")) || is(word, QLatin1String("alter")) || is(word, QLatin1String("pragma"))
                    || is(word, QLatin1String("with")))
                    return false;
                inserts = is(word, QLatin1String("insert")) || is(word, QLatin1String("replace"));
            }
            if (is(word, QLatin1String("in")) || is(word, QLatin1String("between")) || (inserts && is(word, QLatin1String("values"))))
                sign = true;
        }
    }
    return sign && literal;
}

QString compareDatesAsJet(sqlite3* db, const QString& sqliteSql, const DateFieldLookup& dateFieldsOf, const ObjectNameTest& namesAnObject)
{
    if (!mayCompareWithALiteral(sqliteSql))
        return sqliteSql;
    std::vector<SqlToken> tokens;
    try {
        tokens = tokenizeSql(sqliteSql, false);
    } catch (const DaoError&) {
        return sqliteSql; // the statement's own error comes where it is prepared
    }
    std::vector<const SqlToken*> significant;
    std::vector<size_t> position; // of each significant token among all
    for (size_t i = 0; i < tokens.size(); ++i)
        if (tokens[i].kind != SqlToken::Space) {
            significant.push_back(&tokens[i]);
            position.push_back(i);
        }
    const StatementReading reading(significant);
    if (!reading.balanced())
        return sqliteSql;

    // Only a name that some object the statement names has as a Date/Time
    // field may be one: the others are not marked, nor is SQLite asked.
    NamedObjects named(significant, dateFieldsOf, namesAnObject);
    std::vector<const Comparison*> compared;
    for (const Comparison& c : reading.comparisons())
        if (named.anyHasDate(c.field.field->name.toLower()))
            compared.push_back(&c);
    std::vector<const Assignment*> assigned;
    for (const Assignment& a : reading.assignments())
        if (named.anyHasDate(a.column))
            assigned.push_back(&a);
    if (compared.empty() && assigned.empty())
        return sqliteSql;

    // The statement with each compared field's name marked, as SQLite
    // prepares it.
    std::map<size_t, std::pair<size_t, QString>> marked; // first token -> (last token, text)
    for (size_t k = 0; k < compared.size(); ++k) {
        const Field& f = *compared[k]->field.field;
        marked[position[f.first]] = {position[f.last],
                                     QStringLiteral("%1(%2, %3)").arg(QLatin1String(kMark), joined(tokens, position[f.first], position[f.last]), markText(k))};
    }
    const auto rewritten = [&](const std::map<size_t, std::pair<size_t, QString>>& replaced) {
        QString out;
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (const auto it = replaced.find(i); it != replaced.end()) {
                out += it->second.second;
                i = it->second.first;
                continue;
            }
            out += tokens[i].text;
        }
        return out;
    };
    const Resolution resolved = resolveNames(db, rewritten(marked), compared.size());
    // Where SQLite names no table for a mark (a column of a subquery or of
    // a SELECT's result), the column a result column of that name reads in
    // the FROM clause it is resolved in: the nearest SELECT's, else those
    // around it.
    const auto originAround = [&](const Field& f) -> std::optional<ResolvedColumn> {
        QStringList names;
        for (size_t i = f.first; i <= f.last; i += 2)
            names << significant[i]->name;
        const QString selected = QStringLiteral("SELECT %1 ").arg(joined(tokens, position[f.first], position[f.last]));
        for (const auto& [from, end] : reading.fromClausesAround(f.first)) {
            const Origin origin = originOf(db, selected + joined(tokens, position[from], position[end - 1]), names.join(QLatin1Char('.')));
            if (!origin.missing)
                return origin.column;
        }
        return std::nullopt;
    };
    const auto dateColumn = [&](const ResolvedColumn& column) {
        const auto fields = dateFieldsOf(column.schema, column.table);
        return fields && fields->dates.contains(column.column.toLower());
    };

    std::map<size_t, std::pair<size_t, QString>> replaced; // first token -> (last token, text)
    const auto text = [&](const Operand& o) { return joined(tokens, position[o.first], position[o.last]); };
    const int arguments = std::max(2, sqlite3_limit(db, SQLITE_LIMIT_FUNCTION_ARG, -1));
    size_t taken = 0; // the tokens before this one are replaced already
    for (size_t k = 0; k < compared.size(); ++k) {
        const Comparison& c = *compared[k];
        const Field& f = *c.field.field;
        const size_t first = position[c.first];
        const size_t last = position[c.last];
        if (first < taken)
            continue;
        const auto& told = resolved.marks[k];
        const auto column = told && told->column.compare(f.name, Qt::CaseInsensitive) == 0 ? told : originAround(f);
        if (!column || !dateColumn(*column))
            continue;
        const QString field = text(c.field);
        QStringList literals;
        for (const Operand& l : c.literals)
            literals << text(l);
        QString byDate;
        QString asWritten;
        switch (c.form) {
        case Comparison::Form::Sign: {
            const QString serials = QStringLiteral("vty_datecompare(%1, %2)").arg(field, literals[0]);
            byDate = c.literalFirst ? QStringLiteral("0 %1 %2").arg(c.sign, serials) : QStringLiteral("%1 %2 0").arg(serials, c.sign);
            asWritten = joined(tokens, first, last);
            break;
        }
        case Comparison::Form::Between:
            byDate = QStringLiteral("vty_datebetween(%1, %2, %3)").arg(field, literals[0], literals[1]);
            asWritten = QStringLiteral("%1 BETWEEN %2 AND %3").arg(field, literals[0], literals[1]);
            break;
        case Comparison::Form::In: {
            // The literals' serials as one constant list, read once per
            // statement; a list longer than a function takes is given in
            // parts, each a list of its own.
            QStringList items = literals;
            do {
                QStringList parts;
                for (qsizetype from = 0; from < items.size(); from += arguments)
                    parts << QStringLiteral("vty_datelist(%1)").arg(items.mid(from, arguments).join(QStringLiteral(", ")));
                items = parts;
            } while (items.size() > 1);
            byDate = QStringLiteral("vty_datein(%1, %2)").arg(field, items.front());
            asWritten = QStringLiteral("%1 IN (%2)").arg(field, literals.join(QStringLiteral(", ")));
            break;
        }
        }
        const QString asJet = QStringLiteral("COALESCE(%1, %2)").arg(byDate, asWritten);
        replaced[first] = {last, c.negated ? QStringLiteral("(NOT %1)").arg(asJet) : asJet};
        taken = last + 1;
    }
    if (resolved.target) {
        const auto fields = dateFieldsOf(resolved.target->schema, resolved.target->table);
        for (const Assignment* a : assigned) {
            const QString column = !a->column.isEmpty() ? a->column
                : fields && fields->columns.size() == a->rowSize ? fields->columns[a->place] : QString();
            if (!fields || !fields->dates.contains(column))
                continue;
            if (const auto kept = keptDate(significant, *a))
                replaced[position[a->first]] = {position[a->last], *kept};
        }
    }
    if (replaced.empty())
        return sqliteSql;
    return rewritten(replaced);
}

} // namespace vty::dao::detail
