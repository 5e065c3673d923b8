// Every text the main program looks up in the text table has its English
// row, so that no German text reaches a user of the English interface. The
// scanner finds the lookups in the sources, also through helpers and in
// conditional arguments; a lookup whose key it cannot read fails the test
// unless its helper is declared below.
#include "lookupkey.h"
#include "codebooksession.h"
#include "lookupscanner.h"
#include "programinfo.h"
#include "testenv.h"
#include "texttable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

using namespace vty::services;
using vty::test::LookupScanner;
using namespace Qt::Literals::StringLiterals;

namespace {

// The helpers of the program that pass a key they were given on to a
// lookup: the text lookup itself, the services behind the windows' seams,
// and the engines' local helpers (whose calls in their file are lookups).
const LookupScanner::Forwarder kForwarders[] = {
    {u"services/texttable.cpp"_s, u"german"_s, {}, {}},
    {u"tree/servicesenvironment.cpp"_s, u"german"_s, {}, {}},
    {u"mainwindow/programservices.cpp"_s, u"german"_s, {}, {}},
    {u"mainwindow/frmmain.h"_s, u"german"_s, {}, {}},
    {u"engines/enginetypes.cpp"_s, u"german"_s, {}, {}},
    {u"engines/crosstabengine.cpp"_s, u"german"_s, u"text"_s, u"engines/crosstabengine.cpp"_s},
    {u"engines/frequencyengine.cpp"_s, u"german"_s, u"text"_s, u"engines/frequencyengine.cpp"_s},
    // The analysis window's parts share one helper.
    {u"analysis/window/selectionpage.cpp"_s, u"german"_s, u"text"_s, u"analysis/window/frmauswertung.cpp"_s},
    {u"analysis/window/selectionpage.cpp"_s, u"german"_s, u"text"_s, u"analysis/window/analysisselection.cpp"_s},
    {u"analysis/window/selectionpage.cpp"_s, u"german"_s, u"text"_s, u"analysis/window/filterpicker.cpp"_s},
    {u"analysis/window/selectionpage.cpp"_s, u"german"_s, u"text"_s, u"analysis/window/comparisonpanel.cpp"_s},
    {u"analysis/window/selectionpage.cpp"_s, u"german"_s, u"text"_s, u"analysis/window/creationmode.cpp"_s},
    {u"analysis/window/selectionpage.cpp"_s, u"german"_s, u"text"_s, u"analysis/window/creationbatch.cpp"_s},
    {u"analysis/window/selectionpage.cpp"_s, u"german"_s, u"text"_s, u"analysis/window/selectionrun.cpp"_s},
    {u"analysis/results/resulttitle.cpp"_s, u"german"_s, {}, {}},
    {u"analysis/queries/filtertranslator.cpp"_s, u"german"_s, {}, {}},
    {u"analysis/run/runstate.cpp"_s, u"german"_s, {}, {}},
    {u"analysis/queries/datalinks.cpp"_s, u"german"_s, {}, {}},
};

// A few words read the same in both languages.
bool sameInEnglish(const QString& key)
{
    // Entries are stored trimmed because the key is trimmed before the comparison, so "All "
    // matches "All"; letter case still counts, so "all" does not. A key belongs here only if its
    // English row repeats the German text, because TLE returns the same result for such a row as
    // for a missing one.
    static const QStringList words{u"All"_s, u"Variable"_s, u"Missing"_s, u"Position"_s, u"Filter:"_s, u"(N="_s, u"F."_s};
    return words.contains(key.trimmed());
}

// Keeps the scanner's order and any repeats, so comparing the result with an expected list also
// checks the order in which the keys were found.
QStringList keysOf(const LookupScanner& scanner)
{
    QStringList keys;
    for (const auto& key : scanner.keys())
        keys << key.text;
    return keys;
}

// Scans one snippet as if it were the file module/file.cpp; the forwarders passed in must name
// that path or a part of it to apply. The file and the forwarders go in before scan(), as in the
// test over the real sources.
LookupScanner scanned(const QString& code, const QList<LookupScanner::Forwarder>& forwarders = {})
{
    LookupScanner scanner;
    scanner.addFile(u"module/file.cpp"_s, code);
    for (const auto& forwarder : forwarders)
        scanner.declare(forwarder);
    scanner.scan();
    return scanner;
}

} // namespace

