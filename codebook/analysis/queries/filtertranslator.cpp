#include "filtertranslator.h"

#include "dao.h"

#include <QRegularExpression>
#include <QSet>

namespace vty::analysis {

namespace {

bool isNameCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == '-';
}

bool isDigit(QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; }

bool isSeparator(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '(' || u == ')' || u == '<' || u == '=' || u == '>';
}

// What opens (and closes) a value in quotes: 'text', "text" and #date#.
bool isQuote(QChar c) { return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('#'); }

// Where a value in quotes that opens at `open` ends: after its closing
// quote; nullopt where it is never closed (it then takes the rest of the
// filter). A quote doubled inside a text stands for itself; a date ends at
// its next "#", as the database reads them. The translation and the syntax
// check both read a filter's values in quotes through this one reading.
std::optional<qsizetype> quotedEnd(const QString& text, qsizetype open)
{
    const QChar quote = text.at(open);
    const bool doubling = quote != QLatin1Char('#');
    qsizetype at = open + 1;
    while (at < text.size()) {
        if (text.at(at) != quote)
            ++at;
        else if (doubling && at + 1 < text.size() && text.at(at + 1) == quote)
            at += 2;
        else
            return at + 1;
    }
    return std::nullopt;
}

// Where a word or a value that begins at `from` ends: at the first
// separator outside its values in quotes, or at the end of the filter.
qsizetype wordEnd(const QString& text, qsizetype from)
{
    qsizetype at = from;
    while (at < text.size() && !isSeparator(text.at(at)))
        at = isQuote(text.at(at)) ? quotedEnd(text, at).value_or(text.size()) : at + 1;
    return at;
}

// Whether the whole value is one value in quotes, closed at its end.
bool isWhollyQuoted(const QString& value)
{
    return !value.isEmpty() && isQuote(value.at(0)) && quotedEnd(value, 0) == value.size();
}

// The filter on one line of a message: each line break (CR LF, CR or LF) a
// blank, as a copied table cell's own line breaks are.
QString onOneLine(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return QString(text).replace(lineBreak, QStringLiteral(" "));
}

bool isKeyword(const QString& name)
{
    const QString upper = name.trimmed().toUpper();
    return upper == QLatin1String("AND") || upper == QLatin1String("OR") || upper == QLatin1String("NOT");
}

// The Jet functions a filter may call, without regard to case.
bool isFunctionName(const QString& name)
{
    static const QSet<QString> functions = {
        QStringLiteral("cint"), QStringLiteral("clng"), QStringLiteral("csng"), QStringLiteral("cdbl"), QStringLiteral("cstr"),
        QStringLiteral("ccur"), QStringLiteral("cdate"), QStringLiteral("int"), QStringLiteral("fix"), QStringLiteral("abs"),
        QStringLiteral("sgn"), QStringLiteral("len"), QStringLiteral("ucase"), QStringLiteral("lcase"), QStringLiteral("trim"),
        QStringLiteral("ltrim"), QStringLiteral("rtrim"), QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("day"),
        QStringLiteral("date"), QStringLiteral("now"), QStringLiteral("val"), QStringLiteral("isnull"), QStringLiteral("nz"),
    };
    return functions.contains(name.toLower());
}

// What may stand right after a variable: a literal, a constant or a call of
// a Jet function (whose "(" follows).
enum class ValueCheck { Literal, Function, NoDate, SecondStatement, Comment, Other };

ValueCheck checkValue(const QString& value)
{
    if (value.isEmpty())
        return ValueCheck::Literal;
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (number.match(value).hasMatch())
        return ValueCheck::Literal;
    // A value in quotes is a value, whatever it holds ("--" and ";" too); a
    // date only where the database reads a date there.
    if (isWhollyQuoted(value)) {
        if (value.at(0) != QLatin1Char('#') || dao::jetDateLiteral(value))
            return ValueCheck::Literal;
        return ValueCheck::NoDate;
    }
    if (value.contains(QLatin1Char(';')))
        return ValueCheck::SecondStatement;
    if (value.contains(QLatin1String("--")) || value.contains(QLatin1String("/*")) || value.contains(QLatin1String("*/")))
        return ValueCheck::Comment;
    static const QSet<QString> constants = {
        QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("true"), QStringLiteral("false"),
        QStringLiteral("on"), QStringLiteral("off"), QStringLiteral("null"),
    };
    const QString lower = value.toLower();
    if (constants.contains(lower))
        return ValueCheck::Literal;
    if (isFunctionName(value))
        return ValueCheck::Function;
    return ValueCheck::Other;
}

// The filter read as the condition it must be, once every name and value in
// it passed: conditions joined by AND and OR, each perhaps after NOT, a
// condition one value or values compared by =, <>, <, >, <= or >=, a value
// a name, a literal, a call "Int(...)" or a condition in parentheses.
// Says what is wrong where it is not such a condition, in the user's
// language, naming what the filter holds (never the statement it becomes).
class FilterSyntax {
public:
    FilterSyntax(const QString& text, const engines::TextLookup& getText) : m_getText(getText) { split(text); }

