#include "reportframe.h"

#include "reportstate.h"

#include "document/printdocument.h"
#include "document/textlayout.h"
#include "document/textmeasurer.h"

#include "interfacelanguage.h"
#include "regularfile.h"
#include "runtimeerror.h"
#include "scaleddecoding.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vty::printctl {

namespace {

// Heading lines: 10 point, word wrap, left-aligned.
void addHeadingLabel(clsPrint& document, const QString& text, float width, float top, float bottom)
{
    document.Repeats.AddLabel(text, 0, top, width, bottom, true, 0, 0, QString(), 10, false, false, false, false, 0, 0,
                              0, 0, 1);
}

// The built-in logo stands at the right end of the heading lines 1 and 2,
// 35 mm wide; their texts keep this far from it.
constexpr float kBuiltInLogoWidth = 35;
constexpr float kBuiltInLogoHeight = 9;
constexpr float kLogoGap = 2;

// How far above the text the frame's parts begin, in mm: the logo and the
// first heading line (the descriptions of the database and of a study have
// only the lower one), and a print date or page number placed at the top.
constexpr float kHeadingAbove = 18;
// A heading line is this high.
constexpr float kHeadingLine = 4.5f;
constexpr float kLowerHeadingAbove = 13.5f;
constexpr float kTopPositionAbove = 25.5f;
// A date or page number placed at the bottom begins this far below the
// footer rule; its characters are 10 points high.
constexpr float kFooterGap = 1;
constexpr qint32 kPositionPoints = 10;

bool placedAtTop(qint16 position) { return position >= 1 && position <= 3; }
bool placedAtBottom(qint16 position) { return position >= 4 && position <= 6; }
bool hasOneHeadingLine(ReportKind kind)
{
    return kind == ReportKind::DatabaseDescription || kind == ReportKind::StudyDescription;
}

// A rule: an empty extended label of height 0 whose border is the line.
void addRule(clsPrint& document, float width, float y)
{
    document.Repeats.AddLabelEx(QString(), 0, y, width, y, true, 1, 0, 0, QString(), 14, 0, 0, false, false, false, 1,
                                0, 0, 16777215, 1);
}

// The print date and the page number: 10 point, aligned by the position.
void addPositionLabel(clsPrint& document, const QString& text, float width, float top, float bottom, qint16 code)
{
    const qint32 align = (code - 1) % 3; // left, middle, right
    document.Repeats.AddLabelEx(text, 0, top, width, bottom, true, align, 0, 0, QString(), kPositionPoints, 0, 0,
                                false, false, false, 0, 0, 0, 0, 1);
}

Picture customLogo(const QString& path)
{
    const std::optional<QByteArray> bytes = files::readRegularFile(path);
    if (!bytes)
        throw ui::RuntimeError(ui::err::FileNotFound);
    QImage image = pictures::decodeScaled(*bytes);
    if (image.isNull())
        throw ui::RuntimeError(481, QStringLiteral("Invalid picture"));
    return std::make_shared<const QImage>(std::move(image));
}

void applyPageSetup(clsPrint& document, const ReportParameters& p)
{
    document.setOrientation(p.landscape() ? 2 : 1);
    document.setPictureSequence(p.pictureSequence);
    document.setPageSize(9);
    document.setBottomMargin(static_cast<float>(p.marginBottom));
    document.setLeftMargin(static_cast<float>(p.marginLeft));
    document.setRightMargin(static_cast<float>(p.marginRight));
    document.setTopMargin(static_cast<float>(p.marginTop));
    document.setPicHandling(p.picHandling);
    document.setPageSize(p.paperSize);
    const QRectF area = document.textArea();
    if (const std::optional<QString> tooSmall = TextAreaTooSmallText(area.size(), p.dialogLanguage))
        throw ui::RuntimeError(ui::err::SubscriptOutOfRange, *tooSmall);
}

} // namespace

float LargestReportMargin(qint32 paperCode)
{
    PaperPrinter sheet(9, 1);
    clsPrint document(sheet);
    const float onA4 = document.MaxMargin();
    document.setPageSize(paperCode);
    return std::min(onA4, document.MaxMargin());
}

