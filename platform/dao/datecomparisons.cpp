#include "datecomparisons.h"

#include "daoerror.h"
#include "sqltokens.h"

#include <map>
#include <vector>

namespace vty::dao::detail {

namespace {

bool isComparison(const SqlToken& t)
{
    static const QSet<QString> operators = {QStringLiteral("="),  QStringLiteral("=="), QStringLiteral("<>"), QStringLiteral("!="),
                                            QStringLiteral("<"),  QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
    return t.kind == SqlToken::Punct && operators.contains(t.text);
}

bool isName(const SqlToken& t) { return t.kind == SqlToken::Word || t.kind == SqlToken::Quoted; }

bool isWordIn(const SqlToken& t, const QSet<QString>& words) { return t.kind == SqlToken::Word && words.contains(t.name.toLower()); }

// What may stand right before an operand of a comparison: the operand then
// is all of its side (nothing binds tighter to it from there).
bool opensOperand(const SqlToken* t)
{
    static const QSet<QString> words = {QStringLiteral("where"), QStringLiteral("and"),    QStringLiteral("or"),
                                        QStringLiteral("not"),   QStringLiteral("on"),     QStringLiteral("having"),
                                        QStringLiteral("when"),  QStringLiteral("then"),   QStringLiteral("else"),
                                        QStringLiteral("select"), QStringLiteral("distinct"), QStringLiteral("by")};
    return !t || t->isPunct("(") || t->isPunct(",") || t->isPunct(";") || isWordIn(*t, words);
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
    return !t || t->isPunct(")") || t->isPunct(",") || t->isPunct(";") || isWordIn(*t, words);
}

// One side of a comparison, as positions in the list of significant tokens.
struct Operand {
    size_t first = 0;
    size_t last = 0;
    bool literal = false;
    QString qualifier; // a field's: the table, link, query or alias before its name
    QString name;      // a field's own name
    bool withSchema = false; // a field's: a database's name before its table's
};

class OperandFinder {
public:
    explicit OperandFinder(const std::vector<const SqlToken*>& significant) : m_s(significant) {}

    const SqlToken* at(size_t i) const { return i < m_s.size() ? m_s[i] : nullptr; }

    // The side that ends at position `last`, all of its side.
    std::optional<Operand> endingAt(size_t last) const
    {
        std::optional<Operand> operand;
        if (const auto first = literalEndingAt(last))
            operand = Operand{*first, last, true, {}, {}};
        else if (isName(*m_s[last])) {
            size_t start = last;
            while (start >= 2 && m_s[start - 1]->isPunct(".") && isName(*m_s[start - 2]) && last - start < 4)
                start -= 2;
            operand = field(start, last);
        }
        if (!operand || !opensOperand(operand->first > 0 ? m_s[operand->first - 1] : nullptr))
            return std::nullopt;
        return operand;
    }

    // The side that begins at position `first`, all of its side.
    std::optional<Operand> startingAt(size_t first) const
    {
        if (first >= m_s.size())
            return std::nullopt;
        std::optional<Operand> operand;
        if (const auto last = literalStartingAt(first))
            operand = Operand{first, *last, true, {}, {}};
        else if (isName(*m_s[first])) {
            size_t end = first;
            while (end + 2 < m_s.size() && m_s[end + 1]->isPunct(".") && isName(*m_s[end + 2]) && end - first < 4)
                end += 2;
            operand = field(first, end);
        }
        if (!operand || !closesOperand(at(operand->last + 1)))
            return std::nullopt;
        return operand;
    }

    // A literal that begins at position `first`; where it ends.
    std::optional<size_t> literalStartingAt(size_t first) const
    {
        if (first >= m_s.size())
            return std::nullopt;
        size_t at = first;
        if ((m_s[at]->isPunct("-") || m_s[at]->isPunct("+")) && at + 1 < m_s.size())
            ++at;
        if (m_s[at]->kind == SqlToken::Number)
            return at;
        if (at != first || m_s[at]->kind != SqlToken::String)
            return std::nullopt;
        if (at + 2 < m_s.size() && m_s[at + 1]->isWord("collate") && m_s[at + 2]->isWord("nocase"))
            return at + 2;
        return at;
    }

private:
    // A field: a name, perhaps after its table's (and that after its
    // database's) and a ".".
    Operand field(size_t first, size_t last) const
    {
        Operand f{first, last, false, {}, m_s[last]->name};
        if (last >= first + 2)
            f.qualifier = m_s[last - 2]->name;
        f.withSchema = last >= first + 4;
        return f;
    }

    // A literal: a number (with its sign), or a text with the collation
    // the translation gives it.
    std::optional<size_t> literalEndingAt(size_t last) const
    {
        if (m_s[last]->kind == SqlToken::Number) {
            if (last >= 1 && (m_s[last - 1]->isPunct("-") || m_s[last - 1]->isPunct("+"))
                && opensOperand(last >= 2 ? m_s[last - 2] : nullptr))
                return last - 1;
            return last;
        }
        if (m_s[last]->kind == SqlToken::String)
            return last;
        if (last >= 2 && m_s[last]->isWord("nocase") && m_s[last - 1]->isWord("collate") && m_s[last - 2]->kind == SqlToken::String)
            return last - 2;
        return std::nullopt;
    }

    const std::vector<const SqlToken*>& m_s;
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
    QString sign;            // Sign's
    bool literalFirst = false; // Sign's: the literal stands left of the sign
    bool negated = false;      // NOT BETWEEN, NOT IN
};

// The field that ends just before a BETWEEN or IN at `keyword` (and its
// NOT); whether a NOT stands there.
std::optional<std::pair<Operand, bool>> fieldBeforeKeyword(const OperandFinder& finder, const std::vector<const SqlToken*>& s, size_t keyword)
{
    const bool negated = keyword >= 1 && s[keyword - 1]->isWord("not");
    const size_t before = negated ? 1 : 0;
    if (keyword < before + 1)
        return std::nullopt;
    const auto field = finder.endingAt(keyword - before - 1);
    if (!field || field->literal)
        return std::nullopt;
    return std::pair{*field, negated};
}

std::optional<Comparison> betweenAt(const OperandFinder& finder, const std::vector<const SqlToken*>& s, size_t keyword)
{
    const auto field = fieldBeforeKeyword(finder, s, keyword);
    if (!field)
        return std::nullopt;
    const auto lowEnd = finder.literalStartingAt(keyword + 1);
    if (!lowEnd || !finder.at(*lowEnd + 1) || !finder.at(*lowEnd + 1)->isWord("and"))
        return std::nullopt;
    const auto highEnd = finder.literalStartingAt(*lowEnd + 2);
    if (!highEnd || !closesOperand(finder.at(*highEnd + 1)))
        return std::nullopt;
    Comparison c;
    c.form = Comparison::Form::Between;
    c.field = field->first;
    c.negated = field->second;
    c.literals = {Operand{keyword + 1, *lowEnd, true, {}, {}}, Operand{*lowEnd + 2, *highEnd, true, {}, {}}};
    c.first = c.field.first;
    c.last = *highEnd;
    return c;
}

std::optional<Comparison> inAt(const OperandFinder& finder, const std::vector<const SqlToken*>& s, size_t keyword)
{
    const auto field = fieldBeforeKeyword(finder, s, keyword);
    if (!field || !finder.at(keyword + 1) || !finder.at(keyword + 1)->isPunct("("))
        return std::nullopt;
    Comparison c;
    c.form = Comparison::Form::In;
    c.field = field->first;
    c.negated = field->second;
    size_t at = keyword + 2;
    while (true) {
        const auto end = finder.literalStartingAt(at);
        if (!end || !finder.at(*end + 1))
            return std::nullopt;
        c.literals.push_back(Operand{at, *end, true, {}, {}});
        if (finder.at(*end + 1)->isPunct(")")) {
            at = *end + 1;
            break;
        }
        if (!finder.at(*end + 1)->isPunct(","))
            return std::nullopt;
        at = *end + 2;
    }
    if (!closesOperand(finder.at(at + 1)))
        return std::nullopt;
    c.first = c.field.first;
    c.last = at;
    return c;
}

// The comparisons of a field with literals, outside an UPDATE's SET list
// (where "=" assigns).
std::vector<Comparison> comparisonsOf(const std::vector<const SqlToken*>& s)
{
    std::vector<Comparison> found;
    const OperandFinder finder(s);
    int depth = 0;
    int assigningAt = -1; // the depth of an UPDATE's SET list; -1: none
    for (size_t i = 0; i < s.size(); ++i) {
        const SqlToken& t = *s[i];
        const bool afterDot = i > 0 && s[i - 1]->isPunct(".");
        if (t.isPunct("(")) {
            ++depth;
        } else if (t.isPunct(")")) {
            if (depth == assigningAt)
                assigningAt = -1;
            --depth;
        } else if (t.isWord("set") && !afterDot) {
            assigningAt = depth;
        } else if (depth == assigningAt && !afterDot && (t.isWord("where") || t.isWord("from") || t.isWord("returning"))) {
            assigningAt = -1;
        } else if (depth == assigningAt) {
            continue;
        } else if (isComparison(t)) {
            const auto left = i > 0 ? finder.endingAt(i - 1) : std::nullopt;
            const auto right = finder.startingAt(i + 1);
            if (left && right && left->literal != right->literal) {
                Comparison c;
                c.field = left->literal ? *right : *left;
                c.literals = {left->literal ? *left : *right};
                c.sign = t.text;
                c.literalFirst = left->literal;
                c.first = left->first;
                c.last = right->last;
                found.push_back(c);
            }
        } else if (!afterDot && t.isWord("between")) {
            if (auto c = betweenAt(finder, s, i))
                found.push_back(*c);
        } else if (!afterDot && t.isWord("in")) {
            if (auto c = inAt(finder, s, i))
                found.push_back(*c);
        }
    }
    return found;
}

// ------------------------------------------------------------ scopes

// A table (a link, a query) a SELECT reads, as its FROM names it.
struct Source {
    QString object; // lower-case; empty where the item is not followed (a subquery, a function)
    QString alias;  // lower-case; empty where it has none
    const QString& shownAs() const { return alias.isEmpty() ? object : alias; }
};

// A SELECT (or the UPDATE or DELETE itself) with the tables of its FROM.
struct Scope {
    int parent = -1; // the scope around it
    int depth = 0;   // of the parentheses its text stands in
    bool ended = false; // by UNION, EXCEPT or INTERSECT: its next SELECT is another scope
    std::vector<Source> sources;
    QSet<QString> resultNames; // the AS names of its result columns (lower-case)
};

// The scopes of a statement, as SQLite reads names in them, and the scope
// of each token.
class Scopes {
public:
    explicit Scopes(const std::vector<const SqlToken*>& s) : m_s(s), m_scopeOf(s.size(), -1), m_close(s.size(), s.size())
    {
        std::vector<size_t> open;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i]->isPunct("(")) {
                open.push_back(i);
            } else if (s[i]->isPunct(")")) {
                if (open.empty()) {
                    m_followed = false;
                    return;
                }
                m_close[open.back()] = i;
                open.pop_back();
            }
        }
        if (!open.empty()) {
            m_followed = false;
            return;
        }
        read();
    }

