// vty-sysdb: builds the system database "Vy.mdb" from its text sources.
//
//   vty-sysdb --texts texts.tsv --controls controls.tsv --out Vy.mdb
//
// texts.tsv holds German/English pairs for the text lookup, controls.tsv the
// control texts of the windows; in both, "\n" stands for a line break. The file is written beside the target and
// renamed over it only when complete. Its tables and stored queries go in
// through the database layer's catalogue writer, its rows through the
// layer's statements.
#include "cataloguewriter.h"
#include "connection.h"
#include "daoerror.h"
#include "jetsql.h"
#include "lookupkey.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

// Carries the finished console text from the steps below up to main, which prints it and returns
// exit code 1.
struct Failure {
    QString message;
};

// "\n", "\t" and "\\" stand for a line break, a tab and a backslash.
QString unescape(const QString& field)
{
    // Each backslash is consumed together with the character after it, so an escaped backslash
    // cannot start a second escape: the four characters a, \, \, n give a, \, n and no line break.
    // A lone backslash at the end is kept.
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field.at(i) != QLatin1Char('\\') || i + 1 == field.size()) {
            text += field.at(i);
            continue;
        }
        const QChar next = field.at(++i);
        text += next == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : next == QLatin1Char('t') ? QChar(QLatin1Char('\t')) : next;
    }
    return text;
}

// Returns one list per data line, each exactly `columns` fields long; insert relies on that width
// when it binds one value per placeholder.
std::vector<QStringList> readTsv(const QString& path, int columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1").arg(path)};
    std::vector<QStringList> rows;
    int lineNumber = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        // Counted before any line is skipped, so the number in the error message matches the line
        // in an editor.
        ++lineNumber;
        QString line = QString::fromUtf8(raw);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // This also drops the empty piece that split leaves after a final line break.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        // Unescaping has to follow the split: a \t written inside a field then becomes a tab in
        // its text and adds no column.
        for (QString& field : fields)
            field = unescape(field);
        if (fields.size() != columns)
            throw Failure{QStringLiteral("%1:%2: %3 columns expected, %4 found")
                              .arg(path)
                              .arg(lineNumber)
                              .arg(columns)
                              .arg(fields.size())};
        rows.push_back(fields);
    }
    return rows;
}

// Owns the SQLite connection of the file being built and turns SQLite's error codes into Failure.
// Destruction closes the connection, and SQLite then rolls back a transaction that was not
// committed.
class Writer {
public:
    explicit Writer(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw Failure{QStringLiteral("cannot create %1").arg(path)};
        vty::dao::registerJetSql(m_db);
    }
    ~Writer() { sqlite3_close(m_db); }

    sqlite3* handle() const { return m_db; }

    void createCatalogue()
    {
        if (vty::dao::createCatalogueTables(m_db) != SQLITE_OK)
            throw Failure{QString::fromUtf8(sqlite3_errmsg(m_db))};
    }

    void exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is allocated by SQLite, so it is copied before sqlite3_free releases it.
            const QString message = QString::fromUtf8(error ? error : "?");
            sqlite3_free(error);
            throw Failure{message};
        }
    }

    // Inserts the rows; an empty value is Null in the columns marked.
    void insert(const QString& sql, const std::vector<QStringList>& rows, const std::vector<bool>& nullWhenEmpty = {})
    {
        vty::dao::detail::Statement statement(m_db, sql, vty::dao::source::Database);
        for (const QStringList& values : rows) {
            for (int i = 0; i < values.size(); ++i) {
                // Columns past the end of the marks count as unmarked; with the default empty list
                // an empty value is stored as empty text, not as Null.
                const bool null = i < static_cast<int>(nullWhenEmpty.size()) && nullWhenEmpty[static_cast<size_t>(i)]
                    && values[i].isEmpty();
                statement.bindValue(i + 1, null ? QVariant() : QVariant(values[i]));
            }
            statement.step();
            statement.reset();
        }
    }

private:
    sqlite3* m_db = nullptr;
};

using vty::dao::FieldDef;

FieldDef key() // the tables' AutoNumber ID
{
    FieldDef field(QStringLiteral("ID"), vty::dao::dbLong, vty::dao::fixedFieldSize(vty::dao::dbLong));
    field.setAttributes(vty::dao::dbAutoIncrField);
    return field;
}

FieldDef number(const char* name)
{
    return FieldDef(QString::fromLatin1(name), vty::dao::dbLong, vty::dao::fixedFieldSize(vty::dao::dbLong));
}

FieldDef text(const char* name, int type = vty::dao::dbText)
{
    FieldDef field(QString::fromLatin1(name), type);
    field.setAllowZeroLength(true);
    return field;
}

FieldDef memo(const char* name) { return text(name, vty::dao::dbMemo); }

