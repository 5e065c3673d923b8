// The user's filter expression: what it becomes, which tables it joins, and
// what it refuses. V1 lies in the analysed table QK1919_1, V2 in QK1919_2,
// V3 in QK1919_10.
#include "dao.h"
#include "localtimezone.h"
#include "qstringprint.h"
#include "queries/countquery.h"
#include "queries/filtertranslator.h"
#include "testenv.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

using namespace vty::analysis;

namespace {

std::optional<DataColumn> lookup(const QString& name)
{
    static const std::map<QString, DataColumn> variables = {
        {QStringLiteral("V1"), {QStringLiteral("QK1919_1"), QStringLiteral("V1")}},
        {QStringLiteral("V2"), {QStringLiteral("QK1919_2"), QStringLiteral("V2")}},
        {QStringLiteral("V3"), {QStringLiteral("QK1919_10"), QStringLiteral("F3")}},
        {QStringLiteral("V-4"), {QStringLiteral("QK1919_1"), QStringLiteral("V 4")}},
    };
    // The codebook finds names without regard to case.
    for (const auto& [known, column] : variables)
        if (known.compare(name, Qt::CaseInsensitive) == 0)
            return column;
    return std::nullopt;
}

struct Accepted {
    const char* filter;
    const char* condition;
    const char* joins; // comma-separated
    const char* table = "QK1919_1";
    const char* secondTable = "";
};

struct Refused {
    const char* filter;
    FilterError::Kind kind;
    const char* subject;
    const char* message;
};

// The filter refused as the case says, with no translation; its message.
QString refusedMessage(const Refused& c)
{
    const FilterResult r = translateFilter(QString::fromUtf8(c.filter), QStringLiteral("QK1919_1"), {}, lookup);
    EXPECT_TRUE(r.error.has_value()) << c.filter;
    EXPECT_FALSE(r.translation.has_value()) << c.filter;
    if (!r.error)
        return {};
    EXPECT_EQ(r.error->kind, c.kind) << c.filter;
    EXPECT_EQ(r.error->subject, QString::fromUtf8(c.subject)) << c.filter;
    return r.error->message;
}

} // namespace

