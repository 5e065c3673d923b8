/*
 * Translates the dialog's choices into the ordered list of named properties for the print control.
 * kindProperties picks the report type and its study, variable and level values from the chosen
 * kind and the source window, and tableFor then picks the table from that report type.
 * buildReportRequest puts these between the fixed margins and the values taken from the print
 * options. It only builds the list; setting the properties is left to the caller.
 */
#include "reportrequest.h"

#include "contentlanguage.h"
#include "language.h"
#include "printoffer.h"
#include "reportkind.h"

#include <array>

namespace vty::printing {

namespace {

using printctl::ReportKind;

// A node's entry of the item list. An "@" in the text would end the entry
// early, so it becomes a blank.
QString nodeItem(const QString& id, const QString& text)
{
    // Works on a copy, so the caller's text keeps its "@". Id 17 with text "A@B" gives "@17 A B@".
    QString name = text;
    name.replace(QLatin1Char('@'), QLatin1Char(' '));
    return QLatin1Char('@') + id + QLatin1Char(' ') + name + QLatin1Char('@');
}

QString studyItem(const QString& stno) { return QLatin1Char('@') + stno + QLatin1Char('@'); }

// False also for a tree type that has no view row.
bool isStudyTree(const services::CViewTable& views, int treeType)
{
    const services::ViewRow* row = views.find(treeType);
    return row && row->isStudyTree();
}

struct KindProperties {
    ReportKind reportType = ReportKind::DatabaseDescription;
    QString studies;
    QString variable;
    QString maxLevels;
};

// Each branch assigns the whole struct, so values a report type does not use end up empty instead
// of keeping something unrelated.
KindProperties kindProperties(const PrintChoice& choice, const RequestSource& source, const RequestContext& context)
{
    KindProperties result;
    const bool studyTree = isStudyTree(context.views, source.ltreetype);
    switch (choice.kind) {
    case kSingleVariable:
        result = {ReportKind::SingleStudy, studyItem(choice.stno), choice.varno, {}};
        break;
    case kEntryVariables:
        // Goes by the window's own flag, whereas the description and names kinds below ask the
        // view table.
        if (source.isStudy)
            result = {ReportKind::SingleStudy, studyItem(choice.stno), {}, {}};
        else
            result = {ReportKind::SingleNode, nodeItem(choice.catId, choice.kategorie), {}, {}};
        break;
    case kDescription:
        // Tree type 0 is tested first because the database description belongs to no tree; it
        // would otherwise be taken for a category.
        if (source.ltreetype == 0)
            result = {ReportKind::DatabaseDescription, {}, {}, {}};
        else if (studyTree)
            result = {ReportKind::StudyDescription, studyItem(choice.stno), {}, {}};
        else
            result = {ReportKind::CategoryDescription, nodeItem(choice.catId, choice.kategorie), {}, {}};
        break;
    case kEntryNames: {
        // Zero or a negative option becomes an empty text instead of a number.
        const qint32 levels = context.options.PrintMaxLevels;
        const QString maxLevels = levels > 0 ? QString::number(levels) : QString();
        // The item is the key, a blank and no name, as in "@1001 @". Without a selected study the
        // list is empty, not an item with an empty key.
        if (studyTree)
            result = {ReportKind::StudyStructure, choice.stno.isEmpty() ? QString() : QLatin1Char('@') + choice.stno + QStringLiteral(" @"),
                      {}, maxLevels};
        else
            result = {ReportKind::CategoryStructure, choice.catId.isEmpty() ? QString() : nodeItem(choice.catId, choice.kategorie),
                      {}, maxLevels};
        break;
    }
    // The type in the default result is not sent, because buildReportRequest leaves out the kind's
    // properties for an unknown kind.
    default:
        break;
    }
    return result;
}

// The table the report reads: the source's own tree. A variable's study from
// a category browser is read from the first study tree; the database
// description, which has no tree, names that one too.
QString tableFor(ReportKind reportType, const RequestSource& source, const services::CViewTable& views)
{
    // May be null, for instance when the tree type has no row; the branches below fall back to the
    // study table or to an empty name.
    const services::ViewRow* own = views.find(source.ltreetype);
    switch (reportType) {
    case ReportKind::DatabaseDescription:
        return views.studyTable();
    case ReportKind::SingleStudy:
        return own && own->isStudyTree() ? own->table : views.studyTable();
    default:
        return own ? own->table : QString();
    }
}

} // namespace

qint16 locationCode(const QString& position, qint16 fallback)
{
    // The order is the code: each name's position plus one, so "botleft" at index 3 gives 4.
    // Reordering the list changes what the control receives.
    static const std::array<const char*, 7> names{"topleft", "topmiddle", "topright", "botleft", "botmiddle", "botright",
                                                  "none"};
    for (size_t i = 0; i < names.size(); ++i)
        if (position == QLatin1String(names[i]))
            return static_cast<qint16>(i + 1);
    return fallback;
}

qint16 reportLanguage(bool original, bool english)
{
    using printctl::ContentLanguage;
    // Without the original box the result is English, whether or not the English box is ticked, so
    // two empty boxes still give a valid language.
    return printctl::controlCode(original ? printctl::contentLanguageOfBoxes(true, english) : ContentLanguage::English);
}

QString studyTable(const services::CViewTable& views) { return views.studyTable(); }

ReportRequest buildReportRequest(const PrintChoice& choice, const RequestSource& source, const RequestContext& context)
{
    const services::OptionsRecord& options = context.options;
    const KindProperties kind = kindProperties(choice, source, context);
    // The option is a percentage: 50 gives a factor of 0.5 for tables and graphs and 0.3 for
    // pictures.
    const double zoom = options.ZoomFactor / 100.0;
    // Guards the four properties below and the table, all of which have a value only for a known
    // kind.
    const bool knownKind = choice.kind == kEntryNames || choice.kind == kSingleVariable ||
                           choice.kind == kEntryVariables || choice.kind == kDescription;
    ReportRequest request{
        {QStringLiteral("MarginTop"), 30},
        {QStringLiteral("MarginBottom"), 15},
        {QStringLiteral("MarginLeft"), 10},
        {QStringLiteral("MarginRight"), 10},
        {QStringLiteral("Language"), ui::dialogCode(context.language)},
        {QStringLiteral("DatabaseFile"), context.databaseFile},
    };
    if (knownKind) {
        // Empty values are appended too. Setting an empty Studies or Variable is what clears the
        // one left on the control by an earlier request.
        request.append({QStringLiteral("ReportType"), printctl::reportKindCode(kind.reportType)});
        request.append({QStringLiteral("Studies"), kind.studies});
        request.append({QStringLiteral("Variable"), kind.variable});
        request.append({QStringLiteral("MaxLevels"), kind.maxLevels});
    }
    request.append({QStringLiteral("CompleteQuestionText"), options.ReportIncludeQuestionText});
    request.append({QStringLiteral("AnalysisTable"), options.ReportIncludeTables});
    request.append({QStringLiteral("AnalysisGraph"), options.ReportIncludeGraphs});
    // Both limits are included: 6 and 12 are kept, 5 and 13 become 10.
    const bool fontSizeFits = options.FontSize >= 6 && options.FontSize <= 12;
    request.append({QStringLiteral("ReportFontSize"), fontSizeFits ? options.FontSize : 10});
    // An unknown position text puts the page number at "botright" (6) and the date at "botleft"
    // (4), so the two fallbacks do not collide.
    request.append({QStringLiteral("PageNumberLocation"), locationCode(options.PrintPageNumberPosition, 6)});
    request.append({QStringLiteral("DateLocation"), locationCode(options.PrintDatePosition, 4)});
    // Follows the report type from kindProperties, not the dialog's kind, since one kind can lead
    // to different reports.
    if (knownKind)
        request.append({QStringLiteral("Table"), tableFor(kind.reportType, source, context.views)});
    request.append({QStringLiteral("ReportLanguage"), reportLanguage(choice.original, choice.english)});
    request.append({QStringLiteral("TableFontName"), source.fixedFont ? options.FixedFont : options.PropFont});
    request.append({QStringLiteral("NoEmpty"), false});
    request.append({QStringLiteral("NoEmptyEn"), false});
    request.append({QStringLiteral("Orientation"), 0});
    request.append({QStringLiteral("PicHandling"), 0});
    request.append({QStringLiteral("PicZoom"), 0.6 * zoom});
    request.append({QStringLiteral("PictureSequence"), false});
    request.append({QStringLiteral("PaperSize"), context.paperSize});
    request.append({QStringLiteral("ShowCards"), options.ReportIncludeShowCards});
    request.append({QStringLiteral("TableZoom"), zoom});
    request.append({QStringLiteral("GraphZoom"), zoom});
    return request;
}

} // namespace vty::printing
