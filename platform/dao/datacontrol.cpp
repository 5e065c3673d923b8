/*
 * Runs a record source against a shared database, keeps the resulting recordset, and presents its
 * rows as a list with a current row. Setting the database, source or type only stores it;
 * refresh() opens the recordset, and its replacement is signalled through recordsetChanged(). A
 * list model connected to that signal refills its own items, so views read copied strings rather
 * than the recordset. The selection is a row number plus two texts, which can outlast the rows
 * they came from.
 */
#include "datacontrol.h"

#include "daoerror.h"
#include "dbengine.h"
#include "jetdialect.h"

#include <QFileInfo>

namespace vty::dao {

DataControl::DataControl(QObject* parent) : QObject(parent) {}
DataControl::~DataControl() = default;

QString DataControl::databaseName() const
{
    return m_database ? m_database->name() : QString();
}

void DataControl::setDatabaseName(const QString& path)
{
    setDatabase(DBEngine::instance().workspace().sharedDatabase(path));
}

void DataControl::setDatabase(std::shared_ptr<Database> database)
{
    // The recordset already held is neither closed nor run again here; the new database counts
    // from the next refresh().
    m_database = std::move(database);
}

void DataControl::refresh()
{
    if (m_recordSource.trimmed().isEmpty()) {
        setRecordset(nullptr);
        return;
    }
    if (!m_database)
        raiseStandard(err::ObjectInvalid, source::Database);
    // The kind is stored unchecked, so a number other than 0 (Table) or 2 (Snapshot) opens a
    // dynaset.
    const RecordsetType type = m_recordsetType == Snapshot ? dbOpenSnapshot : m_recordsetType == Table ? dbOpenTable : dbOpenDynaset;
    // The open finishes before setRecordset() is entered, so an error thrown by it leaves
    // m_recordset untouched and emits nothing.
    setRecordset(m_database->openRecordset(m_recordSource, type));
}

void DataControl::requery()
{
    if (m_recordSource.trimmed().isEmpty() || !m_recordset)
        return;
    // The Recordset object stays the same, so pointers from recordset() remain valid, unlike after
    // refresh().
    m_recordset->requery();
    emit recordsetChanged();
}

void DataControl::setRecordset(std::unique_ptr<Recordset> recordset)
{
    // Destroys the previous recordset, ending pointers got from recordset(); the signal comes
    // after, so listeners read the new one.
    m_recordset = std::move(recordset);
    emit recordsetChanged();
}

BoundListModel::BoundListModel(QObject* parent) : QAbstractListModel(parent) {}

void BoundListModel::setRowSource(DataControl* control)
{
    // Without this, the former control's signals would go on reloading the list.
    if (m_control)
        disconnect(m_control, nullptr, this, nullptr);
    m_control = control;
    if (m_control)
        connect(m_control, &DataControl::recordsetChanged, this, &BoundListModel::reload);
    reload();
}

void BoundListModel::setListField(const QString& field)
{
    m_listField = field;
    reload();
}

void BoundListModel::setBoundColumn(const QString& field)
{
    m_boundColumn = field;
    reload();
}

int BoundListModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a valid parent is a row, which has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant BoundListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Item& item = m_items[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return item.text;
    if (role == BoundValueRole)
        return item.bound;
    return {};
}

void BoundListModel::reload()
{
    beginResetModel();
    m_items.clear();
    Recordset* rs = m_control ? m_control->recordset() : nullptr;
    if (rs && rs->isOpen() && !m_listField.isEmpty()) {
        // A copy of the rows, so that the control's own position stays.
        auto copy = rs->openRecordset(dbOpenSnapshot);
        // With no bound column, the list field serves as both text and bound value.
        const QString bound = m_boundColumn.isEmpty() ? m_listField : m_boundColumn;
        while (!copy->eof()) {
            m_items.push_back({jetCStr(copy->value(m_listField)), jetCStr(copy->value(bound))});
            copy->moveNext();
        }
    }
    endResetModel();
    // The old row number means nothing after a refill, so the row is found again by bound text:
    // with bound values A, B, B and "B" kept, row 1 becomes current. An empty bound text selects
    // none, and changed() is not emitted.
    m_current = -1;
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].bound == m_boundText && !m_boundText.isEmpty()) {
            m_current = static_cast<int>(i);
            break;
        }
}

void BoundListModel::selectFirst(bool byBoundValue, const QString& value)
{
    m_current = -1;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const Item& item = m_items[i];
        if ((byBoundValue ? item.bound : item.text) == value) {
            m_current = static_cast<int>(i);
            m_text = item.text;
            m_boundText = item.bound;
            break;
        }
    }
    emit changed();
}

void BoundListModel::setText(const QString& text)
{
    // Stored before the search, so text that matches no row is kept.
    m_text = text;
    selectFirst(false, text);
}

void BoundListModel::setBoundText(const QString& boundText)
{
    // Kept even without a match, so a value set before the rows arrive is selected by a later
    // reload().
    m_boundText = boundText;
    selectFirst(true, boundText);
}

void BoundListModel::setCurrentRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        m_current = -1;
        m_text.clear();
        m_boundText.clear();
    } else {
        m_current = row;
        m_text = m_items[static_cast<size_t>(row)].text;
        m_boundText = m_items[static_cast<size_t>(row)].bound;
    }
    emit changed();
}

} // namespace vty::dao