TEST(FilterTranslator, AcceptedExpressions)
{
    const Accepted cases[] = {
        {"V1 = 5", "QK1919_1.V1 = 5", ""},
        {"V1=5 AND V2<>3", "QK1919_1.V1=5 AND QK1919_2.V2<>3", "QK1919_2"},
        {"V1=-5", "QK1919_1.V1=-5", ""},
        {"V1=1.5", "QK1919_1.V1=1.5", ""},
        {"V1='ja'", "QK1919_1.V1='ja'", ""},
        {"V1=\"ja\"", "QK1919_1.V1=\"ja\"", ""},
        {"V1='O''Brien'", "QK1919_1.V1='O''Brien'", ""},
        {"5 = V1", "5 = QK1919_1.V1", ""},
        {"(V1=1 OR V1=2) AND NOT V2=3", "(QK1919_1.V1=1 OR QK1919_1.V1=2) AND NOT QK1919_2.V2=3", "QK1919_2"},
        {"v1=1 and V2=2", "QK1919_1.V1=1 and QK1919_2.V2=2", "QK1919_2"},
        {"V2=1 OR V2=2", "QK1919_2.V2=1 OR QK1919_2.V2=2", "QK1919_2"},
        // A table whose name is part of another's is joined all the same.
        {"V3=1 AND V1=2", "QK1919_10.F3=1 AND QK1919_1.V1=2", "QK1919_10,QK1919_1", "QK1919_2"},
        // The crosstab's second table is read already.
        {"V2=1", "QK1919_2.V2=1", "", "QK1919_1", "qk1919_2"},
        {"V1>=2 AND V1<=4", "QK1919_1.V1>=2 AND QK1919_1.V1<=4", ""},
        {"V1=Yes OR V1=Null", "QK1919_1.V1=Yes OR QK1919_1.V1=Null", ""},
        {"V1=#1/2/2020#", "QK1919_1.V1=#1/2/2020#", ""},
        {"V1=Int(V2)", "QK1919_1.V1=Int(QK1919_2.V2)", "QK1919_2"},
        {"V-4=1", "QK1919_1.[V 4]=1", ""},
        {"", "", ""},
        // A value in quotes is a value, whatever it holds: blanks,
        // parentheses, "--", ";", "/*" and quotes doubled inside.
        {"V1='--'", "QK1919_1.V1='--'", ""},
        {"V1=\"--\"", "QK1919_1.V1=\"--\"", ""},
        {"V1='a;b'", "QK1919_1.V1='a;b'", ""},
        {"V1='/* x */'", "QK1919_1.V1='/* x */'", ""},
        {"V1='a b (c)' AND V2=1", "QK1919_1.V1='a b (c)' AND QK1919_2.V2=1", "QK1919_2"},
        {"V1='O''Brien -- ja; nein' OR V1=''''", "QK1919_1.V1='O''Brien -- ja; nein' OR QK1919_1.V1=''''", ""},
        {"V1=\"er sagte \"\"--\"\"; ja\"", "QK1919_1.V1=\"er sagte \"\"--\"\"; ja\"", ""},
        {"(V1='1;2') AND NOT V2=\"x\"", "(QK1919_1.V1='1;2') AND NOT QK1919_2.V2=\"x\"", "QK1919_2"},
        {"V1=#1/2/2020 10:30#", "QK1919_1.V1=#1/2/2020 10:30#", ""},
        // A date in every form the database reads as a date; Date and Now
        // called with nothing inside.
        {"V1=#2020-01-02#", "QK1919_1.V1=#2020-01-02#", ""},
        {"V1<#10:30# OR V1=#1/2/2020 10:30 PM#", "QK1919_1.V1<#10:30# OR QK1919_1.V1=#1/2/2020 10:30 PM#", ""},
        {"V1<Date() AND V2>Now()", "QK1919_1.V1<Date() AND QK1919_2.V2>Now()", "QK1919_2"},
    };
    for (const Accepted& c : cases) {
        const FilterResult r = translateFilter(QString::fromUtf8(c.filter), QString::fromUtf8(c.table), QString::fromUtf8(c.secondTable), lookup);
        ASSERT_TRUE(r.translation.has_value()) << c.filter << ": " << (r.error ? r.error->message.toStdString() : std::string());
        EXPECT_EQ(r.translation->condition, QString::fromUtf8(c.condition)) << c.filter;
        EXPECT_EQ(r.translation->joins.join(QLatin1Char(',')), QString::fromUtf8(c.joins)) << c.filter;
    }
}

TEST(FilterTranslator, JoinChainNestsEachTable)
{
    const FilterResult r = translateFilter(QStringLiteral("V2=1 AND V3=2"), QStringLiteral("QK1919_1"), {}, lookup);
    ASSERT_TRUE(r.translation);
    EXPECT_EQ(r.translation->parentheses(), QStringLiteral("(("));
    EXPECT_EQ(r.translation->joinChain(), QStringLiteral(" INNER JOIN QK1919_2 ON q.ID = QK1919_2.dt_CaseID)  INNER JOIN QK1919_10 ON q.ID = "
                                                         "QK1919_10.dt_CaseID) "));
}