    // What is wrong, and the part of the filter it is about; nothing when
    // the filter is a condition.
    std::optional<std::pair<QString, QString>> problem()
    {
        if (m_tokens.isEmpty())
            return std::nullopt;
        condition();
        if (!m_problem && m_at < m_tokens.size()) {
            const QString& token = m_tokens[m_at];
            if (token == QLatin1String(")"))
                fail(getText(QStringLiteral("Die Klammer „)“ schließt keine geöffnete.")), token);
            else
                fail(getText(QStringLiteral("Zwischen „%1“ und „%2“ fehlt ein Operator.")).arg(m_tokens[m_at - 1], token), token);
        }
        return m_problem;
    }

private:
    static bool isOperatorCharacter(QChar c) { return c == QLatin1Char('<') || c == QLatin1Char('=') || c == QLatin1Char('>'); }

    // Words, parentheses and runs of "<", "=", ">", as the translator reads
    // the filter (blanks, parentheses and those end a word, but inside a
    // value in quotes).
    void split(const QString& text)
    {
        qsizetype i = 0;
        while (i < text.size()) {
            const QChar c = text.at(i);
            qsizetype end = i + 1;
            if (c == QLatin1Char(' ')) {
                ++i;
                continue;
            }
            if (isOperatorCharacter(c)) {
                while (end < text.size() && isOperatorCharacter(text.at(end)))
                    ++end;
            } else if (c != QLatin1Char('(') && c != QLatin1Char(')')) {
                end = wordEnd(text, i);
            }
            m_tokens << text.mid(i, end - i);
            i = end;
        }
    }

    QString getText(const QString& german) const { return engines::lookUp(m_getText, german); }
    void fail(const QString& message, const QString& subject)
    {
        if (!m_problem)
            m_problem = std::pair{message, subject};
    }
    bool atEnd() const { return m_at >= m_tokens.size(); }
    const QString& next() const { return m_tokens[m_at]; }
    bool nextIs(const char* word) const { return !atEnd() && next().compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
    bool nextIsOperator() const { return !atEnd() && isOperatorCharacter(next().at(0)); }
    // What the filter holds before the current token, for a message.
    QString before() const { return m_at > 0 ? m_tokens[m_at - 1] : QString(); }

    // A value or a condition is missing where the current token stands:
    // after the one before it (a value after an operator, a condition after
    // AND, OR, NOT), else before this one (at the start or after "(": a
    // value before an operator, else a condition).
    void missing()
    {
        if (m_at > 0 && before() != QLatin1String("(")) {
            const bool afterKeyword = isKeyword(before());
            fail(afterKeyword ? getText(QStringLiteral("Nach „%1“ fehlt eine Bedingung.")).arg(before())
                              : getText(QStringLiteral("Nach „%1“ fehlt ein Wert.")).arg(before()),
                 before());
        } else if (!atEnd()) {
            fail(nextIsOperator() ? getText(QStringLiteral("Vor „%1“ fehlt ein Wert.")).arg(next())
                                  : getText(QStringLiteral("Vor „%1“ fehlt eine Bedingung.")).arg(next()),
                 next());
        } else {
            fail(getText(QStringLiteral("Eine Klammer „(“ wird nicht geschlossen.")), QStringLiteral("("));
        }
    }

    void condition()
    {
        term();
        while (!m_problem && (nextIs("AND") || nextIs("OR"))) {
            ++m_at;
            term();
        }
    }

    void term()
    {
        while (nextIs("NOT"))
            ++m_at;
        comparison();
    }

    void comparison()
    {
        value();
        while (!m_problem && nextIsOperator()) {
            static const QSet<QString> operators = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                                    QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">=")};
            if (!operators.contains(next())) {
                fail(getText(QStringLiteral("„%1“ ist kein Vergleichsoperator.")).arg(next()), next());
                return;
            }
            ++m_at;
            value();
        }
    }

    void value()
    {
        if (atEnd() || nextIs("AND") || nextIs("OR") || nextIs("NOT") || nextIsOperator() || next() == QLatin1String(")")) {
            missing();
            return;
        }
        if (next() == QLatin1String("(")) {
            parenthesised();
            return;
        }
        const QString name = next();
        ++m_at;
        if (!isFunctionName(name) || atEnd() || next() != QLatin1String("("))
            return;
        if (takesNoValue(name))
            emptyParentheses(name);
        else
            parenthesised();
    }

