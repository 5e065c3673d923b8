#pragma once
// The rows of the tree tables that the tree edits read and write: entries in
// tkey_<T>, assignments in trel_Variable<T>, a study's variables in
// tkey_Variable. Every value is a bound parameter; table names come checked
// from the tree-type definition table. A study row is the codebook's own
// record (codebookdb::StudyRecord), read as every module reads it.

#include "codebookrecords.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <vector>

namespace vty::tree {

struct EditContext;

struct CategoryRow {
    qint64 id = 0;
    qint64 fid = 0;
    QVariant name;               // dt_IndicatorName (Null stays Null)
    QVariant description;        // dt_IndicatorDescription
    QVariant nameEnglish;        // dt_EnIndicatorName
    QVariant descriptionEnglish; // dt_EnIndicatorDescription
};

class EntryStore {
public:
    explicit EntryStore(const EditContext& context);

    std::optional<CategoryRow> category(int treeType, qint64 id) const;
    std::optional<codebookdb::StudyRecord> study(int treeType, const QString& number) const;
    bool studyExists(int treeType, const QString& number) const;

    // One more than the highest [order] among the children of ‹parent›, or 1.
    qint64 nextCategoryOrder(int treeType, qint64 parent) const;
    qint64 nextStudyOrder(int treeType, const QString& parent) const;

    // Adds a row with the four texts as they are; returns its new id.
    qint64 insertCategory(int treeType, qint64 parent, qint64 order, const CategoryRow& texts) const;
    // Writes the study columns that are not empty (year: not Null or 0).
    void insertStudy(int treeType, const codebookdb::StudyRecord& row, qint64 order) const;
    void moveStudy(int treeType, const QString& number, const QString& parent, qint64 order) const;
    void deleteCategory(int treeType, qint64 id) const;
    void deleteStudy(int treeType, const QString& number) const;

    int countAssignments(int treeType, qint64 id) const;
    int copyAssignments(int fromType, qint64 fromId, int toType, qint64 toId) const;
    int deleteAssignments(int treeType, qint64 id) const;

    int countStudyVariables(const QString& number) const;
    int copyStudyVariables(const QString& from, const QString& to) const;
    int deleteStudyVariables(const QString& number) const;

    // A query of the layer's SQL with bound values, as rows of values.
    std::vector<QVariantList> rows(const QString& sql, const QVariantList& values) const;
    QVariant scalar(const QString& sql, const QVariantList& values) const;
    int execute(const QString& sql, const QVariantList& values) const;

private:
    const EditContext& m_context;
};

// Null and the empty text both become Null: how an empty description is stored.
QVariant nullWhenEmpty(const QString& text);

} // namespace vty::tree
