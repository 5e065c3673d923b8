#pragma once
// Which pages a print run prints, in which order and how often: the page
// range (all pages, or from/to cut down to the page count), all, odd or even
// pages, the copies (collated copies are separate passes over the range,
// uncollated copies are made by the printer, each page several times), and
// the page number printed on each page.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace vty::printctl {

class clsPrint;

// The document's job settings that a print run reads.
struct PrintSettings {
    bool Collate = false;
    qint32 Copies = 1;
    qint32 FromPage = 0; // 0 with ToPage 0: all pages
    qint32 ToPage = 0;
    qint32 Range = 0;      // 0 all, 1 odd, 2 even pages
    qint32 PageNumber = 0; // the number the first page bears; 0: page indexes
};

PrintSettings printSettingsOf(const clsPrint& document);

struct PlannedPage {
    qint32 index = 0;       // 1-based page of the paginated document
    qint32 shownNumber = 0; // "&[Page]" on it; 0 leaves the index
    bool operator==(const PlannedPage&) const = default;
};

struct PrintPlan {
    // False when the range holds no page ("Invalid print range.").
    bool validRange = false;
    qint32 first = 0;
    qint32 last = 0;
    // Separate jobs of the whole range: the copies when collated, else 1.
    qint32 passes = 0;
    // Copies the printer makes of every page: 1 when collated.
    qint32 printerCopies = 1;
    // The pages of every pass, in order (may be empty: an even-page run
    // over page 1 alone ends at once).
    std::vector<PlannedPage> pages;
};

PrintPlan MakePrintPlan(qint32 pageCount, const PrintSettings& settings);

// The page counter of the printing window: "3 / 10".
QString PrintProgressText(qint32 page, qint32 pageCount);

} // namespace vty::printctl
