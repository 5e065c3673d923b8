#pragma once
// Finds every text lookup in C++ sources and the German keys it can be
// given, so that a test can check each key against the text table.
//
// A lookup is a call of GetText, getText or TLE (key: the only argument), of
// lookUp (key: the second argument), or of any name declared with the
// lookup's type (std::function<QString(const QString&)> or TextLookup),
// whatever object it is called on. A key is read when it is a string
// literal, literals joined by +, one side of a conditional (both sides
// count), a wrapper such as QStringLiteral or QString::fromUtf8 around a
// key, or a constant kName (or an element of an array) initialised with
// literals anywhere in the sources. Any other argument is a key the
// scanner cannot read: a helper that passes its own parameter on. Such a
// helper must be declared (its file and the argument it passes on); its own
// calls then count as lookups in the files its scope names. Whatever is
// neither read nor declared is reported, so that no lookup escapes the check.
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <vector>

namespace vty::test {

class LookupScanner {
public:
    // A helper that passes a key it was given on to a lookup.
    struct Forwarder {
        QString file;      // the file (ending) where it passes the key on
        QString argument;  // the argument it passes, as written
        QString helper;    // the helper's name when it is no lookup name itself
        QString scope;     // where its unqualified calls are lookups (path start)
    };
    struct Key {
        QString file;
        int line = 0;
        QString text;
    };
    struct Unread {
        QString file;
        int line = 0;
        QString argument;
    };

    void addFile(const QString& name, const QString& code) { m_files.push_back({name, tokenize(code)}); }
    void declare(const Forwarder& forwarder) { m_forwarders.push_back(forwarder); }

    // Scans every file added: the keys found, the arguments it could not read
    // (and that no declared forwarder covers), and the forwarders declared
    // but not found.
    void scan()
    {
        m_keys.clear();
        m_unread.clear();
        collectConstants();
        collectLookupNames();
        std::vector<bool> used(m_forwarders.size(), false);
        for (const File& file : m_files)
            scanFile(file, used);
        m_staleForwarders.clear();
        for (size_t i = 0; i < m_forwarders.size(); ++i)
            if (!used[i])
                m_staleForwarders << m_forwarders[i].file + QStringLiteral(": ") + m_forwarders[i].argument;
    }

    const std::vector<Key>& keys() const { return m_keys; }
    const std::vector<Unread>& unread() const { return m_unread; }
    const QStringList& staleForwarders() const { return m_staleForwarders; }

private:
    enum class Kind { Identifier, Number, String, Char, Punct };
    struct Token {
        Kind kind;
        QString text;
        int line;
    };
    struct File {
        QString name;
        std::vector<Token> tokens;
    };
    using Tokens = std::vector<Token>;

    static bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
    static bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

    static Tokens tokenize(const QString& code)
    {
        Tokens tokens;
        int line = 1;
        const qsizetype n = code.size();
        qsizetype i = 0;
        auto at = [&](qsizetype k) { return k < n ? code.at(k) : QChar(); };
        while (i < n) {
            const QChar c = code.at(i);
            if (c == QLatin1Char('\n')) {
                ++line;
                ++i;
            } else if (c.isSpace()) {
                ++i;
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
                while (i < n && code.at(i) != QLatin1Char('\n'))
                    ++i;
            } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
                i += 2;
                while (i < n && !(code.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/'))) {
                    if (code.at(i) == QLatin1Char('\n'))
                        ++line;
                    ++i;
                }
                i += 2;
            } else if (c == QLatin1Char('#') && (tokens.empty() || tokens.back().line != line)) {
                // A preprocessor line (with its continuations) holds no lookup.
                while (i < n && !(code.at(i) == QLatin1Char('\n') && at(i - 1) != QLatin1Char('\\'))) {
                    if (code.at(i) == QLatin1Char('\n'))
                        ++line;
                    ++i;
                }
            } else if (isIdentStart(c)) {
                const qsizetype start = i;
                while (i < n && isIdentChar(code.at(i)))
                    ++i;
                const QString word = code.mid(start, i - start);
                const bool prefix = word == QLatin1String("u") || word == QLatin1String("u8") || word == QLatin1String("U")
                    || word == QLatin1String("L");
                if (at(i) == QLatin1Char('"') && prefix)
                    continue; // the string that follows carries the text
                if (at(i) == QLatin1Char('"') && word.endsWith(QLatin1Char('R'))) {
                    i = readRawString(code, i, line, tokens);
                    continue;
                }
                tokens.push_back({Kind::Identifier, word, line});
            } else if (c.isDigit()) {
                const qsizetype start = i;
                while (i < n && (isIdentChar(code.at(i)) || code.at(i) == QLatin1Char('.') || code.at(i) == QLatin1Char('\'')))
                    ++i;
                tokens.push_back({Kind::Number, code.mid(start, i - start), line});
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const QChar quote = c;
                QString text;
                ++i;
                while (i < n && code.at(i) != quote) {
                    if (code.at(i) == QLatin1Char('\\') && i + 1 < n) {
                        const QChar e = code.at(i + 1);
                        text += e == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : e == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : e;
                        i += 2;
                        continue;
                    }
                    text += code.at(i++);
                }
                ++i;
                while (i < n && isIdentChar(code.at(i))) // a literal's suffix (_s)
                    ++i;
                tokens.push_back({quote == QLatin1Char('"') ? Kind::String : Kind::Char, text, line});
            } else {
                const QString two = code.mid(i, 2);
                if (two == QLatin1String("::") || two == QLatin1String("->")) {
                    tokens.push_back({Kind::Punct, two, line});
                    i += 2;
                } else {
                    tokens.push_back({Kind::Punct, QString(c), line});
                    ++i;
                }
            }
        }
        return tokens;
    }