TEST(FilterTranslator, RefusedExpressions)
{
    const Refused cases[] = {
        {"V1 = -5", FilterError::Kind::UnknownVariable, "-5", "-5 nicht gefunden"},
        {"V1 = 1.5", FilterError::Kind::ForbiddenCharacter, ".", "Unerlaubtes Zeichen: ."},
        {"V1 = 'ja'", FilterError::Kind::ForbiddenCharacter, "'", "Unerlaubtes Zeichen: '"},
        {"1V", FilterError::Kind::UnknownVariable, "V", "V nicht gefunden"},
        {"V1 = ä", FilterError::Kind::ForbiddenCharacter, "ä", "Unerlaubtes Zeichen: ä"},
        {"Vä=1", FilterError::Kind::ForbiddenCharacter, "ä", "Unerlaubtes Zeichen: ä"},
        {"V9=1", FilterError::Kind::UnknownVariable, "V9", "V9 nicht gefunden"},
        // What would end the statement, cut it or be no value at all.
        {"V1=1;DELETE", FilterError::Kind::UnsafeValue, "1;DELETE", "keine zweite Anweisung"},
        {"V1=1;", FilterError::Kind::UnsafeValue, "1;", "keine zweite Anweisung"},
        {"V1=1--", FilterError::Kind::UnsafeValue, "1--", "keine Kommentare"},
        {"V1=1/*", FilterError::Kind::UnsafeValue, "1/*", "keine Kommentare"},
        {"V1=dt_CaseID", FilterError::Kind::UnsafeValue, "dt_CaseID", "Unerlaubter Wert: dt_CaseID"},
        {"V1=x'41'", FilterError::Kind::UnsafeValue, "x'41'", "Unerlaubter Wert"},
        {"V1='a'||V1", FilterError::Kind::UnsafeValue, "'a'||V1", "Unerlaubter Wert"},
        {"V1=load_extension", FilterError::Kind::UnsafeValue, "load_extension", "Unerlaubter Wert"},
        {"V1=Int V2", FilterError::Kind::UnsafeValue, "Int", "Unerlaubter Wert: Int"},
        {"V1=5AND", FilterError::Kind::UnsafeValue, "5AND", "Unerlaubter Wert"},
        // Outside a value too: said as what they would do, naming the filter.
        {"V1;", FilterError::Kind::ForbiddenCharacter, ";", "keine zweite Anweisung"},
        {"V1 = 1;", FilterError::Kind::ForbiddenCharacter, ";", "keine zweite Anweisung"},
        {"V1 = 1 ; DELETE", FilterError::Kind::ForbiddenCharacter, ";", "keine zweite Anweisung"},
        {"V1 = 1 -- x", FilterError::Kind::ForbiddenCharacter, "--", "keine Kommentare"},
        {"-- x", FilterError::Kind::ForbiddenCharacter, "--", "keine Kommentare"},
        {"V1 = 1 /* x */", FilterError::Kind::ForbiddenCharacter, "/*", "keine Kommentare"},
        {"V1 = 1 */", FilterError::Kind::ForbiddenCharacter, "*/", "keine Kommentare"},
        {"SELECT", FilterError::Kind::UnknownVariable, "SELECT", "SELECT nicht gefunden"},
        {"V1 = 1 / 2", FilterError::Kind::ForbiddenCharacter, "/", "Unerlaubtes Zeichen: /"},
        // Outside its quotes a value is read as before.
        {"V1='a'--", FilterError::Kind::UnsafeValue, "'a'--", "keine Kommentare"},
        {"V1='a';DELETE", FilterError::Kind::UnsafeValue, "'a';DELETE", "keine zweite Anweisung"},
        {"V1='a' ; DELETE", FilterError::Kind::ForbiddenCharacter, ";", "keine zweite Anweisung"},
        {"V1='a' -- x", FilterError::Kind::ForbiddenCharacter, "--", "keine Kommentare"},
        {"V1='a'b'", FilterError::Kind::UnsafeValue, "'a'b'", "Unerlaubter Wert"},
        // A quote never closed takes the rest of the filter into the value.
        {"V1='a ;DELETE", FilterError::Kind::UnsafeValue, "'a ;DELETE", "keine zweite Anweisung"},
        {"V1=#1/2/2020 -- x", FilterError::Kind::UnsafeValue, "#1/2/2020 -- x", "keine Kommentare"},
        // A date that is no date, whatever it holds between its "#" signs.
        {"V1=#--#", FilterError::Kind::UnsafeValue, "#--#", "„#--#“ ist kein Datum."},
        {"V1=# #", FilterError::Kind::UnsafeValue, "# #", "„# #“ ist kein Datum."},
        {"V1=##", FilterError::Kind::UnsafeValue, "##", "„##“ ist kein Datum."},
        {"V1=#99#", FilterError::Kind::UnsafeValue, "#99#", "„#99#“ ist kein Datum."},
        {"V1=#1-1-1-1#", FilterError::Kind::UnsafeValue, "#1-1-1-1#", "„#1-1-1-1#“ ist kein Datum."},
        {"V1=#13/13/2020# OR V1=1", FilterError::Kind::UnsafeValue, "#13/13/2020#", "„#13/13/2020#“ ist kein Datum: Es gibt keinen Monat 13."},
        {"V1=#1.2.2020#", FilterError::Kind::UnsafeValue, "#1.2.2020#", "„#1.2.2020#“ ist kein Datum."},
        {"V1=#1/2/2020;#", FilterError::Kind::UnsafeValue, "#1/2/2020;#", "„#1/2/2020;#“ ist kein Datum."},
        {"V1=#abc#", FilterError::Kind::UnsafeValue, "#abc#", "„#abc#“ ist kein Datum."},
        // Why a date is none is said first, naming the literal.
        {"V1=#2/30/2020#", FilterError::Kind::UnsafeValue, "#2/30/2020#", "„#2/30/2020#“ ist kein Datum: Der Monat 2 des Jahres 2020 hat keinen Tag 30."},
        {"V1=#Feb 30, 2020#", FilterError::Kind::UnsafeValue, "#Feb 30, 2020#",
         "„#Feb 30, 2020#“ ist kein Datum: Der Monat 2 des Jahres 2020 hat keinen Tag 30."},
        {"V1=#1/2/2020 25:00#", FilterError::Kind::UnsafeValue, "#1/2/2020 25:00#", "„#1/2/2020 25:00#“ ist kein Datum: „25:00“ ist keine Uhrzeit."},
        {"V1=#1/2/10000#", FilterError::Kind::UnsafeValue, "#1/2/10000#",
         "„#1/2/10000#“ ist kein Datum: Das Jahr 10000 liegt nicht zwischen 100 und 9999."},
    };
    for (const Refused& c : cases) {
        const QString message = refusedMessage(c);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.filter << ": " << message.toStdString();
        // Every refusal but a name not found or a character as such names the
        // filter, after the reason.
        const bool named = !message.contains(QStringLiteral("nicht gefunden")) && !message.contains(QStringLiteral("Unerlaubtes Zeichen"));
        EXPECT_EQ(message.endsWith(QStringLiteral("\nFilter: ") + QString::fromUtf8(c.filter)), named) << c.filter;
    }
}

