/*
 * Copies the state of an open window into plain structs, so that the offer and the request can be
 * worked out without touching widgets. Each reader tries the window interfaces in turn and takes
 * the first that fits. readPrintSource serves the decision about the offer, readRequestSource the
 * later report request.
 */
#include "printsources.h"

#include "openwindows.h"
#include "windowkinds.h"

#include <QWidget>

namespace vty::printing {

namespace {

PrintSource fromBrowser(const windows::BrowserWindow& browser)
{
    PrintSource source;
    source.kind = PrintSource::Kind::Browser;
    source.ltreetype = browser.ltreetype();
    // Only the first selected entry in list order counts.
    for (const windows::VariableListItem& item : browser.listItems()) {
        if (item.selected) {
            source.selectedStudy = item.study;
            source.selectedVariable = item.variable;
            break;
        }
    }
    source.nodeKey = browser.selectedNodeKey();
    // The text is read only with a key, so a browser without a selected node leaves it empty.
    if (source.nodeKey)
        source.nodeText = browser.selectedNodeText();
    return source;
}

PrintSource fromDescription(const windows::DescriptionWindow& document)
{
    PrintSource source;
    source.kind = PrintSource::Kind::Description;
    source.ltreetype = document.ltreetype();
    source.descriptionKey = document.txtStudyNo();
    source.chooserText = document.chooserText();
    return source;
}

} // namespace

PrintSource readPrintSource(QWidget* activeChild)
{
    if (!activeChild)
        return {};
    if (const auto* browser = windows::formAs<windows::BrowserWindow>(activeChild))
        return fromBrowser(*browser);
    if (const auto* document = windows::formAs<windows::DescriptionWindow>(activeChild))
        return fromDescription(*document);
    // The kind alone is enough here, since an analysis window gets a silent offer.
    if (windows::formAs<windows::AnalysisWindow>(activeChild))
        return {PrintSource::Kind::Analysis};
    // Leads to the "no view" answer, just as having no active window does.
    return {PrintSource::Kind::Other};
}

RequestSource readRequestSource(QWidget* source)
{
    // A window that is neither browser nor description keeps the defaults: tree type 0, no study,
    // proportional font.
    RequestSource result;
    if (const auto* browser = windows::formAs<windows::BrowserWindow>(source)) {
        result.ltreetype = browser->ltreetype();
        result.isStudy = browser->bIsStudy();
        result.fixedFont = browser->fixedFontPanelOn();
    } else if (const auto* document = windows::formAs<windows::DescriptionWindow>(source)) {
        // isStudy stays false for a description. It is read only for the entry variables, a kind
        // that description windows are not offered.
        result.ltreetype = document->ltreetype();
        result.fixedFont = document->fixedFontPressed();
    }
    return result;
}

} // namespace vty::printing