    // false: the statement holds what is not followed here (a WITH, a
    // SELECT where none begins); no scope of it is known for certain.
    bool followed() const { return m_followed; }
    int of(size_t token) const { return m_scopeOf[token]; }
    const Scope& operator[](int scope) const { return m_scopes[static_cast<size_t>(scope)]; }

private:
    const SqlToken* at(size_t i) const { return i < m_s.size() ? m_s[i] : nullptr; }
    bool wordAt(size_t i, const char* word) const { return at(i) && at(i)->isWord(word); }

    void read()
    {
        std::vector<int> open; // innermost last
        int depth = 0;
        const auto top = [&]() -> Scope* { return open.empty() ? nullptr : &m_scopes[static_cast<size_t>(open.back())]; };
        const auto begin = [&](int parent) {
            m_scopes.push_back(Scope{parent, depth, false, {}, {}});
            open.push_back(static_cast<int>(m_scopes.size()) - 1);
        };
        for (size_t i = 0; i < m_s.size(); ++i) {
            const SqlToken& t = *m_s[i];
            const bool afterDot = i > 0 && m_s[i - 1]->isPunct(".");
            if (t.isPunct("(")) {
                ++depth;
            } else if (t.isPunct(")")) {
                while (top() && top()->depth == depth)
                    open.pop_back();
                --depth;
            } else if (t.kind == SqlToken::Word && !afterDot) {
                if (t.isWord("with")) {
                    m_followed = false;
                } else if (t.isWord("select")) {
                    if (top() && top()->depth == depth) {
                        if (!top()->ended)
                            m_followed = false;
                        const int parent = top()->parent;
                        open.pop_back();
                        begin(parent);
                    } else {
                        begin(open.empty() ? -1 : open.back());
                    }
                    readResultNames(i + 1, *top());
                } else if ((t.isWord("update") || t.isWord("delete")) && i == 0) {
                    begin(-1);
                    if (t.isWord("update"))
                        readSources(wordAt(i + 1, "or") ? i + 3 : i + 1, *top());
                } else if (t.isWord("from") && top() && top()->depth == depth && !(i >= 1 && m_s[i - 1]->isWord("distinct"))) {
                    readSources(i + 1, *top());
                } else if ((t.isWord("union") || t.isWord("except") || t.isWord("intersect")) && top() && top()->depth == depth) {
                    top()->ended = true;
                }
            }
            m_scopeOf[i] = open.empty() ? -1 : open.back();
        }
    }