QSizeF ReportTextArea(const ReportParameters& p)
{
    PaperPrinter sheet(p.paperSize, p.landscape() ? 2 : 1);
    clsPrint document(sheet);
    const auto side = [](qint32 margin) { return static_cast<float>(margin); };
    return {document.PrintableWidth() - side(p.marginLeft) - side(p.marginRight),
            document.PrintableHeight() - side(p.marginTop) - side(p.marginBottom)};
}

std::optional<QString> TextAreaTooSmallText(QSizeF area, qint32 dialogLanguage)
{
    if (area.width() >= static_cast<double>(kLeastReportTextWidth)
        && area.height() >= static_cast<double>(kLeastReportTextHeight))
        return std::nullopt;
    const QLocale locale = ReportLocale(dialogLanguage);
    const auto mm = [&](double value) { return locale.toString(value, 'g', 3); };
    return byLanguage(dialogLanguage,
                      QStringLiteral("The margins leave a text area of %1 × %2 mm; a report needs at least %3 × %4 mm."),
                      QStringLiteral("Die Ränder lassen eine Textfläche von %1 × %2 mm; ein Bericht braucht mindestens "
                                     "%3 × %4 mm."))
        .arg(mm(area.width()), mm(area.height()), mm(kLeastReportTextWidth), mm(kLeastReportTextHeight));
}

QLocale ReportLocale(qint32 dialogLanguage)
{
    return ui::interfaceLocale(ui::qtLanguage(ui::fromDialogCode(dialogLanguage)));
}

FrameRoom LeastFrameMargins(const ReportParameters& p)
{
    FrameRoom room;
    const bool logo = p.customLogo.isEmpty() && !p.noLogo;
    room.top = logo || !hasOneHeadingLine(p.kind) ? kHeadingAbove : kLowerHeadingAbove;
    if (placedAtTop(p.dateLocation) || placedAtTop(p.pageNumberLocation))
        room.top = kTopPositionAbove;
    if (placedAtBottom(p.dateLocation) || placedAtBottom(p.pageNumberLocation))
        room.bottom = kFooterGap + static_cast<float>(kPositionPoints) * 25.4f / 72;
    return room;
}

Picture BuiltInLogo(bool english)
{
    // Drawn at 300 dots per inch: 35 x 9 mm.
    constexpr double kDotsPerMm = 300.0 / 25.4;
    const QSize size(qRound(35 * kDotsPerMm), qRound(9 * kDotsPerMm));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(qRound(kDotsPerMm * 1000));
    image.setDotsPerMeterY(qRound(kDotsPerMm * 1000));
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor blue(30, 80, 140);
    const double h = size.height();
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawEllipse(QRectF(2, 2, h - 4, h - 4));
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(qRound(h * 0.55));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, h, h), Qt::AlignCenter, QStringLiteral("M"));
    p.setPen(blue);
    font.setPixelSize(qRound(h * 0.5));
    p.setFont(font);
    p.drawText(QRectF(h * 1.15, 0, size.width() - h * 1.15, h * 0.62), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Morvane"));
    font.setBold(false);
    font.setPixelSize(qRound(h * 0.24));
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRectF(h * 1.15, h * 0.64, size.width() - h * 1.15, h * 0.36), Qt::AlignLeft | Qt::AlignTop,
               english ? QStringLiteral("Survey documentation") : QStringLiteral("Umfragedokumentation"));
    p.end();
    return std::make_shared<const QImage>(std::move(image));
}

// Each heading measures as the line is drawn: a text fits where its width
// is not above the line's. A prefix that fits that way fits the line in
// single precision as well, so a fitting length bounds the texts worth
// measuring whole, and a heading measures a few texts of about a line each
// instead of every shorter text of the whole.

QString StudyListHeading(const QStringList& studies, double widthMm, qint32 dialogLanguage,
                         const TextMeasurer& measurer)
{
    const QString separator = QStringLiteral(", ");
    const QString all = studies.join(separator);
    // A little room is left for the renderer's rounding.
    const double width = widthMm * 0.97 / 25.4 * kMeasureDotsPerInch;
    const auto fits = [&](const QString& text) { return measurer.textWidth(text, kFrameHeadingFont) <= width; };
    const qsizetype reach = measurer.fittingLength(all, kFrameHeadingFont, static_cast<float>(width), 1.0f);
    if (reach == all.size() && fits(all))
        return all;
    const QString count = QStringLiteral("(%1 %2)").arg(studies.size()).arg(
        byLanguage(dialogLanguage, QStringLiteral("studies"), QStringLiteral("Studien")));
    // The first ‹named› studies are the text's first ‹length› characters,
    // which fit only within its reach.
    qsizetype length = all.size();
    for (qsizetype named = studies.size() - 1; named > 0; --named) {
        length -= studies[named].size() + separator.size();
        if (length > reach)
            continue;
        const QString text = all.left(length) + QStringLiteral(", … ") + count;
        if (fits(text))
            return text;
    }
    return QStringLiteral("… ") + count;
}