// A filter that is no condition is refused before it becomes a statement:
// the message names the filter and says what is wrong in it.
TEST(FilterTranslator, AFilterThatIsNoConditionSaysWhatIsWrong)
{
    const Refused cases[] = {
        {"(V1 = 1", FilterError::Kind::Syntax, "(", "Eine Klammer „(“ wird nicht geschlossen."},
        {"((V1 = 1) AND (V2 = 2)", FilterError::Kind::Syntax, "(", "Eine Klammer „(“ wird nicht geschlossen."},
        {"V1=Int(V2", FilterError::Kind::Syntax, "(", "Eine Klammer „(“ wird nicht geschlossen."},
        {"V1 = 1)", FilterError::Kind::Syntax, ")", "Die Klammer „)“ schließt keine geöffnete."},
        {"V1 =", FilterError::Kind::Syntax, "=", "Nach „=“ fehlt ein Wert."},
        {"V1 = 1 AND V2 <>", FilterError::Kind::Syntax, "<>", "Nach „<>“ fehlt ein Wert."},
        {"V1 = 1 AND", FilterError::Kind::Syntax, "AND", "Nach „AND“ fehlt eine Bedingung."},
        {"V1 = 1 OR NOT", FilterError::Kind::Syntax, "NOT", "Nach „NOT“ fehlt eine Bedingung."},
        {"= 1", FilterError::Kind::Syntax, "=", "Vor „=“ fehlt ein Wert."},
        {"AND V1 = 1", FilterError::Kind::Syntax, "AND", "Vor „AND“ fehlt eine Bedingung."},
        {"V1 = 1 AND ()", FilterError::Kind::Syntax, ")", "Vor „)“ fehlt eine Bedingung."},
        {"V1 1", FilterError::Kind::Syntax, "1", "Zwischen „V1“ und „1“ fehlt ein Operator."},
        {"V1 = 1 V2 = 2", FilterError::Kind::Syntax, "V2", "Zwischen „1“ und „V2“ fehlt ein Operator."},
        {"(V1 = 1 V2)", FilterError::Kind::Syntax, "V2", "Zwischen „1“ und „V2“ fehlt ein Operator."},
        {"V1 == 1", FilterError::Kind::Syntax, "==", "„==“ ist kein Vergleichsoperator."},
        {"V1 => 1", FilterError::Kind::Syntax, "=>", "„=>“ ist kein Vergleichsoperator."},
        {"V1=Now(V2)", FilterError::Kind::Syntax, "V2", "„Now“ wird ohne Wert aufgerufen: „Now()“."},
        {"V1<date(1) OR V1 = 1", FilterError::Kind::Syntax, "1", "„date“ wird ohne Wert aufgerufen: „date()“."},
        {"V1=Now(", FilterError::Kind::Syntax, "(", "Eine Klammer „(“ wird nicht geschlossen."},
        // Blanks alone would become an empty condition.
        {"   ", FilterError::Kind::Syntax, "   ", "Der Filter enthält keine Bedingung."},
        {" ", FilterError::Kind::Syntax, " ", "Der Filter enthält keine Bedingung."},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(refusedMessage(c), QString::fromUtf8(c.message) + QStringLiteral("\nFilter: ") + QString::fromUtf8(c.filter))
            << c.filter;
    }
    // In English through the text lookup.
    const auto english = [](const QString& german) {
        return german == QStringLiteral("Eine Klammer „(“ wird nicht geschlossen.") ? QStringLiteral("A parenthesis \"(\" is not closed.")
                                                                                   : german;
    };
    const FilterResult r = translateFilter(QStringLiteral("(V1 = 1"), QStringLiteral("QK1919_1"), {}, lookup, english);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, QStringLiteral("A parenthesis \"(\" is not closed.\nFilter: (V1 = 1"));
}