TEST(LookupScanner, ReadsTheKeysOfEveryFormOfLookup)
{
    // The keys are listed in the order they stand in the code; unread counts the lookups whose key
    // could not be worked out from literals.
    struct Case {
        const char* code;
        QStringList keys;
        int unread;
    };
    // Adjacent or added literals form one key ("a" + "b" gives "ab"), while a conditional or an
    // indexed array gives one key per possible value, so heads[c] yields both "Wert" and "Anzahl".
    // If one branch is unreadable, as in flag ? "Ja" : other, the whole lookup counts as unread
    // and "Ja" is not listed. The lambda case has one unread lookup inside the lambda, and
    // "Versteckt" is not found because the lambda is not declared. Declarations, comments and
    // item->text(0) must yield neither a key nor an unread lookup.
    const Case cases[] = {
        {R"(x = GetText(QStringLiteral("Fehler"));)", {u"Fehler"_s}, 0},
        {R"(x = services::GetText(u"Alle "_s);)", {u"Alle "_s}, 0},
        {R"(x = context.getText(move ? QStringLiteral(" verschieben...") : QStringLiteral(" kopieren..."));)",
         {u" verschieben..."_s, u" kopieren..."_s}, 0},
        {R"(x = getText(QStringLiteral("Teil eins, "
                                     "Teil zwei"));)", {u"Teil eins, Teil zwei"_s}, 0},
        {R"(const QString kLimit = QStringLiteral("Grenze"); y = lookUp(m_in.getText, kLimit);)", {u"Grenze"_s}, 0},
        {R"(static const char* heads[] = {"Wert", "Anzahl"}; y = lookUp(getText, QString::fromUtf8(heads[c]));)",
         {u"Wert"_s, u"Anzahl"_s}, 0},
        {R"(Engine::Engine(TextLookup getText) : m_getText(std::move(getText)) {})", {}, 0},
        {R"(const auto t = [&](const QString& german) { return getText(german); }; t(QStringLiteral("Versteckt"));)", {}, 1},
        {R"(void f(const std::function<QString(const QString&)>& lookup) { lookup(QStringLiteral("Eigen")); })",
         {u"Eigen"_s}, 0},
        {R"(void g(const TextLookup& say) { say(flag ? QStringLiteral("Ja") : other); })", {}, 1},
        {R"(QString GetText(const QString& german); virtual QString getText(const QString& german) const = 0;
            QString ProgramServices::getText(const QString& german) const;)", {}, 0},
        {R"(// GetText(QStringLiteral("Kommentar"))
            /* getText(u"Block"_s) */ s = item->text(0) + w.text(1, 2);)", {}, 0},
        {R"(x = GetText(QStringLiteral("a") + QStringLiteral("b"));)", {u"ab"_s}, 0},
    };
    for (const Case& c : cases) {
        const LookupScanner scanner = scanned(QString::fromUtf8(c.code));
        // The snippet is printed on failure, since the cases carry no names; EXPECT lets the
        // remaining cases run.
        EXPECT_EQ(keysOf(scanner), c.keys) << c.code;
        EXPECT_EQ(static_cast<int>(scanner.unread().size()), c.unread) << c.code;
    }
}

TEST(LookupScanner, ADeclaredHelperMakesItsCallsLookups)
{
    // Mixes the helper's own definition, three calls with readable keys and grid.text(1, 2), which
    // shares the helper's name but must count neither as a key nor as unread.
    const QString code = uR"(QString text(const QString& german) const { return lookUp(m_in.getText, german); }
        a = text(QStringLiteral("Summe")); b = grid.text(1, 2); c = text(flag ? QStringLiteral("Ja") : QStringLiteral("Nein"));
        static const char* heads[] = {"Wert", "Anzahl"}; d = text(QString::fromUtf8(heads[c]));)"_s;
    // The four values are the file of the helper, the parameter it passes on, the helper's name
    // and the place where calls of that name count as lookups. Here "module/" takes in the whole
    // folder, and "file.cpp" is enough to match module/file.cpp.
    const LookupScanner helped = scanned(code, {{u"file.cpp"_s, u"german"_s, u"text"_s, u"module/"_s}});
    EXPECT_TRUE(helped.unread().empty());
    EXPECT_TRUE(helped.staleForwarders().isEmpty());
    EXPECT_EQ(keysOf(helped), (QStringList{u"Summe"_s, u"Ja"_s, u"Nein"_s, u"Wert"_s, u"Anzahl"_s}));
    EXPECT_EQ(scanned(code).unread().size(), 1u); // undeclared, the helper's own lookup is reported
    // The code holds no lookup that passes on german, so the declaration matches nothing and must
    // be reported as stale.
    const LookupScanner stale = scanned(u"x = 1;"_s, {{u"file.cpp"_s, u"german"_s, {}, {}}});
    EXPECT_EQ(stale.staleForwarders().size(), 1);
}