    // Date and Now are called with nothing in their parentheses: the
    // database knows no call of them with a value.
    static bool takesNoValue(const QString& function)
    {
        return function.compare(QLatin1String("Date"), Qt::CaseInsensitive) == 0
               || function.compare(QLatin1String("Now"), Qt::CaseInsensitive) == 0;
    }

    void emptyParentheses(const QString& function)
    {
        ++m_at;
        if (atEnd())
            fail(getText(QStringLiteral("Eine Klammer „(“ wird nicht geschlossen.")), QStringLiteral("("));
        else if (next() != QLatin1String(")"))
            fail(getText(QStringLiteral("„%1“ wird ohne Wert aufgerufen: „%1()“.")).arg(function), next());
        else
            ++m_at;
    }

    void parenthesised()
    {
        ++m_at;
        condition();
        if (m_problem)
            return;
        if (atEnd() || next() != QLatin1String(")")) {
            if (atEnd())
                fail(getText(QStringLiteral("Eine Klammer „(“ wird nicht geschlossen.")), QStringLiteral("("));
            else
                fail(getText(QStringLiteral("Zwischen „%1“ und „%2“ fehlt ein Operator.")).arg(before(), next()), next());
            return;
        }
        ++m_at;
    }

    const engines::TextLookup& m_getText;
    QStringList m_tokens;
    qsizetype m_at = 0;
    std::optional<std::pair<QString, QString>> m_problem;
};

class Translator {
public:
    Translator(const QString& table, const QString& secondTable, const VariableLookup& lookup, const engines::TextLookup& getText)
        : m_table(table), m_secondTable(secondTable), m_lookup(lookup), m_getText(getText)
    {
    }

    FilterResult run(const QString& text)
    {
        m_text = text;
        // Blanks alone are no condition: they would become an empty one.
        if (!text.isEmpty() && text.trimmed().isEmpty()) {
            fail(FilterError::Kind::Syntax, text, named(getText(QStringLiteral("Der Filter enthält keine Bedingung."))));
            return failure();
        }
        qsizetype i = 0;
        while (i < text.size()) {
            // The value right after a variable goes on to the next separator
            // outside its values in quotes, whatever it holds.
            if (m_valueFollows) {
                m_valueFollows = false;
                const qsizetype end = wordEnd(text, i);
                if (!takeValue(text.mid(i, end - i), end < text.size() ? text.at(end) : QChar()))
                    return failure();
                i = end;
                continue;
            }
            const QChar c = text.at(i);
            if (isNameCharacter(c)) {
                if (m_nameStart < 0)
                    m_nameStart = i;
            } else if (isDigit(c)) {
                if (m_nameStart < 0)
                    m_translation.condition += c;
            } else if (isSeparator(c)) {
                if (m_nameStart >= 0 && !completeName(text.mid(m_nameStart, i - m_nameStart)))
                    return failure();
                m_nameStart = -1;
                m_translation.condition += c;
            } else {
                forbidden(text, i);
                return failure();
            }
            ++i;
        }
        if (m_nameStart >= 0 && !completeName(text.mid(m_nameStart)))
            return failure();
        if (const auto problem = FilterSyntax(text, m_getText).problem()) {
            fail(FilterError::Kind::Syntax, problem->second, named(problem->first));
            return failure();
        }
        return {m_translation, std::nullopt};
    }

private:
    QString getText(const QString& german) const { return engines::lookUp(m_getText, german); }

    void fail(FilterError::Kind kind, const QString& subject, const QString& message)
    {
        m_error = FilterError{kind, subject, message};
    }

    FilterResult failure() const { return {std::nullopt, m_error}; }

    // The message: what is wrong, then the filter it is about, so that the
    // reason stands first however long the filter is.
    QString named(const QString& reason) const
    {
        return reason + QLatin1Char('\n') + getText(QStringLiteral("Filter:")) + QLatin1Char(' ') + onOneLine(m_text);
    }

    // A character outside a value that the expression does not allow: a
    // ";" would begin a second statement and "/*", "*/" a comment, and are
    // said as that; any other as the character it is.
    void forbidden(const QString& text, qsizetype at)
    {
        const QChar c = text.at(at);
        const QString pair = text.mid(at, 2);
        if (c == QLatin1Char(';'))
            fail(FilterError::Kind::ForbiddenCharacter, QString(c),
                 named(getText(QStringLiteral("Der Filter darf nur eine Bedingung enthalten, keine zweite Anweisung."))));
        else if (pair == QLatin1String("/*") || pair == QLatin1String("*/"))
            fail(FilterError::Kind::ForbiddenCharacter, pair, named(getText(QStringLiteral("Der Filter darf keine Kommentare enthalten."))));
        else
            fail(FilterError::Kind::ForbiddenCharacter, QString(c), getText(QStringLiteral("Unerlaubtes Zeichen:")) + QLatin1Char(' ') + c);
    }