// The filter a message names stands on its first line: a line break in it
// is a blank there, as in a copied cell, never a raw carriage return.
TEST(FilterTranslator, AFilterNamedInAMessageStandsOnOneLine)
{
    const struct {
        Refused refused;
        const char* message; // the whole message
    } cases[] = {
        {{"\r\n", FilterError::Kind::Syntax, "\r\n", ""}, "Der Filter enthält keine Bedingung.\nFilter:  "},
        {{"\r", FilterError::Kind::Syntax, "\r", ""}, "Der Filter enthält keine Bedingung.\nFilter:  "},
        {{" \n ", FilterError::Kind::Syntax, " \n ", ""}, "Der Filter enthält keine Bedingung.\nFilter:    "},
        {{"V1=1;\r\nDELETE", FilterError::Kind::UnsafeValue, "1;\r\nDELETE", ""},
         "Der Filter darf nur eine Bedingung enthalten, keine zweite Anweisung.\nFilter: V1=1; DELETE"},
    };
    for (const auto& c : cases) {
        const QString message = refusedMessage(c.refused);
        EXPECT_EQ(message, QString::fromUtf8(c.message)) << c.refused.filter;
        EXPECT_FALSE(message.contains(QLatin1Char('\r'))) << c.refused.filter;
    }
}