TEST(TextTable, EveryTextLookupOfTheProgramHasItsEnglishRow)
{
    CText table;
    table.setDatabaseName(resourceFolder() + u"/Vy.mdb"_s);
    table.LoadTextTable();
    // Stops the test here, because after a failed load TLE returns each key unchanged and nearly
    // every lookup would be reported as untranslated.
    ASSERT_EQ(table.Status(), 0);
    const QString modules = QDir(vty::test::testSourceDir() + u"/../.."_s).absolutePath();
    LookupScanner scanner;
    QDirIterator sources(modules, {u"*.cpp"_s, u"*.h"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        const QString path = sources.next();
        // Test sources hold made-up keys such as "Versteckt" that have no row in the table.
        if (path.contains(u"/tests/"_s))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        // Paths are made relative to the modules folder so that they agree with those in
        // kForwarders, such as services/texttable.cpp.
        scanner.addFile(QDir(modules).relativeFilePath(path), QString::fromUtf8(file.readAll()));
    }
    for (const auto& forwarder : kForwarders)
        scanner.declare(forwarder);
    scanner.scan();

    // Each unread lookup is a failure of its own, so one run lists all of them with file and line.
    for (const auto& unread : scanner.unread())
        ADD_FAILURE() << unread.file.toStdString() << ":" << unread.line
                      << ": a lookup whose key the test cannot read: " << unread.argument.toStdString();
    // A declaration that no longer matches must be removed or corrected, or it could later excuse
    // a lookup nobody has checked.
    EXPECT_TRUE(scanner.staleForwarders().isEmpty()) << scanner.staleForwarders().join(u'\n').toStdString();
    ScopedSession english;
    english->setLanguage(vty::ui::Language::English);
    for (const auto& key : scanner.keys()) {
        // TLE hands back its argument when there is no row, so an unchanged text means either a
        // missing row or an English text that is the same. sameInEnglish tells the two apart. A
        // row with an empty English text passes for a non-empty key, since "" differs from the
        // key.
        const bool translated = table.TLE(key.text) != key.text || sameInEnglish(key.text);
        EXPECT_TRUE(translated) << key.file.toStdString() << ":" << key.line << ": no English text for \""
                                << key.text.toStdString() << "\"";
    }
    // Guards against an empty pass: if the folder were wrong or the scanner found nothing, the
    // loop above would have nothing to fail on.
    EXPECT_GT(scanner.keys().size(), 100u);
}

TEST(TextTable, EachKeyHasOneRow)
{
    // Keys compare with their blanks trimmed and without regard to case; a
    // second row of a key would never be found, whatever English it holds.
    QFile file(vty::test::testSourceDir() + u"/../../../share/sysdb/texts.tsv"_s);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Maps the normalised key to the German text as written, so that a failure can quote the
    // earlier row.
    QHash<QString, QString> first;
    int rows = 0;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        ++rows;
        // The German text is the part before the first tab; a line without a tab is taken whole.
        const QString german = line.section(u'\t', 0, 0);
        // The same normalisation that CText uses to build its index, so two rows collide here
        // exactly when the second would be unreachable there.
        const QString key = lookupKey(german);
        EXPECT_FALSE(first.contains(key)) << "\"" << german.toStdString() << "\" repeats \"" << first.value(key).toStdString() << "\"";
        // Replaces the stored text on a repeat, so a third row of a key is reported against the
        // second, not the first.
        first.insert(key, german);
    }
    // An empty or wrongly split file would otherwise pass with no duplicates.
    EXPECT_GT(rows, 100);
}
