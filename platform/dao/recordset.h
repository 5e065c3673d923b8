#pragma once
// Recordset: rows of a table, a stored query or an SQL text, with DAO's
// navigation, finds and edits.
//
// A dynaset over a single local table (a bare table name, or SELECT * FROM one
// table with an optional WHERE and ORDER BY) keeps the keys of its rows from
// open or requery and reads values on access: it sees its own and other
// writes, rows added through it join at the end, and a row deleted elsewhere
// raises 3167. Every other recordset (snapshots, and read-only dynasets over
// joins, unions, aggregates, stored queries and links) is a fixed copy taken
// at open, kept compactly and turned into values as they are read; a
// read-only dynaset over a plain join of local tables still raises 3167 when a
// base row of its current row went. No statement stays open between calls,
// except under a forward-only recordset.
//
// A forward-only recordset (dbOpenForwardOnly) reads each row from its
// statement as it moves on, without a copy: it allows only MoveNext (and Move
// by a positive count); MoveFirst, MoveLast, MovePrevious, bookmarks and finds
// raise 3251. Its RecordCount is the number of rows read so far (all of them
// once EOF is reached). Its statement stays open until it passes the last row
// or is closed, so read it to its end without pausing.

#include "daotypes.h"

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

namespace vty::dao {

namespace detail {
class Connection;
class RecordsetImpl;
} // namespace detail

class Recordset;

// A row position that can be stored and set back (Bookmark, LastModified).
using Bookmark = qint64;

// One condition of a find: field = value, or field Like pattern (Jet
// wildcards). Text compares without regard to case; a Null field matches
// nothing, except that Like '' finds the empty code kept as Null. A text
// field compared with a number raises 3464.
struct FindCondition {
    enum class Op { Equal, Like };
    QString field;
    Op op = Op::Equal;
    QVariant value;
};
using Criteria = std::vector<FindCondition>;

// Parses the criterion texts in use: "field = literal" / "field like 'text'"
// terms joined by AND; the field may be [bracketed]; a literal is 'text'
// (with '' for a quote) or a number. Anything else raises 3077.
Criteria parseCriteria(const QString& criterion);

// A field of the current row. Cheap to copy; valid while the recordset is.
class Field {
public:
    QString name() const;
    int type() const;       // DataType
    int attributes() const; // dbAutoIncrField, dbFixedField, ...
    int size() const;       // declared text size, 0 when unknown
    QString sourceTable() const;
    QString sourceField() const;
    QVariant value() const; // invalid QVariant = Null
    bool isNull() const;
    void setValue(const QVariant& value) const; // inside AddNew/Edit; Null = QVariant()

private:
    friend class Recordset;
    friend class Fields;
    Field(const Recordset* owner, int index) : m_owner(owner), m_index(index) {}
    const Recordset* m_owner;
    int m_index;
};

class Fields {
public:
    int count() const;
    Field operator[](int index) const;           // 3265 when out of range
    Field operator[](const QString& name) const; // case-insensitive; 3265 when unknown
    Field item(int index) const { return (*this)[index]; }
    Field item(const QString& name) const { return (*this)[name]; }
    bool contains(const QString& name) const;

private:
    friend class Recordset;
    explicit Fields(const Recordset* owner) : m_owner(owner) {}
    const Recordset* m_owner;
};

class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    RecordsetType type() const;
    bool updatable() const;
    QString source() const;   // the source as given
    bool isOpen() const;
    void close();             // a pending AddNew/Edit is discarded

    bool bof() const;
    bool eof() const;
    int recordCount() const;  // always exact; forward-only: the rows read so far
    int absolutePosition() const; // 0-based; -1 at BOF/EOF

    void moveFirst();     // 3021 when empty
    void moveLast();      // 3021 when empty
    void moveNext();      // 3021 at EOF; from the last row to EOF silently
    void movePrevious();  // 3021 at BOF; from the first row to BOF silently
    void move(int rows);

    Bookmark bookmark() const;          // 3021 without a current row
    void setBookmark(Bookmark mark);    // 3159 when the mark is not a row of this recordset
    Bookmark lastModified() const;      // the row of the last Update

    Fields fields() const { return Fields(this); }
    Field field(int index) const { return fields()[index]; }
    Field field(const QString& name) const { return fields()[name]; }
    QVariant value(int index) const; // 3265 when out of range
    QVariant value(const QString& name) const { return field(name).value(); }
    void setValue(int index, const QVariant& v) { field(index).setValue(v); }
    void setValue(const QString& name, const QVariant& v) { field(name).setValue(v); }

    void addNew();
    void edit();
    void update();        // keeps the edit buffer when it fails (Retry)
    void cancelUpdate();
    void deleteRecord();  // Delete: the row stays current but unusable (3167)
    bool editing() const; // an AddNew or Edit is pending

    bool findFirst(const Criteria& criteria);
    bool findNext(const Criteria& criteria);
    bool findLast(const Criteria& criteria);
    bool findPrevious(const Criteria& criteria);
    bool findFirst(const QString& criterion) { return findFirst(parseCriteria(criterion)); }
    bool findNext(const QString& criterion) { return findNext(parseCriteria(criterion)); }
    bool findLast(const QString& criterion) { return findLast(parseCriteria(criterion)); }
    bool findPrevious(const QString& criterion) { return findPrevious(parseCriteria(criterion)); }
    bool noMatch() const;

    QString sort() const;
    void setSort(const QString& jetOrderBy); // e.g. "VAR ASC"; used by openRecordset()
    // A new recordset over this one's source, ordered by sort().
    std::unique_ptr<Recordset> openRecordset(RecordsetType type = dbOpenDynaset) const;
    void requery(); // runs the source again and stands on the first row

private:
    friend class Database;
    friend class Field;
    friend class Fields;
    explicit Recordset(std::unique_ptr<detail::RecordsetImpl> impl);
    std::unique_ptr<detail::RecordsetImpl> m_impl;
};

} // namespace vty::dao