// A value in quotes is read alike by the translation, by the check that the
// filter is a condition and by the database: after a variable it is taken
// whole or refused whole, it is one value before the next word, and where
// it is taken the database reads it as the one literal it is.
TEST(FilterTranslator, AValueInQuotesIsReadAlikeByTheTranslationTheSyntaxCheckAndTheDatabase)
{
    const struct {
        const char* value;
        bool taken;
        const char* refused = nullptr; // what a refusal names, where not the value
    } shapes[] = {
        {"'ja'", true},
        {"''", true},
        {"''''", true},
        {"'O''Brien'", true},
        {"'a b (c) = d <> e'", true},
        {"'--;/* x */'", true},
        {"'#1/2/2020'", true},
        {"'\"'", true},
        {"\"ja\"", true},
        {"\"\"\"\"", true},
        {"\"it's (so)\"", true},
        {"\"a \"\"b\"\" -- c\"", true},
        {"#1/2/2020#", true},
        {"# 1/2/2020 #", true},
        {"#2020-01-02 10:30#", true},
        {"#10:30:15#", true},
        {"#1/2/2020 10:30 PM#", true},
        {"#1/2/20#", true},
        {"#3/29/2020 2:30#", true},
        {"#10:30 PM#", true},
        {"#2020/1/2#", true},
        {"#1-2-2020#", true},
        {"#Jan 2, 2020#", true},
        {"#2 Jan 2020#", true},
        {"#January 2, 2020 10:30 PM#", true},
        {"#--#", false},
        {"# #", false},
        {"##", false},
        {"#99#", false},
        {"#1-1-1-1#", false},
        {"#13/13/2020#", false},
        {"#1.2.2020#", false},
        {"#1/2/2020'#", false},
        {"#'a'#", false},
        {"#1/2/2020##", false, "#1/2/2020## AND V2=1"},
        {"'a'b'", false, "'a'b' AND V2=1"},
        {"'a''", false, "'a'' AND V2=1"},
        {"\"a\"\"", false, "\"a\"\" AND V2=1"},
    };
    static const QRegularExpression oneLiteral(QStringLiteral("^SELECT '([^']|'')*' COLLATE NOCASE$"));
    for (const auto& shape : shapes) {
        const QString value = QString::fromUtf8(shape.value);
        SCOPED_TRACE(shape.value);
        const FilterResult r = translateFilter(QStringLiteral("V1=") + value + QStringLiteral(" AND V2=1"), QStringLiteral("QK1919_1"), {}, lookup);
        if (!shape.taken) {
            ASSERT_TRUE(r.error);
            EXPECT_EQ(r.error->subject, shape.refused ? QString::fromUtf8(shape.refused) : value);
            continue;
        }
        ASSERT_TRUE(r.translation) << r.error->message.toStdString();
        EXPECT_EQ(r.translation->condition, QStringLiteral("QK1919_1.V1=") + value + QStringLiteral(" AND QK1919_2.V2=1"));
        // The syntax check reads the same value: the one word before "V2".
        const FilterResult apart = translateFilter(QStringLiteral("V1=") + value + QStringLiteral(" V2=1"), QStringLiteral("QK1919_1"), {}, lookup);
        ASSERT_TRUE(apart.error);
        EXPECT_TRUE(apart.error->message.contains(QStringLiteral("Zwischen „%1“ und „V2“ fehlt ein Operator.").arg(value)))
            << apart.error->message.toStdString();
        // The database reads one literal there: the text, or the date it names.
        try {
            const QString read = vty::dao::translateJetSql(QStringLiteral("SELECT ") + value);
            EXPECT_TRUE(oneLiteral.match(read).hasMatch()) << read.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the database reads no literal there: " << e.what();
        }
    }
}

