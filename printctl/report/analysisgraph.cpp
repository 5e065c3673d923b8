// A stored analysis graph on the print document: a one-cell title table, the
// chart picture at its stored size times the zoom (pagination shrinks a
// picture larger than the text area), and, when the chart has one, its
// explanation in a second table inside the text area. The picture is
// decoded before anything is added, so a graph that cannot be shown adds
// nothing.

#include "analysisblocks.h"
#include "reportdatabase.h"
#include "reportparameters.h"

#include "document/engineutils.h"
#include "document/itemtags.h"
#include "document/printdocument.h"

#include "messagebox.h"
#include "runtimeerror.h"

#include "graphstring.h"

#include <QImage>
#include <algorithm>
#include <memory>

namespace vty::printctl {

namespace {

namespace rs = resultstrings;

void showError(qint32 language)
{
    ui::msgBox(byLanguage(language, QStringLiteral("Error"), QStringLiteral("Fehler")), ui::vbOKOnly,
               QString::fromLatin1(kControlTitle));
}

struct GraphParts {
    QByteArray picture;
    QString title;
    int width = 0;  // stored chart units; a hundredth of a millimetre each at zoom 1
    int height = 0;
    QString explanation;
};

// The layout read field by field; a layout that is not of the stored form
// is the run-time error of the field that fails.
void readLayout(const QString& layout, GraphParts& parts)
{
    const rs::GraphLayoutRead read = rs::readGraphLayoutString(layout);
    if (!read.titleFound || !read.width || !read.height)
        throw ui::RuntimeError(ui::err::TypeMismatch);
    parts.title = read.title;
    parts.width = *read.width;
    parts.height = *read.height;
    parts.explanation = read.explanation;
}

void setTextTableFields(clsTableAttributes& table, float height, float fontSize, const AnalysisGraphOptions& o)
{
    table.TitleHeight = height;
    table.BodyHeight = height;
    table.FirstRowIsTitle = false;
    table.BodyFontBold = false;
    table.TotalColumns = 1;
    table.ColumnSpacing = 2;
    table.BorderColor = 0;
    table.BodyFontSize = fontSize;
    table.TitleFontSize = fontSize;
    table.BodyFontName = o.fontName;
    table.TitleFontName = o.fontName;
}

float textWidth(const clsPrint& document) { return static_cast<float>(document.textArea().width()); }

void addTextColumn(clsTableAttributes& table, float width)
{
    table.Columns.Add(width, 0, 288);
    table.Columns.Add(0, 0, 0);
}

// The explanation stands 25 mm in, whatever the block's indentation, and
// ends where the title ends or at the right margin, whichever comes first,
// so that it never reaches past the text area. A text area no wider than
// that indentation puts it under the title.
constexpr float kExplanationLeft = 25;

float explanationLeft(float width, const AnalysisGraphOptions& o)
{
    return width > kExplanationLeft ? kExplanationLeft : static_cast<float>(o.left);
}

float explanationWidth(float width, const AnalysisGraphOptions& o)
{
    return width - std::max(explanationLeft(width, o), static_cast<float>(o.left));
}

void addGraphBlock(const GraphParts& parts, const Picture& picture, const AnalysisGraphOptions& o)
{
    clsPrint& document = PrintDocument();
    const float size = static_cast<float>(o.fontSize) * o.zoom;

    // The title wraps at its blanks where it is wider than the text area, as
    // a stored table's title does.
    CellArray title(7, 1);
    title(1, 1) = parts.title;
    clsTableAttributes& titleTable = document.Tables.Add(title, static_cast<float>(o.left), 0, 1, 0.5f, false, true, o.zoom);
    titleTable.KeepWithFollowing = o.keepTitleWithGraph;
    setTextTableFields(titleTable, size, size, o);
    addTextColumn(titleTable, textWidth(document) - static_cast<float>(o.left));

    document.Images.Add(picture, static_cast<float>(o.left), 0, static_cast<float>(parts.width) * o.zoom / 100.0f,
                        static_cast<float>(parts.height) * o.zoom / 100.0f, false, false, 0);

    if (parts.explanation.isEmpty())
        return;
    CellArray explanation(7, 1);
    explanation(1, 1) = parts.explanation;
    const float width = textWidth(document);
    clsTableAttributes& note =
        document.Tables.Add(explanation, explanationLeft(width, o), 0, 1, 0.5f, false, false, o.zoom);
    note.SupportsLineBreaks = true;
    note.Tag = itemtag::Legend; // stands on the page of its chart
    setTextTableFields(note, static_cast<float>(o.fontSize) / 4 * o.zoom, static_cast<float>(o.fontSize) / 2 * o.zoom, o);
    addTextColumn(note, explanationWidth(width, o));
}

} // namespace

void AddGraph(const QByteArray& graphText, const AnalysisGraphOptions& options)
{
    try {
        const std::optional<rs::GraphRaw> raw = rs::splitGraphRawString(graphText);
        GraphParts parts;
        parts.picture = raw ? raw->picture : QByteArray("Fehler");
        const QString layout = raw ? raw->layout : QString();
        const bool failedChart = parts.picture.startsWith("Fehler");
        if (failedChart && layout.startsWith(QLatin1Char('"')))
            showError(options.dialogLanguage);
        else if (!layout.isEmpty())
            readLayout(layout, parts);
        if (failedChart) {
            showError(options.dialogLanguage);
            return;
        }
        // Decoded as the program shows it: a picture too large to decode
        // whole is decoded scaled down.
        QImage decoded = rs::decodeGraphPicture(parts.picture);
        if (decoded.isNull())
            throw ui::RuntimeError(481, QStringLiteral("Invalid picture"));
        addGraphBlock(parts, std::make_shared<const QImage>(std::move(decoded)), options);
    } catch (const ui::RuntimeError& e) {
        if (e.number() != 1)
            ShowErrorBox(QStringLiteral("AddGraph.frmReport"), e.number());
    }
}

} // namespace vty::printctl