    // The AS names of the result columns of the SELECT whose list begins at
    // `from`: SQLite reads such a name in its WHERE where no table has it.
    void readResultNames(size_t from, Scope& scope)
    {
        for (size_t i = from; i < m_s.size(); ++i) {
            if (m_s[i]->isPunct("(")) {
                i = m_close[i];
                continue;
            }
            if (m_s[i]->isPunct(")") || m_s[i]->isWord("from") || m_s[i]->isWord("where") || m_s[i]->isPunct(";"))
                return;
            if (m_s[i]->isWord("as") && at(i + 1) && isName(*m_s[i + 1]))
                scope.resultNames.insert(m_s[i + 1]->name.toLower());
        }
    }

    static bool endsSources(const SqlToken& t)
    {
        static const QSet<QString> words = {QStringLiteral("where"),  QStringLiteral("group"),     QStringLiteral("having"),
                                            QStringLiteral("order"),  QStringLiteral("limit"),     QStringLiteral("window"),
                                            QStringLiteral("union"),  QStringLiteral("except"),    QStringLiteral("intersect"),
                                            QStringLiteral("returning"), QStringLiteral("set"),    QStringLiteral("values")};
        return t.isPunct(")") || t.isPunct(";") || isWordIn(t, words);
    }

    static bool joins(const SqlToken& t)
    {
        static const QSet<QString> words = {QStringLiteral("natural"), QStringLiteral("left"),  QStringLiteral("right"), QStringLiteral("full"),
                                            QStringLiteral("inner"),   QStringLiteral("cross"), QStringLiteral("outer")};
        return isWordIn(t, words);
    }