void createTables(sqlite3* db)
{
    vty::dao::CatalogueWriter catalogue(db);
    catalogue.createTable(QStringLiteral("tblStat"), {key(), text("FormName"), text("CtrlTyp"), text("CtrlName"), number("Index"),
                                                      text("Property"), memo("Deutsch"), memo("Englisch")});
    catalogue.createTable(QStringLiteral("tblstatneu"), {key(), text("formname"), text("ctrltyp"), text("ctrlname"), number("index"),
                                                         text("property"), memo("englisch")});
    catalogue.createTable(QStringLiteral("tblText"), {key(), memo("Deutsch"), memo("Englisch")});
    FieldDef setting(QStringLiteral("key"), vty::dao::dbText, 50);
    setting.setRequired(true);
    catalogue.createTable(QStringLiteral("sys"), {setting, number("wert")}, {QStringLiteral("PRIMARY KEY(\"key\")"), vty::dao::RequiredFields::NotNull});
    // ID order is the order in which build inserts the rows, so its sorting reaches whoever reads
    // this query.
    catalogue.addQuery(QStringLiteral("qdfTblText"), QStringLiteral("SELECT Deutsch, Englisch FROM tblText ORDER BY ID;"));
    // The key texts in these two queries must match the rows of kContents and the keys CSys
    // writes; otherwise a stored setting would read as its default.
    catalogue.addQuery(QStringLiteral("qdfSysLanguage"), QStringLiteral("SELECT wert FROM sys WHERE [key] = 'Language';"));
    catalogue.addQuery(QStringLiteral("qdfSysForm"), QStringLiteral("SELECT wert FROM sys WHERE [key] = 'ShowForm';"));
}

// The rows of sys go in by position, so its columns must stay in the order key, wert. The settings
// start as German (0) and welcome dialog shown (1).
const char* const kContents = R"SQL(
CREATE INDEX tblStat_Form ON tblStat(FormName);
INSERT INTO sys VALUES('Language', 0);
INSERT INTO sys VALUES('ShowForm', 1);
)SQL";

void build(const QString& textsPath, const QString& controlsPath, const QString& outPath)
{
    // Both sources are read in full before any output file is touched, so a malformed line leaves
    // an existing target as it was.
    std::vector<QStringList> texts = readTsv(textsPath, 2);
    const std::vector<QStringList> controls = readTsv(controlsPath, 7);
    // The lookup expects the rows ascending by trimmed, upper-cased German
    // text, compared by UTF-16 code units.
    std::stable_sort(texts.begin(), texts.end(), [](const QStringList& a, const QStringList& b) {
        return vty::services::lookupKey(a[0]) < vty::services::lookupKey(b[0]);
    });

    const QString partial = outPath + QStringLiteral(".part");
    // A run that failed at the rename leaves a complete file here; SQLite would open it with its
    // tables already in place.
    QFile::remove(partial);
    {
        // The inner block closes the connection before the rename, which Windows can refuse while
        // the file is open.
        Writer db(partial);
        // One transaction spans the catalogue and all rows: an exception skips the COMMIT, and
        // closing the connection discards the work.
        db.exec("BEGIN");
        db.createCatalogue();
        createTables(db.handle());
        db.exec(kContents);
        db.insert(QStringLiteral("INSERT INTO tblText(Deutsch, Englisch) VALUES(?, ?)"), texts);
        // The marked columns are Index, Deutsch and Englisch, fields 4, 6 and 7 of the line: an
        // empty fourth field becomes a Null Index, while an empty CtrlName stays empty text.
        db.insert(QStringLiteral("INSERT INTO tblStat(FormName, CtrlTyp, CtrlName, \"Index\", Property, Deutsch, Englisch) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?)"),
                  controls, {false, false, false, true, false, true, true});
        db.exec("COMMIT");
    }
    // QFile::rename does not overwrite an existing file, so the old target has to go first.
    QFile::remove(outPath);
    if (!QFile::rename(partial, outPath))
        throw Failure{QStringLiteral("cannot write %1").arg(outPath)};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QString texts;
    QString controls;
    QString out;
    const QStringList args = app.arguments();
    // Arguments are taken as pairs of name and value. If --out comes last without a value, as the
    // sixth of six arguments, i = 5 fails the test 6 < 6, out stays empty and the usage text
    // follows.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--texts"))
            texts = args[i + 1];
        else if (args[i] == QLatin1String("--controls"))
            controls = args[i + 1];
        else if (args[i] == QLatin1String("--out"))
            out = args[i + 1];
    }
    if (texts.isEmpty() || controls.isEmpty() || out.isEmpty()) {
        std::fprintf(stderr, "usage: vty-sysdb --texts <tsv> --controls <tsv> --out <Vy.mdb>\n");
        return 2;
    }
    try {
        build(texts, controls, out);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "vty-sysdb: %s\n", qPrintable(failure.message));
        return 1;
    } catch (const vty::dao::DaoError& error) {
        std::fprintf(stderr, "vty-sysdb: %s\n", qPrintable(error.description()));
        return 1;
    }
    return 0;
}