    static qsizetype readRawString(const QString& code, qsizetype quote, int& line, Tokens& tokens)
    {
        const qsizetype open = code.indexOf(QLatin1Char('('), quote);
        const QString delimiter = QLatin1Char(')') + code.mid(quote + 1, open - quote - 1) + QLatin1Char('"');
        const qsizetype close = code.indexOf(delimiter, open);
        const QString text = code.mid(open + 1, close - open - 1);
        tokens.push_back({Kind::String, text, line});
        line += static_cast<int>(text.count(QLatin1Char('\n')));
        qsizetype i = close + delimiter.size();
        while (i < code.size() && isIdentChar(code.at(i)))
            ++i;
        return i;
    }

    static bool is(const Token& t, const char* text) { return t.kind == Kind::Punct && t.text == QLatin1String(text); }

    // The index of the token that closes the bracket at ‹open›.
    static size_t closing(const Tokens& t, size_t open)
    {
        int depth = 0;
        for (size_t i = open; i < t.size(); ++i) {
            if (is(t[i], "(") || is(t[i], "[") || is(t[i], "{"))
                ++depth;
            else if ((is(t[i], ")") || is(t[i], "]") || is(t[i], "}")) && --depth == 0)
                return i;
        }
        return t.size();
    }

    // The arguments between the brackets at ‹open› and its partner.
    static std::vector<Tokens> arguments(const Tokens& t, size_t open, size_t close)
    {
        std::vector<Tokens> args(1);
        int depth = 0;
        for (size_t i = open + 1; i < close; ++i) {
            if (is(t[i], "(") || is(t[i], "[") || is(t[i], "{"))
                ++depth;
            else if (is(t[i], ")") || is(t[i], "]") || is(t[i], "}"))
                --depth;
            if (depth == 0 && is(t[i], ",")) {
                args.emplace_back();
                continue;
            }
            args.back().push_back(t[i]);
        }
        if (args.size() == 1 && args.front().empty())
            args.clear();
        return args;
    }

    static QString joined(const Tokens& t)
    {
        QStringList parts;
        for (const Token& token : t)
            parts << (token.kind == Kind::String ? QLatin1Char('"') + token.text + QLatin1Char('"') : token.text);
        return parts.join(QLatin1Char(' '));
    }

    static bool isWrapper(const QString& name)
    {
        static const QSet<QString> wrappers{QStringLiteral("QStringLiteral"), QStringLiteral("QLatin1String"),
                                            QStringLiteral("QLatin1StringView"), QStringLiteral("QString"),
                                            QStringLiteral("QStringView"), QStringLiteral("fromUtf8"),
                                            QStringLiteral("fromLatin1"), QStringLiteral("QT_TRANSLATE_NOOP")};
        return wrappers.contains(name);
    }

