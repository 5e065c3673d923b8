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
        QStringLiteral("cross"), QStringLiteral("natural"), QStringLiteral("full"),    QStringLiteral("window"),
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
};

class ComparisonFinder {
public:
    explicit ComparisonFinder(const std::vector<const SqlToken*>& significant) : m_s(significant) {}

    // The side that ends just before position `op`.
    std::optional<Operand> before(size_t op) const
    {
        if (op == 0)
            return std::nullopt;
        const size_t last = op - 1;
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

    // The side that begins just after position `op`.
    std::optional<Operand> after(size_t op) const
    {
        const size_t first = op + 1;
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
        if (!operand || !closesOperand(operand->last + 1 < m_s.size() ? m_s[operand->last + 1] : nullptr))
            return std::nullopt;
        return operand;
    }

private:
    // A field: a name, perhaps after its table's (and that after its
    // database's) and a ".".
    Operand field(size_t first, size_t last) const
    {
        Operand f{first, last, false, {}, m_s[last]->name};
        if (last >= first + 2)
            f.qualifier = m_s[last - 2]->name;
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

    std::optional<size_t> literalStartingAt(size_t first) const
    {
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

    const std::vector<const SqlToken*>& m_s;
};

struct Comparison {
    size_t op = 0;
    Operand left;
    Operand right;
    const Operand& fieldSide() const { return left.literal ? right : left; }
};

// The comparisons of a field with a literal, outside an UPDATE's SET list
// (where "=" assigns).
std::vector<Comparison> comparisonsOf(const std::vector<const SqlToken*>& s)
{
    std::vector<Comparison> found;
    const ComparisonFinder finder(s);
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
        } else if (isComparison(t) && depth != assigningAt) {
            const auto left = finder.before(i);
            const auto right = finder.after(i);
            if (left && right && left->literal != right->literal)
                found.push_back({i, *left, *right});
        }
    }
    return found;
}

QString joined(const std::vector<SqlToken>& tokens, size_t from, size_t to)
{
    QString text;
    for (size_t i = from; i <= to; ++i)
        text += tokens[i].text;
    return text;
}

} // namespace

QString compareDatesAsJet(const QString& sqliteSql, const DateFieldLookup& dateFieldsOf)
{
    const QString keyword = firstKeyword(sqliteSql);
    if (keyword == QLatin1String("create") || keyword == QLatin1String("alter") || keyword == QLatin1String("pragma"))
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

    // The Date/Time fields of the objects the statement names, asked once.
    std::map<QString, std::optional<QSet<QString>>> objects;
    bool allAsked = false;
    const auto fieldsOf = [&](const QString& name) -> const std::optional<QSet<QString>>& {
        const QString key = name.toLower();
        auto it = objects.find(key);
        if (it == objects.end())
            it = objects.emplace(key, dateFieldsOf(key)).first;
        return it->second;
    };
    const auto anyObjectHas = [&](const QString& field) {
        if (!allAsked) {
            for (const SqlToken* t : significant)
                if (isName(*t))
                    fieldsOf(t->name);
            allAsked = true;
        }
        for (const auto& [name, fields] : objects)
            if (fields && fields->contains(field))
                return true;
        return false;
    };
    const auto isDateField = [&](const Operand& f) {
        const QString field = f.name.toLower();
        if (!f.qualifier.isEmpty())
            if (const auto& fields = fieldsOf(f.qualifier))
                return fields->contains(field);
        return anyObjectHas(field);
    };

    std::map<size_t, std::pair<size_t, QString>> replaced; // first token -> (last token, text)
    for (const Comparison& c : comparisons) {
        const Operand& f = c.fieldSide();
        if (!isDateField(f))
            continue;
        const Operand& l = c.left.literal ? c.left : c.right;
        const QString field = joined(tokens, position[f.first], position[f.last]);
        const QString literal = joined(tokens, position[l.first], position[l.last]);
        const QString op = significant[c.op]->text;
        const QString compared = QStringLiteral("vty_datecompare(%1, %2)").arg(field, literal);
        const QString byDate = c.left.literal ? QStringLiteral("0 %1 %2").arg(op, compared) : QStringLiteral("%1 %2 0").arg(compared, op);
        const size_t first = position[c.left.first];
        const size_t last = position[c.right.last];
        replaced[first] = {last, QStringLiteral("COALESCE(%1, %2)").arg(byDate, joined(tokens, first, last))};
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
