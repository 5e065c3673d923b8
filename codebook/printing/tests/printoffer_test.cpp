// What the print command offers, per active window and selection.
#include "printoffer.h"
#include "views.h"

#include <gtest/gtest.h>

using namespace vty::printing;
using Kind = PrintSource::Kind;

namespace {

// Builds a browser snapshot. The node key carries its leading tree letter, as in "A1001"; without
// study and variable it means that no list entry is selected.
PrintSource browser(int treeType, std::optional<QString> nodeKey, QString nodeText,
                    std::optional<QString> study = std::nullopt, QString variable = {})
{
    PrintSource source;
    source.kind = Kind::Browser;
    source.ltreetype = treeType;
    source.nodeKey = std::move(nodeKey);
    source.nodeText = std::move(nodeText);
    source.selectedStudy = std::move(study);
    source.selectedVariable = std::move(variable);
    return source;
}

// Here the key has no tree letter: the offer takes "1001" as it stands and does not cut off its
// first character.
PrintSource description(int treeType, QString key, QString chooser)
{
    PrintSource source;
    source.kind = Kind::Description;
    source.ltreetype = treeType;
    source.descriptionKey = std::move(key);
    source.chooserText = std::move(chooser);
    return source;
}

// The cases fill this by position, so the order of the six texts matters: two swapped members
// would still compile and compare the wrong values.
struct OfferCase {
    const char* name;
    PrintSource source;
    std::vector<int> offered;
    int preselected;
    QString stno, varno, catId, studie, variable, kategorie;
};

// The offered kinds as one text such as "0,4,9". They follow the order of kPrintDialogKinds, which
// is ascending, so each case must list its kinds in ascending order too.
QString offeredText(const PrintOffer& offer)
{
    QStringList kinds;
    for (int kind : kPrintDialogKinds)
        if (offer.isOffered(kind))
            kinds << QString::number(kind);
    return kinds.join(QLatin1Char(','));
}

} // namespace

TEST(PrintOffer, PerWindowAndSelection)
{
    // Tree type 1 is the study tree, 2 the category tree; 0 stands for the database itself.
    const auto views = twoViews();
    // Root nodes ("A0", "B0") leave only the names, since id 0 is no entry. With node "B17" and
    // entry 1002/v3, the single variable is proposed first and then replaced by the entry
    // variables, while study key and variable name stay. In the last case the key "17" is both
    // stno and catId, and the text moves from studie to kategorie.
    const std::vector<OfferCase> cases{
        {"study tree, root, no variable", browser(1, QStringLiteral("A0"), QStringLiteral("Studien")), {0}, 0,
         {}, {}, {}, {}, {}, {}},
        {"study tree, study and variable", browser(1, QStringLiteral("A1001"), QStringLiteral("Wahlstudie 2001"),
                                                   QStringLiteral("1001"), QStringLiteral("v12")),
         {0, 3, 4, 9}, 4, QStringLiteral("1001"), QStringLiteral("v12"), {}, QStringLiteral("Wahlstudie 2001"),
         QStringLiteral("1001, v12"), {}},
        {"study tree, study, no variable", browser(1, QStringLiteral("A1001"), QStringLiteral("Wahlstudie 2001")),
         {0, 4, 9}, 4, QStringLiteral("1001"), {}, {}, QStringLiteral("Wahlstudie 2001"), {}, {}},
        {"category tree, node", browser(2, QStringLiteral("B17"), QStringLiteral("Arbeit")), {0, 4, 9}, 4, {}, {},
         QStringLiteral("17"), {}, {}, QStringLiteral("Arbeit")},
        {"category tree, root", browser(2, QStringLiteral("B0"), QStringLiteral("Themen")), {0}, 0, {}, {}, {}, {},
         {}, {}},
        {"category tree, no node", browser(2, std::nullopt, {}), {0}, 0, {}, {}, {}, {}, {}, {}},
        {"category tree, node and variable", browser(2, QStringLiteral("B17"), QStringLiteral("Arbeit"),
                                                     QStringLiteral("1002"), QStringLiteral("v3")),
         {0, 3, 4, 9}, 4, QStringLiteral("1002"), QStringLiteral("v3"), QStringLiteral("17"), {},
         QStringLiteral("1002, v3"), QStringLiteral("Arbeit")},
        {"database description", description(0, {}, QStringLiteral("Datenbank")), {9}, 9, {}, {}, {}, {}, {}, {}},
        {"study description", description(1, QStringLiteral("1001"), QStringLiteral("1001 Wahlstudie")), {9}, 9,
         QStringLiteral("1001"), {}, {}, QStringLiteral("1001 Wahlstudie"), {}, {}},
        // A category description names its category for the request.
        {"category description", description(2, QStringLiteral("17"), QStringLiteral("Arbeit")), {9}, 9,
         QStringLiteral("17"), {}, QStringLiteral("17"), {}, {}, QStringLiteral("Arbeit")},
    };
    for (const OfferCase& c : cases) {
        // Names the case in a failure message, which would otherwise give only the line in this
        // shared loop.
        SCOPED_TRACE(c.name);
        const PrintOffer offer = decidePrintOffer(c.source, views, vty::ui::Language::German);
        QStringList expected;
        for (int kind : c.offered)
            expected << QString::number(kind);
        // All the cases lead to a dialog; the silent and "no view" outcomes have their own test
        // below.
        EXPECT_FALSE(offer.silent);
        EXPECT_FALSE(offer.noView);
        // Comparing the joined texts also catches a kind that is offered but not expected, and
        // shows both sets on failure.
        EXPECT_EQ(offeredText(offer), expected.join(QLatin1Char(',')));
        EXPECT_EQ(offer.preselected, c.preselected);
        EXPECT_EQ(offer.stno, c.stno);
        EXPECT_EQ(offer.varno, c.varno);
        EXPECT_EQ(offer.catId, c.catId);
        EXPECT_EQ(offer.studie, c.studie);
        EXPECT_EQ(offer.variable, c.variable);
        EXPECT_EQ(offer.kategorie, c.kategorie);
    }
}