    // The keys an expression can give, or nothing when it cannot be read.
    std::optional<QStringList> keysOf(Tokens t) const
    {
        while (t.size() >= 2 && is(t.front(), "(") && closing(t, 0) == t.size() - 1)
            t = Tokens(t.begin() + 1, t.end() - 1);
        if (t.empty())
            return std::nullopt;
        // A conditional: either side may be the key; the condition is not one.
        int depth = 0;
        for (size_t i = 0; i < t.size(); ++i) {
            if (is(t[i], "(") || is(t[i], "[") || is(t[i], "{"))
                ++depth;
            else if (is(t[i], ")") || is(t[i], "]") || is(t[i], "}"))
                --depth;
            else if (depth == 0 && is(t[i], "?")) {
                int nested = 0;
                int inner = 0;
                for (size_t j = i + 1; j < t.size(); ++j) {
                    if (is(t[j], "(") || is(t[j], "[") || is(t[j], "{"))
                        ++inner;
                    else if (is(t[j], ")") || is(t[j], "]") || is(t[j], "}"))
                        --inner;
                    else if (inner == 0 && is(t[j], "?"))
                        ++nested;
                    else if (inner == 0 && is(t[j], ":") && nested-- == 0) {
                        const auto yes = keysOf(Tokens(t.begin() + static_cast<long>(i) + 1, t.begin() + static_cast<long>(j)));
                        const auto no = keysOf(Tokens(t.begin() + static_cast<long>(j) + 1, t.end()));
                        if (!yes || !no)
                            return std::nullopt;
                        return *yes + *no;
                    }
                }
                return std::nullopt;
            }
        }
        // Pieces joined by +: each must read as one text.
        std::vector<Tokens> pieces(1);
        depth = 0;
        for (const Token& token : t) {
            if (is(token, "(") || is(token, "[") || is(token, "{"))
                ++depth;
            else if (is(token, ")") || is(token, "]") || is(token, "}"))
                --depth;
            if (depth == 0 && is(token, "+")) {
                pieces.emplace_back();
                continue;
            }
            pieces.back().push_back(token);
        }
        if (pieces.size() > 1) {
            QString key;
            for (const Tokens& piece : pieces) {
                const auto read = keysOf(piece);
                if (!read || read->size() != 1)
                    return std::nullopt;
                key += read->front();
            }
            return QStringList{key};
        }
        // Adjacent literals.
        if (std::all_of(t.begin(), t.end(), [](const Token& token) { return token.kind == Kind::String; })) {
            QString key;
            for (const Token& token : t)
                key += token.text;
            return QStringList{key};
        }
        // A wrapper call (qualified or not) around a key.
        size_t name = 0;
        while (name + 2 < t.size() && t[name].kind == Kind::Identifier && is(t[name + 1], "::"))
            name += 2;
        if (t[name].kind == Kind::Identifier && name + 1 < t.size() && is(t[name + 1], "(")
            && closing(t, name + 1) == t.size() - 1 && isWrapper(t[name].text)) {
            const auto args = arguments(t, name + 1, t.size() - 1);
            if (args.size() == 1)
                return keysOf(args.front());
            return std::nullopt;
        }
        // A constant, or an element of an array of constants.
        if (t[name].kind == Kind::Identifier) {
            const bool plain = name + 1 == t.size();
            const bool element = name + 1 < t.size() && is(t[name + 1], "[") && closing(t, name + 1) == t.size() - 1;
            if ((plain || element) && m_constants.contains(t[name].text))
                return m_constants.value(t[name].text);
        }
        return std::nullopt;
    }

    // Constants initialised with literals only: NAME [ ... ]? = init ;
    void collectConstants()
    {
        m_constants.clear();
        for (const File& file : m_files) {
            const Tokens& t = file.tokens;
            for (size_t i = 0; i + 2 < t.size(); ++i) {
                if (t[i].kind != Kind::Identifier || (i > 0 && (is(t[i - 1], ".") || is(t[i - 1], "->"))))
                    continue;
                // Constants are named kName; arrays of texts may be named freely.
                size_t next = i + 1;
                const bool array = is(t[next], "[");
                if (array)
                    next = closing(t, next) + 1;
                static const QRegularExpression constantName(QStringLiteral("^k[A-Z]"));
                if (next >= t.size() || !is(t[next], "=") || (!array && !constantName.match(t[i].text).hasMatch()))
                    continue;
                QStringList literals;
                bool onlyLiterals = true;
                size_t end = next + 1;
                for (int depth = 0; end < t.size(); ++end) {
                    if (depth == 0 && is(t[end], ";"))
                        break;
                    if (is(t[end], "(") || is(t[end], "{"))
                        ++depth;
                    else if (is(t[end], ")") || is(t[end], "}"))
                        --depth;
                    else if (t[end].kind == Kind::String)
                        literals << t[end].text;
                    else if (!(is(t[end], ",") || is(t[end], "::")
                               || (t[end].kind == Kind::Identifier && isWrapper(t[end].text))))
                        onlyLiterals = false;
                }
                if (onlyLiterals && !literals.isEmpty())
                    m_constants[t[i].text] += literals;
            }
        }
    }

