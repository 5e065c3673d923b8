/*
 * Reads and writes one text column of the variable rows through SQL with bound values. The four
 * public writes all go through update, which takes the value (Null to clear) and an optional
 * variable name that sets the reach, and their results come from its row count.
 */
#include "instructionstore.h"

#include "codebookrecords.h"
#include "dao.h"

namespace vty::analysis {

InstructionStore::InstructionStore(vty::dao::Database& db) : m_db(db) {}

std::optional<QString> InstructionStore::instruction(const QString& study, const QString& variable) const
{
    auto rs = vty::codebookdb::openVariableRow(m_db, study, variable, QStringLiteral("dt_Instruction"));
    if (rs->eof())
        return std::nullopt;
    // A row with Null gives an empty text, so callers can tell it from a missing row, which gives
    // nullopt.
    const QVariant value = rs->value(0);
    return value.isNull() ? QString() : value.toString();
}

int InstructionStore::update(const QVariant& value, const QString& study, const std::optional<QString>& variable)
{
    // Named so that it lives until the function returns; an unnamed temporary would be gone before
    // the statement runs.
    const vty::dao::WaitingWrite userWaits;
    // Whether a name was passed decides the reach, not whether it is empty: an empty name still
    // selects by name and does not widen the write to the whole study.
    if (variable)
        m_db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_Instruction = ? WHERE fi_StudyNo = ? AND id_Varname = ?"),
                     QVariantList{value, study, *variable});
    else
        m_db.execute(QStringLiteral("UPDATE tkey_Variable SET dt_Instruction = ? WHERE fi_StudyNo = ?"),
                     QVariantList{value, study});
    return m_db.recordsAffected();
}

bool InstructionStore::write(const QString& study, const QString& variable, const QString& text)
{
    return update(text, study, variable) > 0;
}

bool InstructionStore::clear(const QString& study, const QString& variable)
{
    return update(QVariant(), study, variable) > 0;
}

int InstructionStore::writeForStudy(const QString& study, const QString& text)
{
    return update(text, study, std::nullopt);
}

int InstructionStore::clearForStudy(const QString& study)
{
    return update(QVariant(), study, std::nullopt);
}

} // namespace vty::analysis
