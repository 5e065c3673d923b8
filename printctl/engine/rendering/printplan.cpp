/*
 * Turns a document's job settings and page count into the list of pages to print and the number of
 * passes and copies.
 */
#include "printplan.h"

#include "document/printdocument.h"

#include <algorithm>

namespace vty::printctl {

PrintSettings printSettingsOf(const clsPrint& document)
{
    PrintSettings settings;
    settings.Collate = document.Collate;
    settings.Copies = document.Copies();
    settings.FromPage = document.FromPage();
    settings.ToPage = document.ToPage();
    settings.Range = document.Range();
    settings.PageNumber = document.PageNumber();
    return settings;
}

PrintPlan MakePrintPlan(qint32 pageCount, const PrintSettings& settings)
{
    PrintPlan plan;
    if (settings.FromPage == 0 && settings.ToPage == 0) {
        plan.first = 1;
        plan.last = pageCount;
    } else {
        // Page 0 does not exist: a range from 0 starts at the first page.
        plan.first = std::max(settings.FromPage, 1);
        // FromPage 2 with ToPage 0 gives last 0 and so an invalid range; so does an empty
        // document, with first 1 and last 0.
        plan.last = std::min(settings.ToPage, pageCount);
    }
    plan.validRange = plan.first <= plan.last;
    if (!plan.validRange)
        return plan;

    const qint32 copies = std::max(settings.Copies, 1);
    plan.passes = settings.Collate ? copies : 1;
    plan.printerCopies = settings.Collate ? 1 : copies;

    qint32 start = plan.first;
    qint32 step = 1;
    if (settings.Range == 1 || settings.Range == 2) {
        const bool wantOdd = settings.Range == 1;
        // Moves to the first page of the wanted parity: odd pages of 4 to 9 start at 5 and give 5,
        // 7, 9.
        if ((start % 2 == 1) != wantOdd)
            ++start;
        step = 2;
    }
    for (qint32 page = start; page <= plan.last; page += step) {
        // With PageNumber 5, page 3 bears 3 + 5 - 1 = 7. The number follows the page index, so
        // skipped pages still count.
        const qint32 shown = settings.PageNumber == 0 ? 0 : page + settings.PageNumber - 1;
        plan.pages.push_back({page, shown});
    }
    return plan;
}

QString PrintProgressText(qint32 page, qint32 pageCount)
{
    return QString::number(page) + QStringLiteral(" / ") + QString::number(pageCount);
}

} // namespace vty::printctl
