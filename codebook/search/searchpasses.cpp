/*
 * Runs a search table by table and hands each hit to the host as it is read. The name tables come
 * first, then the descriptions, then the variables, for which a map from study number to tree
 * letter is read beforehand. Each table yields a statement and a function that turns a row into a
 * hit; searchTable runs them under attempt, which leaves the choice after a failure to the host.
 * The summary grows by one entry for each table read to its end.
 */
#include "searchpasses.h"

#include "dao.h"
#include "language.h"
#include "nodekey.h"
#include "runtimeerror.h"
#include "searchtext.h"

namespace vty::search {

namespace {

QString textOf(const QVariant& value)
{
    return value.isValid() && !value.isNull() ? vty::dao::jetCStr(value) : QString();
}

// Used both for storing and for looking up the study letters, so that study numbers differing only
// in case match.
QString folded(const QString& studyNo)
{
    return studyNo.toCaseFolded();
}

} // namespace

// Each entry ends in a space, so 3 hits in A and 5 in B read "3 in A , 5 in B ". That space also
// separates the text markStopped appends.
void SearchSummary::addTable(int count, const QString& name)
{
    if (!m_text.isEmpty())
        m_text += QStringLiteral(", ");
    m_text += QString::number(count) + QStringLiteral(" in ") + name + QLatin1Char(' ');
}

void SearchSummary::markStopped(const QString& stoppedText)
{
    m_text += stoppedText;
}

bool isUnreachableDatabase(int number)
{
    return number == vty::ui::err::ObjectNotSet || number == vty::dao::err::InvalidPath;
}

SearchPasses::SearchPasses(std::shared_ptr<vty::dao::Database> database, ViewRows views, ui::Language uiLanguage, Texts texts)
    : m_database(std::move(database)), m_views(std::move(views)), m_uiLanguage(uiLanguage), m_texts(std::move(texts))
{
}

QString SearchPasses::summaryName(const ViewRow& row, bool descriptions) const
{
    if (descriptions)
        return row.descCaption(m_uiLanguage);
    return row.caption(m_uiLanguage);
}

SearchPasses::Outcome SearchPasses::run(SearchHost& host)
{
    // Both results of an earlier run are dropped, so the object can run again.
    m_summary = {};
    m_studyLetters.reset();
    if (!m_database || !m_database->isOpen()) {
        // The host's choice is not looked at here: without an open database the run ends as
        // aborted in any case.
        host.failed({vty::ui::err::ObjectNotSet, vty::ui::standardErrorDescription(vty::ui::err::ObjectNotSet)});
        return Outcome::Aborted;
    }

    std::vector<Table> tables;
    // A value ends the run with that outcome; nullopt, for a table that is done or skipped, lets
    // it go on to the next.
    auto finish = [&](TableResult result) -> std::optional<Outcome> {
        if (result == TableResult::Aborted)
            return Outcome::Aborted;
        if (result == TableResult::Stopped) {
            m_summary.markStopped(m_texts.stopped);
            host.showSummary(m_summary.text());
            return Outcome::Stopped;
        }
        return std::nullopt;
    };

    for (bool descriptions : {false, true}) {
        for (int t = 1; t <= static_cast<int>(m_views.size()); ++t) {
            const ViewRow& row = m_views[static_cast<size_t>(t - 1)];
            // Asked anew for each table, so a host that changes its request during the run affects
            // the tables not yet reached. The scope arrays are indexed by t - 1 and need an entry
            // for each view.
            const SearchScope scope = host.request().scope;
            const bool ticked = descriptions ? scope.descriptions[static_cast<size_t>(t - 1)]
                                             : scope.names[static_cast<size_t>(t - 1)];
            if (!ticked || (descriptions && row.descName.isEmpty()))
                continue;
            Table table;
            table.tableName = QStringLiteral("tkey_") + row.table;
            table.displayName = summaryName(row, descriptions);
            // May yield no statement; searchTable then raises the table-not-found error under the
            // name set above.
            table.statement = [row, descriptions](const SearchRequest& request) {
                return treeStatement(row, descriptions, request);
            };
            table.hit = [t, descriptions](const vty::dao::Recordset& rs, const SearchRequest&) {
                SearchHitKey key;
                key.kind = descriptions ? HitKind::Description : HitKind::Name;
                key.treeType = t;
                key.id = textOf(rs.value(0));
                return SearchHit{encodeHitKey(key), CleanSearchText(textOf(rs.value(1))),
                                 descriptions ? descriptionHitIcon(t) : nameHitIcon(t)};
            };
            if (const auto outcome = finish(searchTable(host, table)))
                return *outcome;
        }
    }

    // The letters must be there before the first variable hit, since each hit's key takes its tree
    // type from them.
    if (host.request().scope.anyVariableBox()) {
        if (!readStudyLetters(host))
            return Outcome::Aborted;
        Table table;
        table.tableName = QStringLiteral("tkey_Variable");
        table.displayName = m_texts.variables;
        table.statement = [](const SearchRequest& request) { return std::optional(variableStatement(request)); };
        table.hit = [this](const vty::dao::Recordset& rs, const SearchRequest& request) {
            SearchHitKey key;
            key.kind = HitKind::Variable;
            key.variable = textOf(rs.value(0));
            key.study = textOf(rs.value(1));
            // Turns the letter into the tree type number: 'A' is 65 and gives 1, 'C' is 67 and
            // gives 3.
            key.treeType = studyTreeLetter(key.study).unicode() - 64;
            QString text = CleanSearchText(key.variable) + QStringLiteral(", ") + CleanSearchText(key.study);
            // Columns 0 and 1 are the variable and the study; the optional ones follow without
            // gaps. With labels and question texts ticked these are columns 2 and 3, with question
            // texts alone column 2. The variable name comes from column 0 and uses up no column.
            // variableStatement has to select in this order.
            int column = 2;
            if (request.scope.variableLabels)
                text += QStringLiteral(", ") + CleanSearchText(textOf(rs.value(column++)));
            if (request.scope.variableNames)
                text += QStringLiteral(", ") + CleanSearchText(key.variable);
            if (request.scope.questionTexts)
                text += QStringLiteral(", ") + CleanSearchText(textOf(rs.value(column)));
            return SearchHit{encodeHitKey(key), text, kVariableHitIcon};
        };
        if (const auto outcome = finish(searchTable(host, table)))
            return *outcome;
    }
    return Outcome::Finished;
}

// Runs the step until it succeeds or the host gives up on it. False covers both Ignore and Abort;
// only aborted tells them apart, so callers must check it.
bool SearchPasses::attempt(SearchHost& host, const std::function<void()>& step, bool& aborted)
{
    aborted = false;
    for (;;) {
        SearchFailure failure;
        try {
            step();
            return true;
        } catch (const std::exception& error) {
            failure = vty::services::describeFailure(error);
        }
        switch (host.failed(failure)) {
        case FailureChoice::Retry: continue;
        case FailureChoice::Ignore: return false;
        case FailureChoice::Abort: aborted = true; return false;
        }
    }
}

SearchPasses::TableResult SearchPasses::searchTable(SearchHost& host, const Table& table)
{
    // One copy serves the whole table, so the columns the statement selects and those the hit
    // function reads come from the same request.
    const SearchRequest request = host.request();
    const std::optional<SearchStatement> statement = table.statement(request);
    // Kept outside the step because Retry runs the step again: after a failure with 40 rows
    // listed, the second run passes over 40 rows. This relies on the statement returning its rows
    // in the same order.
    int listed = 0;
    bool stopped = false;
    bool aborted = false;
    const bool done = attempt(
        host,
        [&] {
            // Thrown inside the step so that the host is asked about it like any other failure.
            if (!statement)
                throw vty::ui::RuntimeError(vty::dao::err::InputTableNotFound,
                                            vty::dao::errorText(vty::dao::err::InputTableNotFound, table.tableName));
            auto rs = m_database->openRecordset(statement->sql, statement->parameters, vty::dao::dbOpenForwardOnly);
            // After a failure in the middle of a table, a retry goes on
            // after the rows already listed.
            for (int skipped = 0; skipped < listed && !rs->eof(); ++skipped)
                rs->moveNext();
            while (!rs->eof()) {
                host.addHit(table.hit(*rs, request));
                ++listed;
                rs->moveNext();
                if (!host.keepGoing()) {
                    stopped = true;
                    return;
                }
            }
        },
        aborted);
    // Must come before the other tests: a stopped step returns normally, so done is true as well.
    // The hits already handed over stay with the host, but the table gets no summary entry.
    if (stopped)
        return TableResult::Stopped;
    if (aborted)
        return TableResult::Aborted;
    if (!done)
        return TableResult::Skipped;
    m_summary.addTable(listed, table.displayName);
    host.showSummary(m_summary.text());
    return TableResult::Done;
}

bool SearchPasses::readStudyLetters(SearchHost& host)
{
    QHash<QString, QChar> letters;
    for (int t = 1; t <= static_cast<int>(m_views.size()); ++t) {
        const ViewRow& row = m_views[static_cast<size_t>(t - 1)];
        if (!row.isStudyTree())
            continue;
        const QString table = QStringLiteral("tkey_") + row.table;
        bool aborted = false;
        attempt(
            host,
            [&] {
                // The table name goes into the SQL text itself, not in as a parameter, so only a
                // plain identifier is let through.
                if (!vty::dao::isPlainIdentifier(table))
                    throw vty::ui::RuntimeError(vty::dao::err::InputTableNotFound,
                                                vty::dao::errorText(vty::dao::err::InputTableNotFound, table));
                auto rs = m_database->openRecordset(QStringLiteral("SELECT id_StudyNo FROM %1;").arg(table),
                                                    vty::dao::dbOpenForwardOnly);
                const QChar letter = vty::tree::treeLetter(t);
                for (; !rs->eof(); rs->moveNext()) {
                    const QString key = folded(textOf(rs->value(0)));
                    // A study number found in several trees keeps the letter of the first one. The
                    // test also makes a Retry harmless, as it reads the table from its start
                    // again.
                    if (!letters.contains(key))
                        letters.insert(key, letter);
                }
            },
            aborted);
        // After Ignore the loop goes on with the next tree, keeping the letters read before the
        // failure.
        if (aborted)
            return false;
    }
    m_studyLetters = std::move(letters);
    return true;
}

// A study number without a letter falls back to 'A', which the variable hits turn into tree type
// 1.
QChar SearchPasses::studyTreeLetter(const QString& studyNo) const
{
    if (m_studyLetters)
        return m_studyLetters->value(folded(studyNo), QLatin1Char('A'));
    return QLatin1Char('A');
}

} // namespace vty::search