    // The value after a variable, copied as typed where it is a literal, a
    // constant or a function called with the "(" that follows it.
    bool takeValue(const QString& value, QChar next)
    {
        m_translation.condition += value;
        const ValueCheck check = checkValue(value);
        if (check == ValueCheck::Literal || (check == ValueCheck::Function && next == QLatin1Char('(')))
            return true;
        QString reason;
        switch (check) {
        case ValueCheck::NoDate:
            reason = noDate(value, dao::jetDateLiteral(value).refusal);
            break;
        case ValueCheck::SecondStatement:
            reason = getText(QStringLiteral("Der Filter darf nur eine Bedingung enthalten, keine zweite Anweisung."));
            break;
        case ValueCheck::Comment:
            reason = getText(QStringLiteral("Der Filter darf keine Kommentare enthalten."));
            break;
        default:
            reason = getText(QStringLiteral("Unerlaubter Wert:")) + QLatin1Char(' ') + value;
            break;
        }
        fail(FilterError::Kind::UnsafeValue, value, named(reason));
        return false;
    }

    // Why a literal in "#" signs is no date, naming it.
    QString noDate(const QString& literal, const dao::DateRefusal& refusal) const
    {
        using Reason = dao::DateRefusal::Reason;
        switch (refusal.reason) {
        case Reason::NoSuchMonth:
            return getText(QStringLiteral("„%1“ ist kein Datum: Es gibt keinen Monat %2.")).arg(literal, QString::number(refusal.month));
        case Reason::NoSuchDay:
            return getText(QStringLiteral("„%1“ ist kein Datum: Der Monat %2 des Jahres %3 hat keinen Tag %4."))
                .arg(literal, QString::number(refusal.month), QString::number(refusal.year), QString::number(refusal.day));
        case Reason::NoSuchTime:
            return getText(QStringLiteral("„%1“ ist kein Datum: „%2“ ist keine Uhrzeit.")).arg(literal, refusal.time);
        case Reason::YearOutOfRange:
            return getText(QStringLiteral("„%1“ ist kein Datum: Das Jahr %2 liegt nicht zwischen 100 und 9999.")).arg(literal, QString::number(refusal.year));
        case Reason::NotADate:
            break;
        }
        return getText(QStringLiteral("„%1“ ist kein Datum.")).arg(literal);
    }

    bool completeName(const QString& name)
    {
        if (isKeyword(name)) {
            m_translation.condition += name;
            return true;
        }
        m_valueFollows = true;
        const std::optional<DataColumn> column = m_lookup ? m_lookup(name) : std::nullopt;
        const std::optional<QString> reference = column ? sqlColumn(column->table, column->field) : std::nullopt;
        if (!reference) {
            // "--" begins a comment where it is no variable's name.
            if (name.contains(QLatin1String("--")))
                fail(FilterError::Kind::ForbiddenCharacter, QStringLiteral("--"),
                     named(getText(QStringLiteral("Der Filter darf keine Kommentare enthalten."))));
            else
                fail(FilterError::Kind::UnknownVariable, name, name + QLatin1Char(' ') + getText(QStringLiteral("nicht gefunden")));
            return false;
        }
        m_translation.condition += *reference;
        const auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
        const bool analysed = same(column->table, m_table) || (!m_secondTable.isEmpty() && same(column->table, m_secondTable));
        const bool joined = std::any_of(m_translation.joins.begin(), m_translation.joins.end(),
                                        [&](const QString& t) { return same(t, column->table); });
        if (!analysed && !joined)
            m_translation.joins.append(column->table);
        return true;
    }

    QString m_table;
    QString m_secondTable;
    const VariableLookup& m_lookup;
    const engines::TextLookup& m_getText;
    QString m_text;
    FilterTranslation m_translation;
    std::optional<FilterError> m_error;
    qsizetype m_nameStart = -1;
    bool m_valueFollows = false; // a variable's name ended: its value is next
};

} // namespace

QString FilterTranslation::parentheses() const { return QString(joins.size(), QLatin1Char('(')); }

QString FilterTranslation::joinChain() const
{
    QString chain;
    for (const QString& table : joins) {
        const QString name = dao::jetName(table).value_or(table);
        chain += QStringLiteral(" INNER JOIN %1 ON q.ID = %1.dt_CaseID) ").arg(name);
    }
    return chain;
}

FilterResult translateFilter(const QString& text, const QString& table, const QString& secondTable, const VariableLookup& lookup,
                             const engines::TextLookup& getText)
{
    return Translator(table, secondTable, lookup, getText).run(text);
}

std::optional<QString> sqlColumn(const QString& table, const QString& field)
{
    const auto t = dao::jetName(table);
    const auto f = dao::jetName(field);
    if (!t || !f)
        return std::nullopt;
    return *t + QLatin1Char('.') + *f;
}

} // namespace vty::analysis
