/*
 * Turns a snapshot of the active window into the offer the print dialog shows. decidePrintOffer
 * branches on the window kind; for a browser, chooseFromBrowser sets the offered kinds and the
 * keys and hands the category id back separately. The display texts are then derived from those
 * keys, and the captions come last. An analysis window, or one that yields no kind, returns early
 * with texts and captions still empty.
 */
#include "printoffer.h"

namespace vty::printing {

namespace {

// Indexes the array without a range check, so callers pass only PrintDialogKind values.
void offer(PrintOffer& result, int kind) { result.offered[static_cast<size_t>(kind)] = true; }

// The node's id: its key without the leading tree-type character.
QString nodeId(const QString& key) { return key.mid(1); }

// The numeric value of a text as the category id: leading digits, 0 when
// there are none.
qint64 numericValue(const QString& text)
{
    // "17 x" gives 17, while "x17" and an empty text give 0. A run of digits too long for qint64
    // also gives 0, because toLongLong returns 0 on overflow.
    const QString trimmed = text.trimmed();
    qsizetype digits = 0;
    while (digits < trimmed.size() && trimmed.at(digits).isDigit())
        ++digits;
    return trimmed.left(digits).toLongLong();
}

void chooseFromBrowser(const PrintSource& source, const services::ViewRow* row, PrintOffer& result, qint64& categoryId)
{
    // The list entry is read first; a tree node handled further down may replace the proposal made
    // here.
    if (source.selectedStudy) {
        result.stno = *source.selectedStudy;
        result.varno = source.selectedVariable;
        offer(result, kSingleVariable);
        offer(result, kDescription);
        result.preselected = kSingleVariable;
    }
    offer(result, kEntryNames);
    // Still -1 means no list entry was selected, so the names become the proposal.
    if (result.preselected == -1)
        result.preselected = kEntryNames;
    if (result.isOffered(kSingleVariable))
        offer(result, kEntryVariables);
    if (!source.nodeKey)
        return;
    const QString id = nodeId(*source.nodeKey);
    // A tree type without a view row takes the category branch.
    if (row && row->isStudyTree()) {
        result.stno = id;
        // The root node has id "0" (key "A0") and stands for no study.
        if (id != QLatin1String("0")) {
            offer(result, kEntryVariables);
            offer(result, kDescription);
            result.preselected = kEntryVariables;
        } else {
            result.stno.clear();
        }
    } else {
        categoryId = numericValue(id);
        if (categoryId != 0) {
            offer(result, kEntryVariables);
            offer(result, kDescription);
            result.preselected = kEntryVariables;
        }
    }
}

void setCaptions(const PrintSource& source, const services::ViewRow* row, ui::Language uiLanguage, PrintOffer& result)
{
    const bool german = uiLanguage == ui::Language::German;
    const QString name = row ? row->caption(uiLanguage) : QString();
    const QString descName = row ? row->descCaption(uiLanguage) : QString();
    result.caption0 = (german ? QStringLiteral("Namen der ") : QStringLiteral("Names of ")) + name;
    result.caption4 = (german ? QStringLiteral("Variablen der ausgewählten Ansicht (")
                              : QStringLiteral("Variables in selected view (")) +
                      name + QLatin1Char(')');
    if (source.ltreetype == 0)
        result.caption9 = german ? QStringLiteral("Datenbankbeschreibung") : QStringLiteral("Database Description");
    else
        result.caption9 =
            (german ? QStringLiteral("Ausgewählte Beschreibung (") : QStringLiteral("Selected Description (")) +
            descName + QLatin1Char(')');
}

} // namespace

PrintOffer decidePrintOffer(const PrintSource& source, const services::CViewTable& views, ui::Language uiLanguage)
{
    PrintOffer result;
    const services::ViewRow* row = views.find(source.ltreetype);
    qint64 categoryId = 0;
    switch (source.kind) {
    case PrintSource::Kind::Analysis:
        result.silent = true;
        return result;
    case PrintSource::Kind::Browser:
        chooseFromBrowser(source, row, result, categoryId);
        break;
    case PrintSource::Kind::Description:
        result.stno = source.descriptionKey;
        // A description window on a category tree names its category, so
        // that the request describes that category.
        if (source.ltreetype != 0 && row && !row->isStudyTree())
            categoryId = numericValue(source.descriptionKey);
        offer(result, kDescription);
        result.preselected = kDescription;
        break;
    case PrintSource::Kind::None:
    case PrintSource::Kind::Other:
        break;
    }
    // A browser offers at least the entry names, so only None and Other get here.
    if (result.preselected == -1) {
        result.noView = true;
        return result;
    }

    const QString selectedText =
        source.kind == PrintSource::Kind::Description ? source.chooserText : source.nodeText;
    // For a browser both assignments give the node text; for a description only the second applies
    // and gives the chooser text.
    if (!result.stno.isEmpty()) {
        if (result.isOffered(kEntryVariables))
            result.studie = source.nodeText;
        if (result.isOffered(kDescription))
            result.studie = selectedText;
    }
    if (!result.varno.isEmpty())
        result.variable = result.stno + QStringLiteral(", ") + result.varno;
    // A category replaces the study text: node "B17" with entry 1002/v3 first puts "Arbeit" into
    // studie, then moves it to kategorie.
    if (categoryId != 0) {
        result.catId = QString::number(categoryId);
        result.kategorie = selectedText;
        result.studie.clear();
    }
    setCaptions(source, row, uiLanguage, result);
    return result;
}

} // namespace vty::printing
