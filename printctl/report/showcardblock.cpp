// Show cards in reports: each variable's show-card pictures either under its
// tables, scaled to the room of the text column, or collected per distinct
// pair of pictures for an appendix after the last pass, under a title that
// names every variable that uses the pair.

#include "reportstate.h"

#include "document/engineutils.h"
#include "document/printdocument.h"
#include "document/textmeasurer.h"

#include "runtimeerror.h"
#include "showcardfile.h"

namespace vty::printctl {

namespace {

// A show card read once per report; a file that is no picture (any more)
// ends the report with its error.
const LoadedPicture& loadPicture(ReportState& state, const QString& path)
{
    // The cache is keyed by the path as given. A failed load throws before anything is stored, so
    // the map holds loaded pictures only.
    const auto cached = state.pictures.find(path);
    if (cached != state.pictures.end())
        return cached->second;
    const showcards::ShowCardPicture loaded = showcards::loadShowCard(path);
    if (loaded.status == showcards::ShowCardPicture::Status::Missing)
        throw ui::RuntimeError(ui::err::FileNotFound);
    if (loaded.status != showcards::ShowCardPicture::Status::Loaded)
        throw ui::RuntimeError(481, QStringLiteral("Invalid picture"));
    // The pixel size kept for layout comes from GetImageSize, not from the decoded image.
    const PictureInfo info = GetImageSize(path);
    LoadedPicture entry{std::make_shared<const QImage>(loaded.image), QSizeF(info.width, info.height)};
    return state.pictures.emplace(path, std::move(entry)).first->second;
}

// The size on the page: the pixel size at the zoom, measured as the screen
// showed it (measurePixelsToMm), shrunk into ‹room› (with a little to spare)
// when it is wider.
QSizeF pageSize(const QSizeF& pixels, float zoom, float room)
{
    float width = measurePixelsToMm(static_cast<float>(pixels.width()) * zoom);
    float height = measurePixelsToMm(static_cast<float>(pixels.height()) * zoom);
    // Only the width is limited; the height follows by the same factor and may still be tall. With
    // a room of 150 and a picture of 200 x 100 mm the factor is 0.735, which gives 147 x 73.5 mm.
    // A picture that already fits is never enlarged.
    if (width > room) {
        const float factor = room / width * 0.98f;
        width *= factor;
        height *= factor;
    }
    return {width, height};
}

void addPicture(clsPrint& document, const Picture& picture, float left, float top, float width, float height)
{
    document.Images.Add(picture, left, top, width, height, false, true, 0);
}

// Finds or creates the entry for a pair of paths. The caller writes the measured sizes through the
// returned reference, so it should be used before another call adds an entry.
ShowCardEntry& appendixEntry(ReportState& state, const QString& variable, const QString& mainPath,
                             const QString& englishPath)
{
    // The order within the pair counts, and one path may be empty: a main card alone and the same
    // card with an English one are two entries.
    const auto key = std::make_pair(mainPath, englishPath);
    const auto found = state.showCardIndex.find(key);
    if (found != state.showCardIndex.end()) {
        ShowCardEntry& entry = state.showCards[found->second];
        // Variables are joined in the order they arrive: v1, then v2 with the same pair, gives
        // "v1, v2".
        entry.variables += QStringLiteral(", ") + variable;
        return entry;
    }
    // The size is read before the entry is appended, so it is the index the new entry will get.
    // Swapping the two steps would point the index one past it.
    state.showCardIndex.emplace(key, state.showCards.size());
    ShowCardEntry& entry = state.showCards.emplace_back();
    entry.variables = variable;
    entry.mainPath = mainPath;
    entry.englishPath = englishPath;
    return entry;
}

void addAppendixTable(ReportState& state, clsPrint& document, bool bold)
{
    clsTableAttributes& table = addReportTable(document, state.headerRow, state, ReportTable::Record);
    if (bold)
        table.BodyFontBold = true;
}

// Rewrites the header row shared through the state, clearing its outer cells of earlier text. It
// has to run before addAppendixTable, which builds the table from that row.
void setHeadingText(ReportState& state, const QString& text)
{
    state.headerRow(1, 1) = QString();
    state.headerRow(3, 1) = QString();
    state.headerRow(2, 1) = text;
}

// Appends a row by copying the contents table into one that is a row larger. Cells are addressed
// as (column, row), counted from 1.
void addContentsRow(ReportState& state, const QString& first, const QString& title, const QString& mark)
{
    const CellArray& old = state.contentsTable;
    CellArray grown(old.columns(), old.rows() + 1);
    for (qint32 r = 1; r <= old.rows(); ++r)
        for (qint32 c = 1; c <= old.columns(); ++c)
            grown(c, r) = old.at(c, r);
    const qint32 row = grown.rows();
    grown(1, row) = first;
    grown(2, row) = title;
    grown(4, row) = QStringLiteral("&[") + mark + QLatin1Char(']');
    grown(5, row) = rowFormat(kWhite);
    // This comes last because old refers to the table replaced here.
    state.contentsTable = std::move(grown);
}

} // namespace

void addShowCards(ReportState& state, clsPrint& document, const dao::Recordset& record, const RecordBlock& block)
{
    const ReportParameters& p = state.parameters;
    const QString& mainPath = block.mainCard;
    const QString& englishPath = block.englishCard;
    // Leaving before appendixEntry keeps variables without cards out of the appendix.
    if (mainPath.isEmpty() && englishPath.isEmpty())
        return;
    // Stays null when the cards print under the tables. Otherwise the pictures are only measured
    // here, and addShowCardAppendix places them from the stored sizes.
    ShowCardEntry* entry = nullptr;
    if (p.showCardsAppendix)
        entry = &appendixEntry(state, Tcf(record, QStringLiteral("id_VarName")), mainPath, englishPath);

    const float width = state.textWidth(document);
    const float first = firstColumnWidthFor(state);
    float englishHeight = 0;
    // The English card is handled first because its height is needed to lift the main card level
    // with it.
    if (!englishPath.isEmpty()) {
        const LoadedPicture& card = loadPicture(state, englishPath);
        const QSizeF size = pageSize(card.pixels, p.picZoom, (width - first) / 2);
        englishHeight = static_cast<float>(size.height());
        if (entry) {
            entry->englishWidth = static_cast<float>(size.width());
            entry->englishHeight = englishHeight;
        } else {
            addPicture(document, card.picture, first, 0, static_cast<float>(size.width()), englishHeight);
        }
    }
    if (!mainPath.isEmpty()) {
        // With a width of 190 and a first column of 30, side by side gives each card 80 mm and
        // puts the main card at 110; otherwise it has 160 mm from 30.
        const float room = p.sideBySide() ? (width - first) / 2 : width - first;
        const float left = p.sideBySide() ? room + first : first;
        const LoadedPicture& card = loadPicture(state, mainPath);
        const QSizeF size = pageSize(card.pixels, p.picZoom, room);
        if (entry) {
            entry->mainWidth = static_cast<float>(size.width());
            entry->mainHeight = static_cast<float>(size.height());
        } else {
            // Both cards start at the same height.
            addPicture(document, card.picture, left, -englishHeight, static_cast<float>(size.width()),
                       static_cast<float>(size.height()));
        }
    }
}

// Runs after addShowCards has seen every variable, since the titles and sizes come from the
// collected entries.
void addShowCardAppendix(ReportState& state, clsPrint& document)
{
    const ReportParameters& p = state.parameters;
    const float width = state.textWidth(document);
    const float first = firstColumnWidthFor(state);
    document.PageBreaks.Add();
    document.LabelsEx.Add(QStringLiteral("2222"), 0, 0, width, 0, false);
    if (p.tableOfContents) {
        document.PageMarks.Add(QStringLiteral("PMSC"));
        addContentsRow(state, QStringLiteral("ShowCards"), QString(), QStringLiteral("PMSC"));
    }
    setHeadingText(state, QStringLiteral("ShowCards"));
    addAppendixTable(state, document, true);

    // Repeats the left edge addShowCards uses, so that the stored widths, fitted to that room,
    // suit this position.
    const float mainLeft = p.sideBySide() ? (width - first) / 2 + first : first;
    for (std::size_t k = 1; k < state.showCards.size(); ++k) {
        const ShowCardEntry entry = state.showCards[k];
        const QString title = QStringLiteral("ShowCard for ") + entry.variables;
        setHeadingText(state, title);
        if (p.tableOfContents) {
            // The number keeps each item's mark apart from the plain PMSC of the appendix heading;
            // the same mark goes into the contents row.
            const QString mark = QStringLiteral("PMSC") + QString::number(k + 1);
            document.PageMarks.Add(mark);
            addContentsRow(state, QStringLiteral(" "), title, mark);
        }
        addAppendixTable(state, document, false);
        // The taller picture goes second, so that the next item starts below it.
        const auto english = [&](float top) {
            if (!entry.englishPath.isEmpty())
                addPicture(document, loadPicture(state, entry.englishPath).picture, first, top, entry.englishWidth,
                           entry.englishHeight);
        };
        const auto main = [&](float top) {
            if (!entry.mainPath.isEmpty())
                addPicture(document, loadPicture(state, entry.mainPath).picture, mainLeft, top, entry.mainWidth,
                           entry.mainHeight);
        };
        // With a main card of 60 and an English one of 40, the English card starts 2 below the
        // title and ends at 42; the main card goes back 40 to start at 2 as well and ends at 62.
        // Equal heights take the other branch.
        if (entry.mainHeight > entry.englishHeight) {
            english(2.0f);
            main(-entry.englishHeight);
        } else {
            main(2.0f);
            english(-entry.mainHeight);
        }
        document.LabelsEx.Add(QString(), 0, 0, width, 1.0f, false);
    }
}

} // namespace vty::printctl
