// vty-sysdb: builds the system database "Vy.mdb" from its text sources.
//
//   vty-sysdb --texts texts.tsv --controls controls.tsv --out Vy.mdb
//
// texts.tsv holds German/English pairs for the text lookup, controls.tsv the
// control texts of the windows; in both, "\n" stands for a line break. The file is written beside the target and
// renamed over it only when complete.
#include "cataloguewriter.h"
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

struct Failure {
    QString message;
};

// "\n", "\t" and "\\" stand for a line break, a tab and a backslash.
QString unescape(const QString& field)
{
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

std::vector<QStringList> readTsv(const QString& path, int columns)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1").arg(path)};
    std::vector<QStringList> rows;
    int lineNumber = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        ++lineNumber;
        QString line = QString::fromUtf8(raw);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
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

class Writer {
public:
    explicit Writer(const QString& path)
    {
        if (sqlite3_open(path.toUtf8().constData(), &m_db) != SQLITE_OK)
            throw Failure{QStringLiteral("cannot create %1").arg(path)};
        vty::dao::registerJetSql(m_db);
    }
    ~Writer() { sqlite3_close(m_db); }

    void createCatalogue()
    {
        if (vty::dao::createCatalogueTables(m_db) != SQLITE_OK)
            throw Failure{QString::fromUtf8(sqlite3_errmsg(m_db))};
    }

    void exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error ? error : "?");
            sqlite3_free(error);
            throw Failure{message};
        }
    }

    // Inserts one row; an empty QString binds Null when nullable is set.
    void insert(const char* sql, const QStringList& values, const std::vector<bool>& nullWhenEmpty = {})
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            throw Failure{QString::fromUtf8(sqlite3_errmsg(m_db))};
        for (int i = 0; i < values.size(); ++i) {
            const bool null = i < static_cast<int>(nullWhenEmpty.size()) && nullWhenEmpty[static_cast<size_t>(i)]
                && values[i].isEmpty();
            if (null) {
                sqlite3_bind_null(stmt, i + 1);
            } else {
                const QByteArray text = values[i].toUtf8();
                sqlite3_bind_text(stmt, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            }
        }
        const int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw Failure{QString::fromUtf8(sqlite3_errmsg(m_db))};
    }

private:
    sqlite3* m_db = nullptr;
};

const char* const kSchema = R"SQL(
CREATE TABLE tblStat(ID INTEGER PRIMARY KEY AUTOINCREMENT, FormName TEXT COLLATE NOCASE,
  CtrlTyp TEXT COLLATE NOCASE, CtrlName TEXT COLLATE NOCASE, "Index" INTEGER, Property TEXT COLLATE NOCASE,
  Deutsch TEXT COLLATE NOCASE, Englisch TEXT COLLATE NOCASE);
CREATE INDEX tblStat_Form ON tblStat(FormName);
CREATE TABLE tblstatneu(ID INTEGER PRIMARY KEY AUTOINCREMENT, formname TEXT COLLATE NOCASE,
  ctrltyp TEXT COLLATE NOCASE, ctrlname TEXT COLLATE NOCASE, "index" INTEGER, property TEXT COLLATE NOCASE,
  englisch TEXT COLLATE NOCASE);
CREATE TABLE tblText(ID INTEGER PRIMARY KEY AUTOINCREMENT, Deutsch TEXT COLLATE NOCASE,
  Englisch TEXT COLLATE NOCASE);
CREATE TABLE sys("key" TEXT COLLATE NOCASE PRIMARY KEY, wert INTEGER);
INSERT INTO sys VALUES('Language', 0);
INSERT INTO sys VALUES('ShowForm', 1);
INSERT INTO MSysVtyTables(Name, Seq) VALUES('tblStat', 1), ('tblstatneu', 2), ('tblText', 3), ('sys', 4);
INSERT INTO MSysVtyFields VALUES
  ('tblStat','ID',0,4,4,17,0,0), ('tblStat','FormName',1,10,255,2,0,1), ('tblStat','CtrlTyp',2,10,255,2,0,1),
  ('tblStat','CtrlName',3,10,255,2,0,1), ('tblStat','Index',4,4,4,1,0,0), ('tblStat','Property',5,10,255,2,0,1),
  ('tblStat','Deutsch',6,12,0,2,0,1), ('tblStat','Englisch',7,12,0,2,0,1),
  ('tblstatneu','ID',0,4,4,17,0,0), ('tblstatneu','formname',1,10,255,2,0,1),
  ('tblstatneu','ctrltyp',2,10,255,2,0,1), ('tblstatneu','ctrlname',3,10,255,2,0,1),
  ('tblstatneu','index',4,4,4,1,0,0), ('tblstatneu','property',5,10,255,2,0,1),
  ('tblstatneu','englisch',6,12,0,2,0,1),
  ('tblText','ID',0,4,4,17,0,0), ('tblText','Deutsch',1,12,0,2,0,1), ('tblText','Englisch',2,12,0,2,0,1),
  ('sys','key',0,10,50,2,1,0), ('sys','wert',1,4,4,1,0,0);
INSERT INTO MSysVtyQueries VALUES
  ('qdfTblText', 1, 'SELECT Deutsch, Englisch FROM tblText ORDER BY ID;'),
  ('qdfSysLanguage', 2, 'SELECT wert FROM sys WHERE [key] = ''Language'';'),
  ('qdfSysForm', 3, 'SELECT wert FROM sys WHERE [key] = ''ShowForm'';');
)SQL";

void build(const QString& textsPath, const QString& controlsPath, const QString& outPath)
{
    std::vector<QStringList> texts = readTsv(textsPath, 2);
    const std::vector<QStringList> controls = readTsv(controlsPath, 7);
    // The lookup expects the rows ascending by trimmed, upper-cased German
    // text, compared by UTF-16 code units.
    std::stable_sort(texts.begin(), texts.end(), [](const QStringList& a, const QStringList& b) {
        return vty::services::lookupKey(a[0]) < vty::services::lookupKey(b[0]);
    });

    const QString partial = outPath + QStringLiteral(".part");
    QFile::remove(partial);
    {
        Writer db(partial);
        db.exec("BEGIN");
        db.createCatalogue();
        db.exec(kSchema);
        for (const QStringList& row : texts)
            db.insert("INSERT INTO tblText(Deutsch, Englisch) VALUES(?, ?)", row);
        for (const QStringList& row : controls)
            db.insert("INSERT INTO tblStat(FormName, CtrlTyp, CtrlName, \"Index\", Property, Deutsch, Englisch) "
                      "VALUES(?, ?, ?, ?, ?, ?, ?)",
                      row, {false, false, false, true, false, true, true});
        db.exec("COMMIT");
    }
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
    }
    return 0;
}
