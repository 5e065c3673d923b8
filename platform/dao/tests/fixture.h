#pragma once
// A small codebook for the layer's tests: two study trees, a category tree,
// variables, value labels, options, survey data in a second file linked in,
// and the stored queries q, stat, stat2 and qry_TopicVariable.

#include "dao.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace fixture {

// A fresh folder for one test.
QString folder(const QString& name);

// Creates a survey data file holding table <name> with cases 1..n.
void writeDataFile(const QString& path, const QStringList& tables, int cases);

// Creates the codebook file (and its data file beside it) and opens it.
std::shared_ptr<vty::dao::Database> codebook(const QString& folderName);

// Every row of a recordset, cell by cell as text ("NULL" for Null).
std::vector<QStringList> rowsOf(vty::dao::Recordset& rs);
QString cellText(const QVariant& v);

// The Jet error a call raises (its number, description and source); the
// number 0 when it succeeds.
vty::dao::ErrorInfo failureOf(const std::function<void()>& call);
// The Jet error number a call raises; 0 when it succeeds.
int errorOf(const std::function<void()>& call);

// The regional settings a test of dates runs under, in this order: C,
// de_DE, en_US and en_GB (two orders of a date's numbers, two separators).
inline constexpr std::size_t kDateLocaleCount = 4;
std::array<QLocale, kDateLocaleCount> dateLocales();

// The clock Date, Now and a date without its year read, fixed at `now` for
// the object's life; the system's clock afterwards.
class FixedJetClock {
public:
    explicit FixedJetClock(const QDateTime& now) { vty::dao::setJetClock([now] { return now; }); }
    ~FixedJetClock() { vty::dao::setJetClock({}); }
    FixedJetClock(const FixedJetClock&) = delete;
    FixedJetClock& operator=(const FixedJetClock&) = delete;
};

} // namespace fixture
