#pragma once
// The tags that give a queued item its part in pagination (the Tag field of
// the item records): report generation sets them, pagination reads them to
// keep items together and rows whole. A placed item keeps its tag. Each is
// a text of static data: an item that takes it allocates nothing.

#include <QString>

namespace vty::printctl::itemtag {

// A page mark: every mark the document queues carries it.
inline const QString PageMark = QStringLiteral("PageMark");
// A label that heads the records after it (a category's name in a report):
// it goes along to the page they start.
inline const QString Heading = QStringLiteral("Heading");
// A report's column titles: a table of title rows that keeps with the
// record after it, never cut and never alone at a page's foot.
inline const QString ColumnTitles = QStringLiteral("Header");
// A picture's explanation: it stands on its picture's page.
inline const QString Legend = QStringLiteral("Legend");
// A stored table's caption (its title and subtitle above it): it stands
// whole on one page, with the table's title rows and first row below it.
inline const QString Caption = QStringLiteral("Caption");
// A report's contents: each entry stands whole on one page.
inline const QString Contents = QStringLiteral("Contents");

} // namespace vty::printctl::itemtag