    static bool isAlias(const SqlToken& t)
    {
        static const QSet<QString> words = {QStringLiteral("on"),      QStringLiteral("using"),   QStringLiteral("join"),
                                            QStringLiteral("indexed"), QStringLiteral("not"),     QStringLiteral("natural"),
                                            QStringLiteral("left"),    QStringLiteral("right"),   QStringLiteral("full"),
                                            QStringLiteral("inner"),   QStringLiteral("cross"),   QStringLiteral("outer")};
        return t.kind == SqlToken::Quoted || (t.kind == SqlToken::Word && !words.contains(t.name.toLower()) && !endsSources(t));
    }

    // The items of a FROM (or an UPDATE's table) from `i` on, each joined
    // by "," or a JOIN, a parenthesized join read as its items; returns the
    // position where the list ends.
    size_t readSources(size_t i, Scope& scope)
    {
        while (at(i)) {
            Source source; // an item not followed where it keeps no object's name
            bool readAsItems = false; // a parenthesized join: its items are sources
            if (m_s[i]->isPunct("(")) {
                const size_t close = m_close[i];
                if (!wordAt(i + 1, "select") && !wordAt(i + 1, "values") && !wordAt(i + 1, "with")) {
                    const size_t before = scope.sources.size();
                    const bool whole = readSources(i + 1, scope) == close;
                    if (at(close + 1) && (m_s[close + 1]->isWord("as") || isAlias(*m_s[close + 1])))
                        scope.sources.resize(before); // a join under a name of its own: read as a subquery
                    else if (whole)
                        readAsItems = true;
                }
                i = close + 1;
            } else if (isName(*m_s[i])) {
                QString object = m_s[i]->name;
                ++i;
                if (at(i + 1) && m_s[i]->isPunct(".") && isName(*m_s[i + 1])) {
                    const QString schema = object.toLower();
                    object = schema == QLatin1String("main") || schema == QLatin1String("temp") ? m_s[i + 1]->name : QString();
                    i += 2;
                }
                if (at(i) && m_s[i]->isPunct("(")) { // a table-valued function
                    object.clear();
                    i = m_close[i] + 1;
                }
                source.object = object.toLower();
            } else {
                scope.sources.push_back({});
                return i;
            }
            if (wordAt(i, "as") && at(i + 1) && isName(*m_s[i + 1])) {
                source.alias = m_s[i + 1]->name.toLower();
                i += 2;
            } else if (at(i) && isAlias(*m_s[i])) {
                source.alias = m_s[i]->name.toLower();
                ++i;
            }
            if (!readAsItems)
                scope.sources.push_back(source);
            // Its join's condition, up to the next item or the list's end.
            while (at(i) && !endsSources(*m_s[i]) && !m_s[i]->isPunct(",") && !m_s[i]->isWord("join")) {
                i = m_s[i]->isPunct("(") ? m_close[i] + 1 : i + 1;
            }
            if (!at(i) || endsSources(*m_s[i]))
                return i;
            ++i; // "," or JOIN
            while (at(i) && joins(*m_s[i]))
                ++i;
            if (wordAt(i, "join"))
                ++i;
        }
        return i;
    }