QString OneLineHeading(const QString& text, double widthMm, const TextMeasurer& measurer, const MeasureFont& font)
{
    // A little room is left for the renderer's rounding, as above.
    const double width = widthMm * 0.97 / 25.4 * kMeasureDotsPerInch;
    const auto fits = [&](QStringView line) { return measurer.textWidth(line, font) <= width; };
    if (fits(text))
        return text;
    const QString ellipsis = QStringLiteral(" …");
    // As many whole words as fit before the ellipsis: the text up to a
    // blank, without the blanks around it. Its words begin at ‹first›; the
    // words before the blank at ‹end› end at ‹kept›, which only falls as the
    // blanks are tried from the last.
    qsizetype first = 0;
    while (first < text.size() && text[first].isSpace())
        ++first;
    const qsizetype reach =
        first + measurer.fittingLength(QStringView(text).mid(first), font, static_cast<float>(width), 1.0f);
    qsizetype kept = text.size();
    qsizetype tried = -1; // the words tried last, by their end
    for (qsizetype end = text.lastIndexOf(QLatin1Char(' ')); end > 0; end = text.lastIndexOf(QLatin1Char(' '), end - 1)) {
        kept = std::min(kept, end);
        while (kept > first && text[kept - 1].isSpace())
            --kept;
        if (kept <= first || kept > reach || kept == tried)
            continue;
        tried = kept;
        const QString shown = text.mid(first, kept - first) + ellipsis;
        if (fits(shown))
            return shown;
    }
    // A first word too long for the line is cut where the line ends.
    const float room = static_cast<float>(width - measurer.textWidth(ellipsis, font));
    const qsizetype fitting = room > 0 ? measurer.fittingLength(text, font, room, 1.0f) : 0;
    return text.left(fitting) + ellipsis.trimmed();
}

QString WrappedHeading(const QString& text, double widthMm, qint32 maxLines, const TextMeasurer& measurer,
                       const MeasureFont& font, bool* shortened)
{
    if (shortened)
        *shortened = false;
    if (maxLines <= 1) {
        QString line = OneLineHeading(text, widthMm, measurer, font);
        if (shortened)
            *shortened = line != text;
        return line;
    }
    // A little room is left for the renderer's rounding, as above.
    const double width = widthMm * 0.97 / 25.4 * kMeasureDotsPerInch;
    const auto fits = [&](QStringView line) { return measurer.textWidth(line, font) <= width; };
    const QString words = text.simplified();
    QStringList lines;
    qsizetype at = 0; // where the rest begins
    while (at < words.size() && lines.size() < maxLines - 1) {
        const QStringView rest = QStringView(words).mid(at);
        const qsizetype reach = measurer.fittingLength(rest, font, static_cast<float>(width), 1.0f);
        if (reach == rest.size() && fits(rest)) {
            lines << rest.toString();
            at = words.size();
            break;
        }
        // The most whole words that fit; a first word longer than the line
        // breaks inside itself as a wrapped text's does.
        qsizetype end = reach > 0 ? rest.left(std::min(reach + 1, rest.size())).lastIndexOf(QLatin1Char(' ')) : -1;
        while (end > 0 && !fits(rest.left(end)))
            end = rest.lastIndexOf(QLatin1Char(' '), end - 1);
        if (end > 0) {
            lines << rest.left(end).toString();
            at += end + 1;
        } else {
            const WordBreak cut = breakInsideWord(rest, reach, measurer, font, static_cast<float>(width), 1.0f);
            lines << rest.left(cut.length).toString() + (cut.hyphen ? QStringLiteral("-") : QString());
            at += cut.length;
        }
    }
    if (at < words.size()) {
        const QString rest = words.mid(at);
        lines << OneLineHeading(rest, widthMm, measurer, font);
        if (shortened)
            *shortened = lines.back() != rest;
    }
    return lines.join(QStringLiteral("\r\n"));
}