// Covers a category browser with a selected list entry but no tree node. chooseFromBrowser returns
// before it looks at the node, so the single variable stays the proposal instead of giving way to
// the entry variables.
TEST(PrintOffer, OnlyTheFirstSelectedListEntryCountsAndIsTakenAsGiven)
{
    // The reader passes the first selected entry; the offer keeps its study.
    const PrintOffer offer = decidePrintOffer(
        browser(2, std::nullopt, {}, QStringLiteral("1003"), QStringLiteral("age")), twoViews(), vty::ui::Language::German);
    EXPECT_EQ(offer.preselected, kSingleVariable);
    // Study key and variable name joined by ", ", although no study node is selected in the tree.
    EXPECT_EQ(offer.variable, QStringLiteral("1003, age"));
}

TEST(PrintOffer, AnalysisWindowShowsNothingAndNoWindowSaysSo)
{
    // Only the kind is given. The function returns before it reads a selection, so the other
    // members can keep their defaults.
    EXPECT_TRUE(decidePrintOffer({Kind::Analysis}, twoViews(), vty::ui::Language::German).silent);
    // Having no window and having one of an unsuitable kind must give the same answer: the message
    // instead of the dialog.
    for (Kind kind : {Kind::None, Kind::Other}) {
        const PrintOffer offer = decidePrintOffer({kind}, twoViews(), vty::ui::Language::German);
        EXPECT_TRUE(offer.noView);
        // The -1 is the mark from which noView is derived, and it stays in the result, so no kind
        // is proposed by accident.
        EXPECT_EQ(offer.preselected, -1);
    }
}

// The names in the captions come from the view row of the tree type, in the language passed in,
// not from the selected node: "Arbeit" appears in none of them.
TEST(PrintOffer, CaptionsNameTheViewInTheInterfaceLanguage)
{
    const auto views = twoViews();
    const PrintOffer german = decidePrintOffer(browser(2, QStringLiteral("B17"), QStringLiteral("Arbeit")), views, vty::ui::Language::German);
    EXPECT_EQ(german.caption0, QStringLiteral("Namen der Themen"));
    EXPECT_EQ(german.caption4, QStringLiteral("Variablen der ausgewählten Ansicht (Themen)"));
    // Uses the view's separate description caption, "Themenbeschreibung", where the two captions
    // above use its plain name "Themen".
    EXPECT_EQ(german.caption9, QStringLiteral("Ausgewählte Beschreibung (Themenbeschreibung)"));
    const PrintOffer english = decidePrintOffer(browser(2, QStringLiteral("B17"), QStringLiteral("Arbeit")), views, vty::ui::Language::English);
    EXPECT_EQ(english.caption0, QStringLiteral("Names of Topics"));
    EXPECT_EQ(english.caption4, QStringLiteral("Variables in selected view (Topics)"));
    EXPECT_EQ(english.caption9, QStringLiteral("Selected Description (Topic description)"));
    // Tree type 0 has a fixed caption without a view name in brackets, and the empty key and
    // chooser text do not affect it.
    EXPECT_EQ(decidePrintOffer(description(0, {}, {}), views, vty::ui::Language::German).caption9, QStringLiteral("Datenbankbeschreibung"));
    EXPECT_EQ(decidePrintOffer(description(0, {}, {}), views, vty::ui::Language::English).caption9, QStringLiteral("Database Description"));
}
