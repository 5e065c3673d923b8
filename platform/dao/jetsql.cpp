#include "jetsql.h"

#include "datecomparisons.h"
#include "jetdialect.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace vty::dao {

namespace detail {
struct CompiledLike;
CompiledLike* compileLikePattern(const QString& pattern);
void freeLikePattern(void* p);
bool matchLikePattern(const CompiledLike* p, const QString& text);
} // namespace detail

namespace {

unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

int compareFolded(const char* a, int lengthA, const char* b, int lengthB)
{
    const QString left = QString::fromUtf8(a, lengthA);
    const QString right = QString::fromUtf8(b, lengthB);
    const int result = left.compare(right, Qt::CaseInsensitive);
    return (result > 0) - (result < 0);
}

int collateNoCase(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareJetText(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

QString valueText(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// The text Jet gives a value where text is needed (LIKE, &).
QString jetText(sqlite3_value* v, bool invariant)
{
    if (sqlite3_value_type(v) == SQLITE_FLOAT)
        return invariant ? jetNumberTextInvariant(sqlite3_value_double(v)) : jetNumberText(sqlite3_value_double(v));
    return valueText(v);
}

bool isTrue(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return false;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) != 0.0;
    default: {
        const auto number = jetCDbl(valueText(v), QLocale::c());
        return number && *number != 0.0;
    }
    }
}

void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // x LIKE y arrives as like(y, x).
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    auto* compiled = static_cast<detail::CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled) {
        compiled = detail::compileLikePattern(valueText(argv[0]));
        sqlite3_set_auxdata(ctx, 0, compiled, detail::freeLikePattern);
        compiled = static_cast<detail::CompiledLike*>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) { // SQLite dropped it (out of memory): compile for this row only
            std::unique_ptr<detail::CompiledLike, void (*)(void*)> once(detail::compileLikePattern(valueText(argv[0])), detail::freeLikePattern);
            sqlite3_result_int(ctx, detail::matchLikePattern(once.get(), jetText(argv[1], true)) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, detail::matchLikePattern(compiled, jetText(argv[1], true)) ? 1 : 0);
}

void valFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_value(ctx, argv[0]);
        return;
    default:
        sqlite3_result_double(ctx, jetVal(valueText(argv[0])));
    }
}

void cdblFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        return;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    default: {
        const auto number = jetCDbl(valueText(argv[0]));
        if (!number) {
            sqlite3_result_error(ctx, "Data type mismatch in criteria expression.", -1);
            return;
        }
        sqlite3_result_double(ctx, *number);
    }
    }
}

void nzFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) != SQLITE_NULL)
        sqlite3_result_value(ctx, argv[0]);
    else if (argc > 1)
        sqlite3_result_value(ctx, argv[1]);
    else
        sqlite3_result_text(ctx, "", 0, SQLITE_STATIC);
}

void iifFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Both branches were evaluated already, as Jet does.
    sqlite3_result_value(ctx, isTrue(argv[0]) ? argv[1] : argv[2]);
}

void isNullFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_result_int(ctx, sqlite3_value_type(argv[0]) == SQLITE_NULL ? -1 : 0);
}

void concatFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // Jet's &: Null counts as "", and only Null & Null stays Null.
    QString text;
    bool allNull = true;
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        allNull = false;
        text += jetText(argv[i], false);
    }
    if (allNull) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

struct FunctionDefinition {
    const char* name;
    int argc;
    void (*function)(sqlite3_context*, int, sqlite3_value**);
    bool deterministic;
};

} // namespace

int compareJetText(const char* a, int lengthA, const char* b, int lengthB)
{
    // Bytes are compared one by one, ASCII letters folded; the first pair of
    // differing bytes that is not plain ASCII hands the comparison to Unicode
    // case folding, which agrees on the identical prefix.
    // When one text is a prefix of the other (without regard to case), the
    // shorter sorts first whatever follows, so the tail needs no look.
    const auto* left = reinterpret_cast<const unsigned char*>(a);
    const auto* right = reinterpret_cast<const unsigned char*>(b);
    const int common = std::min(lengthA, lengthB);
    for (int i = 0; i < common; ++i) {
        unsigned char l = left[i];
        unsigned char r = right[i];
        if (l == r)
            continue; // the same bytes are the same characters, folded or not
        if ((l | r) >= 0x80)
            return compareFolded(a, lengthA, b, lengthB);
        l = asciiLower(l);
        r = asciiLower(r);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return (lengthA > lengthB) - (lengthA < lengthB);
}

int detail::registerJetCollationAs(sqlite3* db, const char* name)
{
    return sqlite3_create_collation_v2(db, name, SQLITE_UTF8, nullptr, collateNoCase, nullptr);
}

int registerJetSql(sqlite3* db)
{
    // A name in brackets or double quotes that names no field is a parameter
    // to Jet, never a text: SQLite's fallback to a string literal is off.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    int rc = sqlite3_create_collation_v2(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase, nullptr);
    static const FunctionDefinition functions[] = {
        {"like", 2, likeFunction, true},
        {"val", 1, valFunction, true},
        {"cdbl", 1, cdblFunction, false}, // follows the current locale
        {"nz", 1, nzFunction, true},
        {"nz", 2, nzFunction, true},
        {"iif", 3, iifFunction, true},
        {"vty_isnull", 1, isNullFunction, true},
        {"vty_concat", -1, concatFunction, false}, // number texts follow the locale
    };
    for (const FunctionDefinition& f : functions) {
        if (rc != SQLITE_OK)
            break;
        const int flags = SQLITE_UTF8 | SQLITE_INNOCUOUS | (f.deterministic ? SQLITE_DETERMINISTIC : 0);
        rc = sqlite3_create_function_v2(db, f.name, f.argc, flags, nullptr, f.function, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = detail::registerJetFunctions(db);
    if (rc == SQLITE_OK)
        rc = detail::registerDateProbeMarkers(db);
    return rc;
}

} // namespace vty::dao