std::vector<qint32> KeptNameLines(const std::vector<qint32>& lines, qint32 room)
{
    std::vector<std::size_t> order(lines.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return lines[a] < lines[b]; });
    std::vector<qint32> kept(lines.size());
    qint32 left = room;
    for (std::size_t n = 0; n < order.size(); ++n) {
        const auto names = static_cast<qint32>(order.size() - n);
        const qint32 share = std::max(left / names, 1);
        kept[order[n]] = std::min(lines[order[n]], share);
        left -= kept[order[n]];
    }
    return kept;
}

QString ShortenedNodeNameText(const QString& name, qint32 dialogLanguage)
{
    return byLanguage(dialogLanguage, QStringLiteral("This node name is too long for the page and is printed shortened: \"%1\""),
                      QStringLiteral("Dieser Knotenname ist zu lang f\u00FCr die Seite und wird gek\u00FCrzt gedruckt: \u201E%1\u201C"))
        .arg(name);
}

QString PrintDateText(const QDate& date, qint32 dialogLanguage)
{
    return ReportLocale(dialogLanguage).toString(date, QLocale::ShortFormat);
}

QString ReportHeadingText(const ReportParameters& p, const QString& treeTypeName, const QString& treeTypeNameEnglish)
{
    if (!p.reportLabelUser.isEmpty())
        return p.reportLabelUser;
    const qint32 l = p.dialogLanguage;
    QString text;
    switch (p.kind) {
    case ReportKind::SingleStudy:
    case ReportKind::SeveralStudies:
        text = byLanguage(l, QStringLiteral("Variables in Study "), QStringLiteral("Variablen in Studie "));
        break;
    case ReportKind::SingleNode:
    case ReportKind::SeveralNodes:
        text = byLanguage(l, QStringLiteral("Variables in "), QStringLiteral("Variablen in ")) + treeTypeNameEnglish
               + QLatin1Char(' ');
        break;
    case ReportKind::DatabaseDescription:
        text = byLanguage(l, QStringLiteral("Database Description "), QStringLiteral("Datenbank Beschreibung "));
        break;
    case ReportKind::StudyDescription:
        text = byLanguage(l, QStringLiteral("Study Description "), QStringLiteral("Studienbeschreibung "));
        break;
    case ReportKind::CategoryDescription:
        text = byLanguage(l, QStringLiteral("Description of "), QStringLiteral("Beschreibung von ")) + treeTypeNameEnglish
               + QLatin1Char(' ');
        break;
    case ReportKind::TableRawString:
        return byLanguage(l, QStringLiteral("Analysis Table "), QStringLiteral("Analyse-Tabelle"));
    case ReportKind::GraphRawString:
        return byLanguage(l, QStringLiteral("Analysis Graph "), QStringLiteral("Analyse-Grafik"));
    case ReportKind::CategoryStructure:
    case ReportKind::StudyStructure:
        text = byLanguage(l, treeTypeNameEnglish, treeTypeName) + QLatin1Char(' ');
        break;
    }
    switch (p.contentLanguage) {
    case ContentLanguage::Original:
        return text + byLanguage(l, QStringLiteral("(Original Language)"), QStringLiteral("(Originalsprache)"));
    case ContentLanguage::English:
        return text + byLanguage(l, QStringLiteral("(English Language)"), QStringLiteral("(Englische Sprache)"));
    case ContentLanguage::Both:
        return text + byLanguage(l, QStringLiteral("(English and Original Language)"),
                                 QStringLiteral("(Englische und Originalsprache)"));
    default:
        return text;
    }
}