    const std::vector<const SqlToken*>& m_s;
    std::vector<Scope> m_scopes;
    std::vector<int> m_scopeOf;
    std::vector<size_t> m_close; // of each "(": its ")"
    bool m_followed = true;
};

// Whether a field is a Date/Time field, as SQLite resolves its name.
class FieldResolver {
public:
    enum class Verdict { Date, NotDate, Unknown };

    FieldResolver(const Scopes& scopes, const DateFieldLookup& lookup) : m_scopes(scopes), m_lookup(lookup) {}

    Verdict operator()(const Operand& f, int scope)
    {
        if (scope < 0 || f.withSchema)
            return Verdict::Unknown;
        const QString name = f.name.toLower();
        if (!f.qualifier.isEmpty()) {
            const QString qualifier = f.qualifier.toLower();
            for (int s = scope; s >= 0; s = m_scopes[s].parent) {
                const Source* named = nullptr;
                for (const Source& source : m_scopes[s].sources) {
                    if (source.shownAs() != qualifier)
                        continue;
                    if (named)
                        return Verdict::Unknown; // two of that name
                    named = &source;
                }
                if (!named)
                    continue;
                const auto* fields = fieldsOf(*named);
                if (!fields || !fields->names.contains(name))
                    return Verdict::Unknown;
                return fields->dates.contains(name) ? Verdict::Date : Verdict::NotDate;
            }
            return Verdict::Unknown;
        }
        for (int s = scope; s >= 0; s = m_scopes[s].parent) {
            bool date = false;
            bool other = false;
            for (const Source& source : m_scopes[s].sources) {
                const auto* fields = fieldsOf(source);
                if (!fields)
                    return Verdict::Unknown;
                if (fields->names.contains(name))
                    (fields->dates.contains(name) ? date : other) = true;
            }
            if (date && other)
                return Verdict::Unknown;
            if (date || other)
                return date ? Verdict::Date : Verdict::NotDate;
            if (m_scopes[s].resultNames.contains(name))
                return Verdict::Unknown;
        }
        return Verdict::Unknown;
    }

private:
    // The fields of a source; nullptr where they cannot be told.
    const ObjectFields* fieldsOf(const Source& source)
    {
        if (source.object.isEmpty())
            return nullptr;
        auto it = m_asked.find(source.object);
        if (it == m_asked.end())
            it = m_asked.emplace(source.object, m_lookup(source.object)).first;
        return it->second ? &*it->second : nullptr;
    }

