#pragma once
// The data control without its window: a record source run against the one
// open database of a file, with the recordset it holds; and the list of a
// data-bound combo box over such a control.

#include "database.h"

#include <QAbstractListModel>
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

namespace vty::dao {

class DataControl : public QObject {
    Q_OBJECT
public:
    // The data control's own numbering (not OpenRecordset's).
    enum RecordsetKind { Table = 0, Dynaset = 1, Snapshot = 2 };

    explicit DataControl(QObject* parent = nullptr);
    ~DataControl() override;

    QString databaseName() const;
    // Binds to the database of that file that is open already (the codebook's
    // one connection), or opens it. Raises the open's errors.
    void setDatabaseName(const QString& path);
    void setDatabase(std::shared_ptr<Database> database);
    std::shared_ptr<Database> database() const { return m_database; }

    QString recordSource() const { return m_recordSource; } // as set, exactly
    void setRecordSource(const QString& source) { m_recordSource = source; }
    int recordsetType() const { return m_recordsetType; }
    void setRecordsetType(int kind) { m_recordsetType = kind; }

    // Runs RecordSource and replaces the recordset (an empty source leaves
    // none). Errors go to the caller; the old recordset then stays.
    void refresh();
    // Runs the recordset's source again, when there is a record source.
    void requery();
    Recordset* recordset() const { return m_recordset.get(); } // nullptr: no recordset
    void setRecordset(std::unique_ptr<Recordset> recordset);

signals:
    void recordsetChanged();

private:
    std::shared_ptr<Database> m_database;
    QString m_recordSource;
    int m_recordsetType = Dynaset;
    std::unique_ptr<Recordset> m_recordset;
};

// The rows of a data-bound combo box: the list field shown, the bound column
// kept. Reading the list does not move the data control's recordset.
class BoundListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { BoundValueRole = Qt::UserRole + 1 };

    explicit BoundListModel(QObject* parent = nullptr);

    void setRowSource(DataControl* control); // follows its refreshes and assignments
    void setListField(const QString& field);
    void setBoundColumn(const QString& field);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Setting either selects the row whose list text (Text) or bound value
    // (BoundText) equals the value exactly, and emits changed() before it returns.
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString boundText() const { return m_boundText; }
    void setBoundText(const QString& boundText);
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

    void reload();

signals:
    void changed();

private:
    struct Item {
        QString text;
        QString bound;
    };
    // Makes the first row whose bound value (or list text) equals value current.
    void selectFirst(bool byBoundValue, const QString& value);
    DataControl* m_control = nullptr;
    QString m_listField;
    QString m_boundColumn;
    std::vector<Item> m_items;
    QString m_text;
    QString m_boundText;
    int m_current = -1;
};

} // namespace vty::dao