void setUpPageFrame(clsPrint& document, const ReportState& state)
{
    const ReportParameters& p = state.parameters;
    applyPageSetup(document, p);
    const float tm = document.TopMargin();
    const float bm = document.BottomMargin();
    const float ph = document.PrintableHeight();
    const float w = document.PrintableWidth() - document.LeftMargin() - document.RightMargin();

    // Heading lines 1 and 2 stand beside the built-in logo and give way to
    // it. A heading wider than its line wraps at its blanks (a word wider
    // than the line where the line ends) while the top margin holds its
    // further lines above the frame's least height, the report's heading
    // first; one that needs more ends its last line with "…".
    const bool besideLogo = p.customLogo.isEmpty() && !p.noLogo;
    const float besideLogoWidth = besideLogo ? w - kBuiltInLogoWidth - kLogoGap : w;
    qint32 spare = std::max(0, static_cast<qint32>(std::floor((tm - LeastFrameMargins(p).top) / kHeadingLine + 1e-4f)));
    const auto heading = [&](const QString& text, float width) {
        const qint32 needed = CountLines(WrappedHeading(text, width, std::numeric_limits<qint32>::max()));
        const qint32 lines = 1 + std::clamp(needed - 1, 0, spare);
        spare -= lines - 1;
        return WrappedHeading(text, width, lines);
    };
    const QString reportHeading = heading(ReportHeadingText(p, state.treeTypeName, state.treeTypeNameEnglish), w);
    const QString databaseHeading = heading(p.databaseUser.isEmpty() ? state.databaseHeading : p.databaseUser, besideLogoWidth);
    QString studyHeading;
    if (p.kind == ReportKind::SeveralStudies && p.studyTitleUser.isEmpty())
        studyHeading = StudyListHeading(state.headingStudies, besideLogoWidth, p.dialogLanguage);
    else if (!hasOneHeadingLine(p.kind))
        studyHeading = heading(p.studyTitleUser.isEmpty() ? state.studyHeading : p.studyTitleUser, besideLogoWidth);

    // From the lower rule up: the report's heading, the upper rule, the
    // study's and the database's headings, each its lines high; the logo at
    // the top of the first heading, or right above the upper rule where
    // that is higher (beside the one heading line of a description).
    const auto height = [](const QString& text) { return kHeadingLine * static_cast<float>(std::max(CountLines(text), 1)); };
    const float lowerRule = tm - 4;
    const float upperRule = lowerRule - height(reportHeading) - 0.5f;
    const float studyTop = hasOneHeadingLine(p.kind) ? upperRule : upperRule - height(studyHeading);
    const float databaseTop = studyTop - height(databaseHeading);
    const float logoTop = std::min(upperRule - kBuiltInLogoHeight, databaseTop);
    if (!p.customLogo.isEmpty()) {
        const Picture logo = customLogo(p.customLogo);
        const QSizeF size = pictureSizeMm(logo);
        document.Repeats.AddImage(logo, 0, 12, static_cast<float>(size.width()), static_cast<float>(size.height()));
    } else if (!p.noLogo) {
        document.Repeats.AddImage(BuiltInLogo(p.englishLogo), w - kBuiltInLogoWidth, logoTop);
    }
    addHeadingLabel(document, databaseHeading, w, databaseTop, studyTop);
    if (!hasOneHeadingLine(p.kind))
        addHeadingLabel(document, studyHeading, w, studyTop, upperRule);
    addRule(document, w, upperRule);
    addHeadingLabel(document, reportHeading, w, upperRule + 0.5f, lowerRule);
    addRule(document, w, lowerRule);

    const QString date = byLanguage(p.dialogLanguage, QStringLiteral(" printed "), QStringLiteral(" gedruckt am "))
                         + PrintDateText(QDate::currentDate(), p.dialogLanguage);
    const QString page = byLanguage(p.dialogLanguage, QStringLiteral(" page &[Page] "), QStringLiteral(" Seite &[Page] "));
    // A date or page number at the top stands above the heading lines.
    const float positionTop = std::min(tm - kTopPositionAbove, std::min(logoTop, databaseTop) - (kTopPositionAbove - kHeadingAbove));
    if (placedAtTop(p.dateLocation))
        addPositionLabel(document, date, w, positionTop, positionTop + 9, p.dateLocation);
    if (placedAtTop(p.pageNumberLocation))
        addPositionLabel(document, page, w, positionTop, positionTop + 9, p.pageNumberLocation);
    addRule(document, w, ph - bm);
    const float footer = ph - bm + kFooterGap;
    if (placedAtBottom(p.dateLocation))
        addPositionLabel(document, date, w, footer, p.dateLocation == 4 ? ph : ph - bm + 30, p.dateLocation);
    if (placedAtBottom(p.pageNumberLocation))
        addPositionLabel(document, page, w, footer, ph - bm + 30, p.pageNumberLocation);
}

} // namespace vty::printctl