    const Scopes& m_scopes;
    const DateFieldLookup& m_lookup;
    std::map<QString, std::optional<ObjectFields>> m_asked;
};

QString joined(const std::vector<SqlToken>& tokens, size_t from, size_t to)
{
    QString text;
    for (size_t i = from; i <= to; ++i)
        text += tokens[i].text;
    return text;
}

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c.unicode() >= 0x80; }

} // namespace

bool mayCompareWithALiteral(const QString& sql)
{
    bool sign = false;
    bool literal = false;
    bool first = true; // the statement's first word is still to come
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
                // comparison of it is made as a date's.
                if (word.compare(QLatin1String("create"), Qt::CaseInsensitive) == 0 || word.compare(QLatin1String("alter"), Qt::CaseInsensitive) == 0
                    || word.compare(QLatin1String("pragma"), Qt::CaseInsensitive) == 0)
                    return false;
            }
            if (word.size() <= 7
                && (word.compare(QLatin1String("in"), Qt::CaseInsensitive) == 0 || word.compare(QLatin1String("between"), Qt::CaseInsensitive) == 0))
                sign = true;
        }
    }
    return sign && literal;
}

QString compareDatesAsJet(const QString& sqliteSql, const DateFieldLookup& dateFieldsOf)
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
    const std::vector<Comparison> comparisons = comparisonsOf(significant);
    if (comparisons.empty())
        return sqliteSql;
    const Scopes scopes(significant);
    if (!scopes.followed())
        return sqliteSql;
    FieldResolver isDate(scopes, dateFieldsOf);

    const auto text = [&](const Operand& o) { return joined(tokens, position[o.first], position[o.last]); };
    std::map<size_t, std::pair<size_t, QString>> replaced; // first token -> (last token, text)
    size_t taken = 0; // the tokens before this one are replaced already
    for (const Comparison& c : comparisons) {
        const size_t first = position[c.first];
        const size_t last = position[c.last];
        if (first < taken || isDate(c.field, scopes.of(c.field.first)) != FieldResolver::Verdict::Date)
            continue;
        const QString field = text(c.field);
        QStringList literals;
        for (const Operand& l : c.literals)
            literals << text(l);
        QString byDate;
        QString asWritten;
        switch (c.form) {
        case Comparison::Form::Sign: {
            const QString compared = QStringLiteral("vty_datecompare(%1, %2)").arg(field, literals[0]);
            byDate = c.literalFirst ? QStringLiteral("0 %1 %2").arg(c.sign, compared) : QStringLiteral("%1 %2 0").arg(compared, c.sign);
            asWritten = joined(tokens, first, last);
            break;
        }
        case Comparison::Form::Between:
            byDate = QStringLiteral("vty_datebetween(%1, %2, %3)").arg(field, literals[0], literals[1]);
            asWritten = QStringLiteral("%1 BETWEEN %2 AND %3").arg(field, literals[0], literals[1]);
            break;
        case Comparison::Form::In:
            byDate = QStringLiteral("vty_datein(%1, %2)").arg(field, literals.join(QStringLiteral(", ")));
            asWritten = QStringLiteral("%1 IN (%2)").arg(field, literals.join(QStringLiteral(", ")));
            break;
        }
        const QString compared = QStringLiteral("COALESCE(%1, %2)").arg(byDate, asWritten);
        replaced[first] = {last, c.negated ? QStringLiteral("(NOT %1)").arg(compared) : compared};
        taken = last + 1;
    }
    if (replaced.empty())
        return sqliteSql;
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
}

} // namespace vty::dao::detail
