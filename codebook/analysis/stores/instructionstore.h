#pragma once
// The analysis instructions of a study's variables in the codebook
// (tkey_Variable.dt_Instruction). Null and an empty text both mean none; a
// deleted instruction is Null. The "for all variables" writes are one
// statement each, so they reach every variable of the study or none. A
// write is the user's, who waits for it: another program's lock on the
// codebook is waited for as reads wait (dao::WaitingWrite).
#include <QString>
#include <QVariant>

#include <optional>

namespace vty::dao {
class Database;
}

namespace vty::analysis {

class InstructionStore {
public:
    explicit InstructionStore(vty::dao::Database& db);

    // The variable's instruction ("" when it has none); nothing when the
    // variable has no row.
    std::optional<QString> instruction(const QString& study, const QString& variable) const;

    // False when the variable has no row.
    bool write(const QString& study, const QString& variable, const QString& text);
    bool clear(const QString& study, const QString& variable);
    // Every variable of the study; the number of variables written.
    int writeForStudy(const QString& study, const QString& text);
    int clearForStudy(const QString& study);

private:
    int update(const QVariant& value, const QString& study, const std::optional<QString>& variable);

    vty::dao::Database& m_db;
};

} // namespace vty::analysis