    // Names declared with the lookup's type are lookups wherever they are called.
    void collectLookupNames()
    {
        m_lookupNames = {QStringLiteral("GetText"), QStringLiteral("getText"), QStringLiteral("TLE")};
        for (const File& file : m_files) {
            const Tokens& t = file.tokens;
            for (size_t i = 0; i < t.size(); ++i) {
                size_t type = i;
                if (t[i].kind == Kind::Identifier && t[i].text == QLatin1String("TextLookup"))
                    ++type;
                else if (t[i].kind == Kind::Identifier && t[i].text == QLatin1String("function") && i + 1 < t.size()
                         && is(t[i + 1], "<")) {
                    // std::function<QString(const QString&)>
                    const QString signature = joined(Tokens(t.begin() + static_cast<long>(i) + 1,
                                                            t.begin() + static_cast<long>(std::min(t.size(), i + 10))));
                    if (!signature.startsWith(QLatin1String("< QString ( const QString & ) >")))
                        continue;
                    type = i + 9;
                } else {
                    continue;
                }
                while (type < t.size() && (is(t[type], "&") || is(t[type], "*")))
                    ++type;
                if (type < t.size() && t[type].kind == Kind::Identifier)
                    m_lookupNames.insert(t[type].text);
            }
        }
    }

    // The argument is a lookup itself (possibly moved): nothing is looked up.
    bool passesALookupOn(const Tokens& t) const
    {
        if (t.size() == 1)
            return t.front().kind == Kind::Identifier && m_lookupNames.contains(t.front().text);
        const bool moved = t.size() == 6 && t[0].text == QLatin1String("std") && is(t[1], "::")
            && t[2].text == QLatin1String("move") && is(t[3], "(") && is(t[5], ")");
        return moved && m_lookupNames.contains(t[4].text);
    }

    // A declaration or definition of a function, not a call: its name
    // follows a type (or a qualified name follows one).
    static bool isDeclaration(const Tokens& t, size_t name)
    {
        size_t before = name;
        while (before >= 2 && is(t[before - 1], "::") && t[before - 2].kind == Kind::Identifier)
            before -= 2;
        if (before == 0)
            return false;
        const Token& previous = t[before - 1];
        if (previous.kind == Kind::Identifier)
            return previous.text != QLatin1String("return") && previous.text != QLatin1String("co_return")
                && previous.text != QLatin1String("else");
        return is(previous, ">") || ((is(previous, "&") || is(previous, "*")) && before >= 2
                                     && t[before - 2].kind == Kind::Identifier);
    }

    void scanFile(const File& file, std::vector<bool>& used)
    {
        QSet<QString> localHelpers;
        for (const Forwarder& f : m_forwarders)
            if (!f.helper.isEmpty() && file.name.startsWith(f.scope))
                localHelpers.insert(f.helper);
        const Tokens& t = file.tokens;
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i].kind != Kind::Identifier || !is(t[i + 1], "("))
                continue;
            const bool qualified = i > 0 && (is(t[i - 1], ".") || is(t[i - 1], "->") || is(t[i - 1], "::"));
            const bool lookUp = t[i].text == QLatin1String("lookUp");
            const bool lookup = lookUp || m_lookupNames.contains(t[i].text)
                || (localHelpers.contains(t[i].text) && !qualified);
            if (!lookup || isDeclaration(t, i))
                continue;
            const size_t close = closing(t, i + 1);
            const auto args = arguments(t, i + 1, close);
            const size_t keyIndex = lookUp ? 1 : 0;
            if (args.size() != keyIndex + 1)
                continue; // another function of the same name (no key in that place)
            const Tokens& key = args[keyIndex];
            if (passesALookupOn(key))
                continue; // a lookup handed to another (a member set from a parameter), no key
            if (const auto read = keysOf(key)) {
                for (const QString& text : *read)
                    m_keys.push_back({file.name, t[i].line, text});
                continue;
            }
            const QString written = joined(key);
            bool declared = false;
            for (size_t f = 0; f < m_forwarders.size(); ++f) {
                if (file.name.endsWith(m_forwarders[f].file) && written == m_forwarders[f].argument) {
                    used[f] = true;
                    declared = true;
                }
            }
            if (!declared)
                m_unread.push_back({file.name, t[i].line, written});
        }
    }

    std::vector<File> m_files;
    std::vector<Forwarder> m_forwarders;
    QHash<QString, QStringList> m_constants;
    QSet<QString> m_lookupNames;
    std::vector<Key> m_keys;
    std::vector<Unread> m_unread;
    QStringList m_staleForwarders;
};

} // namespace vty::test
