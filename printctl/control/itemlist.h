#pragma once
// The item list of the report dialog: the studies or category nodes a report
// covers, written "@" entry "@" entry "@" ... ("" nothing chosen, "@" a
// confirmed choice of none). A study's entry is its study number, a node's
// its id, one blank and its English name. Entries are found by their
// delimiters, so study 10 never makes study 1 count as chosen.

#include <QString>
#include <QStringList>

namespace vty::printctl {

// Whether ‹entry› is chosen in ‹itemList› (exact, letter case counts).
bool itemListContains(const QString& itemList, const QString& entry);

// The two lists of the picker: the table's entries in the reader's order,
// the chosen ones on the right, the others on the left.
struct PickerLists {
    QStringList available; // lstStudies
    QStringList chosen;    // lstSelectedStudies
};
PickerLists pickerLists(const QStringList& entries, const QString& itemList);

// The item list of the picker's right-hand list ("@" when it is empty).
QString itemListOf(const QStringList& chosen);

// A node's entry: its id, one blank and its English name.
QString nodeEntry(const QString& id, const QString& englishName);

// Moves the ‹selected› rows (indexes of ‹from›) to the end of ‹to›, in
// their order in ‹from›.
void moveEntries(QStringList& from, QStringList& to, const QList<int>& selected);

} // namespace vty::printctl
