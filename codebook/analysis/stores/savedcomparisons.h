#pragma once
// Saved comparisons in the codebook: tsys_Comparison holds one row per
// comparison (its name and its place in the list), tsys_VariableComparison
// one row per entry (fid = the comparison's ID, dt_order = the entry's place).
// The first save creates both tables. A save writes the comparison and all
// its entries, and a delete removes them, in one transaction: a failure
// leaves nothing of either half done. Every value is bound. Every write is
// the user's, who waits for it: another program's lock on the codebook is
// waited for as reads wait (dao::WaitingWrite).
#include "comparisonentry.h"

#include <QString>

#include <optional>
#include <vector>

namespace vty::dao {
class Database;
}

namespace vty::analysis {

struct SavedComparison {
    qint64 id = 0;
    QString name;
};

class SavedComparisons {
public:
    explicit SavedComparisons(vty::dao::Database& db);

    // Both tables are there (names compared without regard to case, as the
    // engine itself finds tables).
    bool tablesExist() const;
    // Creates whichever table is missing, with Jet's field rules.
    void createMissingTables();

    // The saved comparisons in list order; empty when a table is missing.
    std::vector<SavedComparison> list() const;
    // A comparison of this name is stored, letter case ignored.
    bool nameExists(const QString& name) const;
    // The next place in the list: the largest stored one plus 1, or 0.
    qint64 nextOrder() const;

    // Stores the entries under the name (the tables must exist) and returns
    // the new comparison's ID. Values are written as they are (the variable
    // group whole, so that a reloaded comparison is the one saved); the
    // engine's size limits of the old field definitions are not imposed.
    qint64 save(const QString& name, const std::vector<ComparisonItem>& entries);
    // The entries of a comparison in list order; nothing when it is gone.
    std::optional<std::vector<ComparisonItem>> load(qint64 id) const;
    // Removes a comparison with its entries; false when it is gone.
    bool remove(qint64 id);

private:
    vty::dao::Database& m_db;
};

} // namespace vty::analysis