// A date filter counts the cases a count by hand finds, whatever the local
// time zone: a date in a filter has none, so a time that daylight saving
// skips or repeats is a time like any other.
TEST(FilterTranslator, DateFiltersCountTheCasesACountByHandFinds)
{
    const QString dir = vty::test::scratchDir(QStringLiteral("filter-dates"));
    auto db = vty::dao::DBEngine::instance().createDatabase(dir + QStringLiteral("/data.mdb"));
    db->execute(QStringLiteral("CREATE TABLE QK1919_1 (dt_CaseID INTEGER, V1 DATETIME)"));
    const char* stored[] = {"2020-01-02 00:00:00", "2020-01-02 22:30:00", "2020-03-29 02:30:00", "2020-03-29 03:15:00",
                            "2020-10-25 02:30:00", "1999-01-02 00:00:00", "2029-01-02 00:00:00", "1899-12-30 22:30:00",
                            "1899-12-30 10:30:00"};
    int id = 0;
    for (const char* value : stored)
        db->execute(QStringLiteral("INSERT INTO QK1919_1 VALUES (%1, '%2')").arg(++id).arg(QString::fromLatin1(value)));
    db->execute(QStringLiteral("INSERT INTO QK1919_1 VALUES (%1, Null)").arg(++id));
    db->createQueryDef(QStringLiteral("q"), QStringLiteral("SELECT QK1919_1.dt_CaseID AS ID FROM QK1919_1;"));

    const struct {
        const char* filter;
        int byHand; // the rows of `stored` it keeps
    } cases[] = {
        {"V1=#Jan 2, 2020#", 1},
        {"V1>#2020/1/1# AND V1<#1-3-2020#", 2},
        {"V1=#3/29/2020 2:30#", 1},
        {"V1>#3/29/2020 2:00 AM# AND V1<#3/29/2020 3:00#", 1},
        {"V1=#10/25/2020 2:30#", 1},
        {"V1=#10:30 PM#", 1},
        {"V1<#12/31/1899#", 2},
        {"V1=#1/2/0099# OR V1=#1/2/29#", 2},
        {"V1>#January 2, 2020 10:30 PM#", 4},
    };
    for (const char* zoneName : vty::test::kDateTestZones) {
        const vty::test::LocalTimeZone zone(zoneName);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(zoneName) + ": " + c.filter);
            const FilterResult filter = translateFilter(QString::fromUtf8(c.filter), QStringLiteral("QK1919_1"), {}, lookup);
            if (!filter.translation) {
                ADD_FAILURE() << filter.error->message.toStdString();
                continue;
            }
            CountQueryInput in;
            in.variable = {QStringLiteral("QK1919_1"), QStringLiteral("V1")};
            in.variableName = QStringLiteral("V1");
            in.filter = filter.translation;
            const CountQuery query = buildCountQuery(in).value();
            int counted = 0;
            auto rs = db->openRecordset(query.text, query.parameters, vty::dao::dbOpenSnapshot);
            for (; !rs->eof(); rs->moveNext())
                counted += rs->value(QStringLiteral("Count")).toInt();
            EXPECT_EQ(counted, c.byHand);
        }
    }
}

TEST(FilterTranslator, MessagesThroughTheTextLookup)
{
    const auto english = [](const QString& german) {
        return german == QLatin1String("nicht gefunden") ? QStringLiteral("not found") : german;
    };
    const FilterResult r = translateFilter(QStringLiteral("V9=1"), QStringLiteral("QK1919_1"), {}, lookup, english);
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->message, QStringLiteral("V9 not found"));
}

TEST(FilterTranslator, NamesForSql)
{
    EXPECT_EQ(vty::dao::jetName(QStringLiteral("QK1919_1")), QStringLiteral("QK1919_1"));
    EXPECT_EQ(vty::dao::jetName(QStringLiteral("V 4")), QStringLiteral("[V 4]"));
    EXPECT_EQ(vty::dao::jetName(QStringLiteral("V]4")), std::nullopt);
    EXPECT_EQ(vty::dao::jetName(QString()), std::nullopt);
    EXPECT_EQ(sqlColumn(QStringLiteral("T"), QStringLiteral("a\nb")), std::nullopt);
}
