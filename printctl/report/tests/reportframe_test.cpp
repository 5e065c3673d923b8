// The page frame of the reports: the heading texts of every report type in
// both dialog languages, the heading lines of each type, the places of date
// and page number, the logo, and the user's own titles.

#include "reportframe.h"
#include "reporttestsupport.h"

#include "decodinglimit.h"
#include "document/textlayout.h"
#include "document/textmeasurer.h"
#include "testenv.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

using namespace vty;
using namespace vty::printctl;
using namespace vty::printctl::test;

namespace {

QString headingOf(ReportKind kind, qint32 dialogLanguage, ContentLanguage contentLanguage)
{
    ReportParameters p;
    p.kind = kind;
    p.dialogLanguage = dialogLanguage;
    p.contentLanguage = contentLanguage;
    return ReportHeadingText(p, QStringLiteral("Themen"), QStringLiteral("Topics"));
}

TEST(ReportHeading, EveryTypeInBothDialogLanguages)
{
    struct Case {
        ReportKind kind;
        const char* english;
        const char* german;
    };
    // Content language 1 (original): the note "(Original Language)".
    const Case cases[] = {
        {ReportKind::SingleStudy, "Variables in Study (Original Language)", "Variablen in Studie (Originalsprache)"},
        {ReportKind::SeveralStudies, "Variables in Study (Original Language)", "Variablen in Studie (Originalsprache)"},
        // The node and category titles name the tree in English in both.
        {ReportKind::SingleNode, "Variables in Topics (Original Language)", "Variablen in Topics (Originalsprache)"},
        {ReportKind::SeveralNodes, "Variables in Topics (Original Language)", "Variablen in Topics (Originalsprache)"},
        {ReportKind::DatabaseDescription, "Database Description (Original Language)",
         "Datenbank Beschreibung (Originalsprache)"},
        {ReportKind::StudyDescription, "Study Description (Original Language)", "Studienbeschreibung (Originalsprache)"},
        {ReportKind::CategoryDescription, "Description of Topics (Original Language)",
         "Beschreibung von Topics (Originalsprache)"},
        {ReportKind::TableRawString, "Analysis Table ", "Analyse-Tabelle"},
        {ReportKind::GraphRawString, "Analysis Graph ", "Analyse-Grafik"},
        // The structure names the tree in the dialog's language.
        {ReportKind::CategoryStructure, "Topics (Original Language)", "Themen (Originalsprache)"},
        {ReportKind::StudyStructure, "Topics (Original Language)", "Themen (Originalsprache)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(headingOf(c.kind, 1, ContentLanguage::Original), QString::fromUtf8(c.english)) << reportKindCode(c.kind);
        EXPECT_EQ(headingOf(c.kind, 2, ContentLanguage::Original), QString::fromUtf8(c.german)) << reportKindCode(c.kind);
    }
}

TEST(ReportHeading, TheLanguageNoteAndTheUsersOwnTitle)
{
    EXPECT_EQ(headingOf(ReportKind::SingleStudy, 1, ContentLanguage::English), QStringLiteral("Variables in Study (English Language)"));
    EXPECT_EQ(headingOf(ReportKind::SingleStudy, 1, ContentLanguage::Both), QStringLiteral("Variables in Study (English and Original Language)"));
    EXPECT_EQ(headingOf(ReportKind::SingleStudy, 1, ContentLanguage::None), QStringLiteral("Variables in Study "));
    EXPECT_EQ(headingOf(ReportKind::DatabaseDescription, 2, ContentLanguage::English), QStringLiteral("Datenbank Beschreibung (Englische Sprache)"));
    EXPECT_EQ(headingOf(ReportKind::StudyDescription, 2, ContentLanguage::Both),
              QStringLiteral("Studienbeschreibung (Englische und Originalsprache)"));
    EXPECT_EQ(headingOf(ReportKind::TableRawString, 1, ContentLanguage::Both), QStringLiteral("Analysis Table "));
    ReportParameters p;
    p.kind = ReportKind::SingleStudy;
    p.reportLabelUser = QStringLiteral("My report");
    EXPECT_EQ(ReportHeadingText(p, {}, {}), QStringLiteral("My report"));
}

class ReportFrameTest : public ReportTest {
protected:
    // The repeated labels (plain and extended) as "top-bottom caption".
    static QStringList repeatedTexts()
    {
        QStringList texts;
        for (const PageItem& item : PrintDocument().Repeats.items()) {
            if (const auto* label = std::get_if<clsLabelAttributes>(&item))
                texts << QStringLiteral("%1-%2 %3").arg(label->Top).arg(label->Bottom).arg(label->Caption);
            else if (const auto* labelEx = std::get_if<clsLabelExAttributes>(&item))
                texts << QStringLiteral("%1-%2 %3").arg(labelEx->Top).arg(labelEx->Bottom).arg(labelEx->Caption);
        }
        return texts;
    }
};

TEST_F(ReportFrameTest, DescriptionsOfTheDatabaseAndOfStudiesHaveTwoHeadingLines)
{
    ASSERT_TRUE(CreateReport(parameters(ReportKind::DatabaseDescription)));
    const QStringList description = repeatedTexts();
    EXPECT_EQ(description.mid(0, 4),
              (QStringList{QStringLiteral("16.5-21 Test codebook"), QStringLiteral("21-21 "),
                           QStringLiteral("21.5-26 Database Description (Original Language)"), QStringLiteral("26-26 ")}));

    ASSERT_TRUE(CreateReport(parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"))));
    EXPECT_EQ(repeatedTexts().mid(0, 3), (QStringList{QStringLiteral("12-16.5 Test codebook"),
                                                      QStringLiteral("16.5-21 Studie Eins"), QStringLiteral("21-21 ")}));
}

TEST_F(ReportFrameTest, DateAndPageNumberStandWhereTheirPositionSays)
{
    struct Case {
        qint16 date, page;
        std::vector<const char*> expected; // after the heading lines and their rules
    };
    // Top margin 30, bottom margin 15, printable height 297 (an A4 sheet).
    const Case cases[] = {
        {4, 6, {"282-282 ", "283-297  printed <d>", "283-312  page &[Page] "}},
        {1, 3, {"4.5-13.5  printed <d>", "4.5-13.5  page &[Page] ", "282-282 "}},
        {5, 7, {"282-282 ", "283-312  printed <d>"}},
        {7, 7, {"282-282 "}},
    };
    const QString today = PrintDateText(QDate::currentDate(), 1);
    for (const Case& c : cases) {
        ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
        p.dateLocation = c.date;
        p.pageNumberLocation = c.page;
        ASSERT_TRUE(CreateReport(p));
        QStringList texts = repeatedTexts().mid(5);
        texts.replaceInStrings(today, QStringLiteral("<d>"));
        QStringList expected;
        for (const char* text : c.expected)
            expected << QString::fromLatin1(text);
        EXPECT_EQ(texts, expected) << c.date << " " << c.page;
    }
    // The alignment follows the position: left, middle, right.
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.dateLocation = 2;
    p.pageNumberLocation = 2; // both in the middle, drawn over each other
    ASSERT_TRUE(CreateReport(p));
    qint32 middle = 0;
    for (const PageItem& item : PrintDocument().Repeats.items())
        if (const auto* label = std::get_if<clsLabelExAttributes>(&item); label && label->Align == 1 && label->Top == 4.5f)
            ++middle;
    EXPECT_EQ(middle, 2);
}

TEST_F(ReportFrameTest, GermanFrameTexts)
{
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.dialogLanguage = 2;
    ASSERT_TRUE(CreateReport(p));
    const QStringList texts = repeatedTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("21.5-26 Variablen in Studie (Originalsprache)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("283-297  gedruckt am ") + PrintDateText(QDate::currentDate(), 2)));
    EXPECT_TRUE(texts.contains(QStringLiteral("283-312  Seite &[Page] ")));
}

// The print date reads in the report's language whatever the machine's
// locale: "gedruckt am 14.12.26", "printed 12/14/26" (or the English form of
// an English machine's country).
TEST_F(ReportFrameTest, ThePrintDateFollowsTheReportsLanguage)
{
    const QDate date(2026, 12, 14);
    const QString german = PrintDateText(date, 2);
    EXPECT_TRUE(german.startsWith(QStringLiteral("14.12."))) << german.toStdString();
    const QString english = PrintDateText(date, 1);
    EXPECT_TRUE(english.contains(QStringLiteral("12")) && english.contains(QStringLiteral("14")) && !english.contains(QLatin1Char('.'))
                && !english.contains(QStringLiteral("Dez")))
        << english.toStdString();
    EXPECT_NE(german, english);
}

TEST_F(ReportFrameTest, LogosAndTheUsersOwnTitles)
{
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.databaseUser = QStringLiteral("Mine");
    p.studyTitleUser = QStringLiteral("My study");
    p.reportLabelUser = QStringLiteral("My report");
    ASSERT_TRUE(CreateReport(p));
    EXPECT_EQ(repeatedTexts().mid(0, 4), (QStringList{QStringLiteral("12-16.5 Mine"), QStringLiteral("16.5-21 My study"),
                                                      QStringLiteral("21-21 "), QStringLiteral("21.5-26 My report")}));
    const auto* logo = std::get_if<clsImageAttributes>(&PrintDocument().Repeats.Item(1));
    ASSERT_TRUE(logo);
    EXPECT_FLOAT_EQ(logo->Left, 190 - 35);
    EXPECT_FLOAT_EQ(logo->Top, 30 - 18);

    p.noLogo = true;
    ASSERT_TRUE(CreateReport(p));
    EXPECT_FALSE(std::holds_alternative<clsImageAttributes>(PrintDocument().Repeats.Item(1)));

    // A logo of the user's: at (0, 12) in its own size (96 dots per inch
    // when the file carries no resolution: 96 x 48 pixels = 25.4 x 12.7 mm).
    const QString file = vty::test::scratchDir(QStringLiteral("logo")) + QStringLiteral("/logo.png");
    QImage picture(96, 48, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    ASSERT_TRUE(picture.save(file));
    p.customLogo = file;
    ASSERT_TRUE(CreateReport(p));
    const auto* custom = std::get_if<clsImageAttributes>(&PrintDocument().Repeats.Item(1));
    ASSERT_TRUE(custom);
    EXPECT_FLOAT_EQ(custom->Left, 0);
    EXPECT_FLOAT_EQ(custom->Top, 12);
    EXPECT_NEAR(*custom->Width, 25.4, 0.05);
    EXPECT_NEAR(*custom->Height, 12.7, 0.05);

    // A logo file that is no picture ends the report through its error path.
    vty::test::writeFile(file, QByteArray("no picture"));
    EXPECT_FALSE(CreateReport(p));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().front().text.contains(QStringLiteral("CreateReport.frmReport")));
}

TEST_F(ReportFrameTest, ALogoTooLargeToDecodeWholeIsPrintedAtItsNaturalSize)
{
    // With Qt's decoding limit at 2 MB, 1,600 x 1,200 pixels stand for a
    // photograph past the default limit: decoded whole it would end the
    // report with run-time error 481.
    const vty::test::DecodingLimit limit(2);
    const QString file = vty::test::scratchDir(QStringLiteral("largelogo")) + QStringLiteral("/logo.jpg");
    QImage picture(1600, 1200, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    picture.setDotsPerMeterX(5906); // 150 dpi: 270.9 x 203.2 mm
    picture.setDotsPerMeterY(5906);
    ASSERT_TRUE(picture.save(file, "JPEG"));
    ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
    p.customLogo = file;
    ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
    const auto* logo = std::get_if<clsImageAttributes>(&PrintDocument().Repeats.Item(1));
    ASSERT_TRUE(logo && logo->Image);
    EXPECT_LE(qint64(logo->Image->width()) * logo->Image->height(), 2 * 1024 * 1024 / 4 / 2);
    EXPECT_NEAR(*logo->Width, 270.9, 0.5);
    EXPECT_NEAR(*logo->Height, 203.2, 0.5);
}

// The several-studies heading names as many studies as one line beside the
// logo holds, each whole, then "…" and the count of all.
TEST(StudyListHeading, TwentyStudiesStayReadableInTheHeadingsBox)
{
    QStringList studies;
    for (int i = 0; i < 20; ++i)
        studies << QStringLiteral("ZA%1").arg(4600 + 17 * i);
    const MeasureFont font{QStringLiteral("Arial"), 10};
    const auto widthMm = [&](const QString& text) { return defaultTextMeasurer().textWidth(text, font) * 25.4 / 96; };
    // A4 portrait beside the logo, A4 landscape, A5 portrait beside the logo.
    for (const double box : {190.0 - 37, 277.0, 128.0 - 37}) {
        for (const qint32 language : {1, 2}) {
            const QString text = StudyListHeading(studies, box, language);
            EXPECT_LE(widthMm(text), box) << text.toStdString();
            const QString count = language == 1 ? QStringLiteral(", \u2026 (20 studies)") : QStringLiteral(", \u2026 (20 Studien)");
            ASSERT_TRUE(text.endsWith(count)) << text.toStdString();
            const QStringList named = text.chopped(count.size()).split(QStringLiteral(", "));
            EXPECT_GE(named.size(), 3) << box;
            EXPECT_EQ(named, studies.mid(0, named.size())) << text.toStdString();
            // As many as fit: one more would not.
            const QString more = QStringList(studies.mid(0, named.size() + 1)).join(QStringLiteral(", ")) + count;
            EXPECT_GT(widthMm(more), box * 0.97) << more.toStdString();
        }
    }
    // Studies that fit are all named, as before.
    EXPECT_EQ(StudyListHeading(studies.mid(0, 3), 153, 1), QStringLiteral("ZA4600, ZA4617, ZA4634"));
}

// On a narrow page the heading lines beside the built-in logo end before it:
// the database title and the study title as many words as one line there
// holds, then "…"; without the logo they take the whole width.
TEST_F(ReportFrameTest, TheHeadingLinesBesideTheLogoGiveWayToIt)
{
    const MeasureFont font{QStringLiteral("Arial"), 10};
    const auto widthMm = [&](const QString& text) { return defaultTextMeasurer().textWidth(text, font) * 25.4 / 96; };
    const QString database = QStringLiteral("Morvane Social Survey: cumulative codebook");
    const QString study = QStringLiteral("Morvane-Sozialsurvey 2014, Welle 1, Hauptstichprobe");
    for (const ReportKind kind : {ReportKind::SingleStudy, ReportKind::DatabaseDescription}) {
        ReportParameters p = parameters(kind, kind == ReportKind::SingleStudy ? QStringLiteral("@S1@") : QString());
        p.paperSize = 11; // A5 portrait: 148 mm wide, 88 mm between the margins
        p.marginLeft = 30;
        p.marginRight = 30;
        p.databaseUser = database;
        p.studyTitleUser = study;
        p.marginTop = 18; // the frame's least: no room for a heading's further lines
        ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('|')).toStdString();
        const float w = PrintDocument().PrintableWidth() - 60;
        ASSERT_NEAR(w, 88, 0.01);
        const auto* logo = std::get_if<clsImageAttributes>(&PrintDocument().Repeats.Item(1));
        ASSERT_TRUE(logo);
        QStringList beside;
        for (const PageItem& item : PrintDocument().Repeats.items()) {
            const auto* label = std::get_if<clsLabelAttributes>(&item);
            if (label && label->Bottom <= logo->Top + 9 + 0.01 && label->Top >= logo->Top - 0.01)
                beside << label->Caption;
        }
        ASSERT_EQ(beside.size(), kind == ReportKind::SingleStudy ? 2 : 1);
        for (const QString& caption : beside) {
            EXPECT_LE(widthMm(caption), logo->Left - 2) << caption.toStdString();
            EXPECT_TRUE(caption.endsWith(QStringLiteral(" \u2026"))) << caption.toStdString();
            const QString shown = caption.chopped(2);
            EXPECT_TRUE(database.startsWith(shown + QLatin1Char(' ')) || study.startsWith(shown + QLatin1Char(' ')))
                << caption.toStdString();
        }
        EXPECT_EQ(beside.front(), QStringLiteral("Morvane Social Survey: \u2026"));

        p.noLogo = true;
        p.marginTop = 30;
        ASSERT_TRUE(CreateReport(p));
        EXPECT_EQ(repeatedTexts().front(), (kind == ReportKind::SingleStudy ? QStringLiteral("12-16.5 ")
                                                                            : QStringLiteral("16.5-21 "))
                                               + database);
    }
}

// 80 mm between the margins of an A5 sheet: the database's and the study's
// headings beside the logo (43 mm) and the report's heading need two lines
// each. The top margin holds as many further lines (4.5 mm each) as it
// leaves above the frame's least 18 mm, the report's heading first, then the
// database's, then the study's; a heading left without a line it needs ends
// in "…". The lines stand from the lower rule up without overlapping, the
// logo at the top beside the first of them, the print date above it all.
TEST_F(ReportFrameTest, HeadingLinesWrapWhereTheTopMarginHoldsThem)
{
    const QString database = QStringLiteral("Morvane Social Survey: cumulative codebook");
    const QString study = QStringLiteral("Morvane-Sozialsurvey 2014, Welle 1");
    const QString crlf = QStringLiteral("\r\n");
    struct Case {
        qint32 top;
        qint16 dateLocation;
        QStringList expected; // "top-bottom caption", the date's line last
    };
    const QString report = QStringLiteral("Variables in Study (English and Original") + crlf + QStringLiteral("Language)");
    const Case cases[] = {
        {45, 4,
         {QStringLiteral("13.5-22.5 Morvane Social Survey:") + crlf + QStringLiteral("cumulative codebook"),
          QStringLiteral("22.5-31.5 Morvane-Sozialsurvey") + crlf + QStringLiteral("2014, Welle 1"), QStringLiteral("31.5-31.5 "),
          QStringLiteral("32-41 ") + report, QStringLiteral("41-41 ")}},
        {31, 4,
         {QStringLiteral("4-13 Morvane Social Survey:") + crlf + QStringLiteral("cumulative codebook"),
          QStringLiteral("13-17.5 Morvane-Sozialsurvey \u2026"), QStringLiteral("17.5-17.5 "), QStringLiteral("18-27 ") + report,
          QStringLiteral("27-27 ")}},
        {36, 1,
         {QStringLiteral("9-18 Morvane Social Survey:") + crlf + QStringLiteral("cumulative codebook"),
          QStringLiteral("18-22.5 Morvane-Sozialsurvey \u2026"), QStringLiteral("22.5-22.5 "),
          QStringLiteral("23-32 ") + report, QStringLiteral("32-32 "), QStringLiteral("1.5-10.5  printed <d>")}},
        {18, 4,
         {QStringLiteral("0-4.5 Morvane Social \u2026"), QStringLiteral("4.5-9 Morvane-Sozialsurvey \u2026"),
          QStringLiteral("9-9 "), QStringLiteral("9.5-14 Variables in Study (English and Original \u2026"),
          QStringLiteral("14-14 ")}},
    };
    const QString today = PrintDateText(QDate::currentDate(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.top);
        ReportParameters p = parameters(ReportKind::SingleStudy, QStringLiteral("@S1@"));
        p.paperSize = 11; // A5 portrait, 148 mm wide
        p.marginLeft = 34;
        p.marginRight = 34;
        p.marginTop = c.top;
        p.contentLanguage = ContentLanguage::Both;
        p.dateLocation = c.dateLocation;
        p.pageNumberLocation = 7; // none
        p.databaseUser = database;
        p.studyTitleUser = study;
        ASSERT_TRUE(CreateReport(p)) << boxTexts().join(QLatin1Char('|')).toStdString();
        QStringList texts = repeatedTexts();
        texts.replaceInStrings(today, QStringLiteral("<d>"));
        // The frame above the text area; the footer stands at 195 mm.
        texts.removeIf([](const QString& text) { return text.section(QLatin1Char('-'), 0, 0).toDouble() > 100; });
        EXPECT_EQ(texts, c.expected);
        const auto* logo = std::get_if<clsImageAttributes>(&PrintDocument().Repeats.Item(1));
        ASSERT_TRUE(logo);
        EXPECT_FLOAT_EQ(logo->Top, std::get<clsLabelAttributes>(PrintDocument().Repeats.Item(2)).Top);
    }
}

TEST(OneLineHeading, WholeWordsThenAnEllipsis)
{
    EXPECT_EQ(OneLineHeading(QStringLiteral("Short title"), 100), QStringLiteral("Short title"));
    EXPECT_EQ(OneLineHeading(QStringLiteral("Morvane Social Survey: cumulative codebook"), 51),
              QStringLiteral("Morvane Social Survey: \u2026"));
    // A word longer than the line is cut where the line ends.
    const QString cut = OneLineHeading(QStringLiteral("Sozialwissenschaftlicheumfragedokumentation"), 30);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("Sozialwiss")) && cut.endsWith(QStringLiteral("\u2026"))) << cut.toStdString();
    const MeasureFont font{QStringLiteral("Arial"), 10};
    EXPECT_LE(defaultTextMeasurer().textWidth(cut, font) * 25.4 / 96, 30);
}

// A heading's word longer than its line breaks inside itself as a wrapped
// text's word does: every piece but the last ends in a hyphen, and no piece
// of it keeps fewer than three letters, at whatever width.
TEST(WrappedHeading, AWordBrokenInsideItselfLeavesNoScraps)
{
    const QString word = QStringLiteral("Haushaltsnettoeinkommensverteilungsuntersuchung");
    for (int width = 12; width <= 120; ++width) {
        QStringList lines = WrappedHeading(word, width, 20).split(QStringLiteral("\r\n"));
        const std::string trace = std::to_string(width) + " mm: " + lines.join(QLatin1Char('|')).toStdString();
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].endsWith(QLatin1Char('-'))) << trace;
            lines[i].chop(1);
        }
        EXPECT_EQ(lines.join(QString()), word) << width;
        for (const QString& line : lines)
            EXPECT_GE(wordPieceLetters(line), kLeastWordPiece) << trace;
    }
}

// The headings as measuring every shorter text finds them: the longest run
// of whole words (or studies) that fits, tried from the whole text down.
// These searches are the headings' rules written plainly; the headings
// find the same while measuring only texts of about a line.
QString plainOneLineHeading(const QString& text, double widthMm)
{
    const double width = widthMm * 0.97 / 25.4 * kMeasureDotsPerInch;
    const MeasureFont font{QStringLiteral("Arial"), 10};
    const TextMeasurer& measurer = defaultTextMeasurer();
    const auto fits = [&](QStringView line) { return measurer.textWidth(line, font) <= width; };
    if (fits(text))
        return text;
    const QString ellipsis = QStringLiteral(" \u2026");
    for (qsizetype end = text.lastIndexOf(QLatin1Char(' ')); end > 0; end = text.lastIndexOf(QLatin1Char(' '), end - 1)) {
        const QString shown = text.left(end).trimmed() + ellipsis;
        if (!text.left(end).trimmed().isEmpty() && fits(shown))
            return shown;
    }
    const float room = static_cast<float>(width - measurer.textWidth(ellipsis, font));
    const qsizetype fitting = room > 0 ? measurer.fittingLength(text, font, room, 1.0f) : 0;
    return text.left(fitting) + ellipsis.trimmed();
}

QString plainWrappedHeading(const QString& text, double widthMm, qint32 maxLines)
{
    if (maxLines <= 1)
        return plainOneLineHeading(text, widthMm);
    const double width = widthMm * 0.97 / 25.4 * kMeasureDotsPerInch;
    const MeasureFont font{QStringLiteral("Arial"), 10};
    const TextMeasurer& measurer = defaultTextMeasurer();
    const auto fits = [&](QStringView line) { return measurer.textWidth(line, font) <= width; };
    QStringList lines;
    QString rest = text.simplified();
    while (!rest.isEmpty() && lines.size() < maxLines - 1) {
        if (fits(rest)) {
            lines << rest;
            rest.clear();
            break;
        }
        qsizetype end = rest.lastIndexOf(QLatin1Char(' '));
        while (end > 0 && !fits(QStringView(rest).left(end)))
            end = rest.lastIndexOf(QLatin1Char(' '), end - 1);
        if (end > 0) {
            lines << rest.left(end);
            rest = rest.mid(end + 1);
        } else {
            const WordBreak cut = breakInsideWord(rest, measurer.fittingLength(rest, font, static_cast<float>(width), 1.0f),
                                                  measurer, font, static_cast<float>(width), 1.0f);
            lines << rest.left(cut.length) + (cut.hyphen ? QStringLiteral("-") : QString());
            rest = rest.mid(cut.length);
        }
    }
    if (!rest.isEmpty())
        lines << plainOneLineHeading(rest, widthMm);
    return lines.join(QStringLiteral("\r\n"));
}

QString plainStudyListHeading(const QStringList& studies, double widthMm, qint32 dialogLanguage)
{
    const double width = widthMm * 0.97 / 25.4 * kMeasureDotsPerInch;
    const MeasureFont font{QStringLiteral("Arial"), 10};
    const auto fits = [&](const QString& text) { return defaultTextMeasurer().textWidth(text, font) <= width; };
    const QString all = studies.join(QStringLiteral(", "));
    if (fits(all))
        return all;
    const QString count = QStringLiteral("(%1 %2)").arg(studies.size()).arg(dialogLanguage == 1 ? QStringLiteral("studies")
                                                                                                 : QStringLiteral("Studien"));
    for (qsizetype named = studies.size() - 1; named > 0; --named) {
        const QString text = QStringList(studies.mid(0, named)).join(QStringLiteral(", ")) + QStringLiteral(", \u2026 ") + count;
        if (fits(text))
            return text;
    }
    return QStringLiteral("\u2026 ") + count;
}

TEST(Headings, FindWhatMeasuringEveryShorterTextFinds)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("Morvane-Sozialsurvey 2014"),
        QStringLiteral("Morvane Social Survey: cumulative codebook of all waves from 2014 to 2020, with the "
                       "questionnaires, show cards and methods reports of every wave"),
        QStringLiteral("  Umfrage   mit \t Tabulatoren,\r\nZeilenumbr\u00FCchen   und  doppelten   Leerzeichen  "),
        QStringLiteral("Haushaltsnettoeinkommensverteilungsuntersuchung der Bundesl\u00E4nder und Gemeinden"),
        QStringLiteral("ein kurzes Wort, dann Sozialwissenschaftlicheumfragedokumentationsverzeichnis, dann wieder kurze"),
        QStringLiteral("Wellen-Vergleich der Selbst-Einsch\u00E4tzung: links-rechts, oben-unten"),
        QStringLiteral("iiiii WWWWW iiiii WWWWW iiiii WWWWW iiiii WWWWW iiiii WWWWW iiiii WWWWW iiiii WWWWW iiiii"),
        QString(300, QLatin1Char('x')),
        QStringLiteral("abcdefg ").repeated(200),
    };
    for (const QString& text : texts) {
        for (double width = 8; width <= 200; width += 3.7) {
            const std::string trace = text.left(30).toStdString() + " at " + std::to_string(width);
            EXPECT_EQ(OneLineHeading(text, width), plainOneLineHeading(text, width)) << trace;
            for (const qint32 lines : {2, 3, 7, std::numeric_limits<qint32>::max()})
                EXPECT_EQ(WrappedHeading(text, width, lines), plainWrappedHeading(text, width, lines))
                    << trace << " in " << lines;
        }
    }
    QStringList studies;
    for (int i = 0; i < 60; ++i)
        studies << (i % 7 == 3 ? QStringLiteral("Welle%1-Nachbefragung").arg(i) : QStringLiteral("ZA%1").arg(4600 + 17 * i));
    for (qsizetype count = 1; count <= studies.size(); count += 3)
        for (double width = 20; width <= 300; width += 11.3)
            for (const qint32 language : {1, 2})
                EXPECT_EQ(StudyListHeading(studies.mid(0, count), width, language),
                          plainStudyListHeading(studies.mid(0, count), width, language))
                    << count << " studies at " << width;
}

// The printed fonts' measurer, counting the characters it is asked to look
// at (a fitting length looks at the characters that fit and one more).
class CountingMeasurer : public TextMeasurer {
public:
    double textWidth(QStringView text, const MeasureFont& font) const override
    {
        looked += text.size();
        return defaultTextMeasurer().textWidth(text, font);
    }
    qsizetype fittingLength(QStringView text, const MeasureFont& font, float width, float factor) const override
    {
        const qsizetype fitting = defaultTextMeasurer().fittingLength(text, font, width, factor);
        looked += std::min(fitting + 1, text.size());
        return fitting;
    }
    mutable qint64 looked = 0;
};

// A heading of a long text looks at each of its characters a few times,
// whether it is of words or of one long word, so that the time a report
// takes grows with its titles and no faster.
TEST(Headings, LookAtEachCharacterAFewTimes)
{
    const QString words = QStringLiteral("abcdefg ").repeated(2 * 1024); // 16 KiB
    const QString word = QStringLiteral("abcdefghijklmnopqrstuvwxyz").repeated(630);
    for (const QString& text : {words, word}) {
        for (const qint32 lines : {3, std::numeric_limits<qint32>::max()}) {
            const CountingMeasurer measurer;
            const QString heading = WrappedHeading(text, 153, lines, measurer);
            EXPECT_LT(measurer.looked, 8 * text.size()) << text.left(10).toStdString() << " in " << lines;
            EXPECT_FALSE(heading.isEmpty());
        }
        const CountingMeasurer measurer;
        OneLineHeading(text, 153, measurer);
        EXPECT_LT(measurer.looked, 8 * text.size()) << text.left(10).toStdString();
    }
    QStringList studies;
    for (int i = 0; i < 5000; ++i)
        studies << QStringLiteral("ZA%1").arg(10000 + i);
    const CountingMeasurer measurer;
    StudyListHeading(studies, 153, 1, measurer);
    EXPECT_LT(measurer.looked, 8 * studies.join(QStringLiteral(", ")).size());
}

TEST_F(ReportFrameTest, MarginsTheDocumentRefusesEndTheReport)
{
    ReportParameters p = parameters(ReportKind::DatabaseDescription);
    p.marginTop = 200; // more than the largest margin of A4 (84 mm)
    EXPECT_FALSE(CreateReport(p));
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_TRUE(m_boxes.boxes().front().text.contains(QStringLiteral("Number: 9")));
}

// Margins that leave less than the least text area the layout honours end
// the report as margins beyond the paper do, with the error box naming the
// area left and the least, in the dialog's language; the least is taken.
TEST_F(ReportFrameTest, MarginsThatLeaveTooSmallATextAreaEndTheReport)
{
    struct Case {
        qint16 paper;
        qint16 orientation;
        qint32 top, bottom, left, right;
        qint32 language;
        QString said; // empty: taken
    };
    const Case cases[] = {
        {11, 0, 30, 15, 56, 56, 1, QStringLiteral("The margins leave a text area of 36 × 165 mm; a report needs at least 80 × 80 mm.")},
        {11, 1, 59, 59, 10, 10, 2,
         QStringLiteral("Die Ränder lassen eine Textfläche von 190 × 30 mm; ein Bericht braucht mindestens 80 × 80 mm.")},
        {9, 0, 30, 15, 84, 84, 1, QStringLiteral("The margins leave a text area of 42 × 252 mm; a report needs at least 80 × 80 mm.")},
        {11, 0, 30, 15, 34, 34, 1, {}},
        {9, 1, 65, 65, 84, 84, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said.toStdString());
        ReportParameters p = parameters(ReportKind::DatabaseDescription);
        p.paperSize = c.paper;
        p.orientation = c.orientation;
        p.marginTop = c.top;
        p.marginBottom = c.bottom;
        p.marginLeft = c.left;
        p.marginRight = c.right;
        p.dialogLanguage = c.language;
        m_boxes.clear();
        EXPECT_EQ(CreateReport(p), c.said.isEmpty());
        if (c.said.isEmpty()) {
            EXPECT_TRUE(m_boxes.boxes().isEmpty());
            EXPECT_EQ(ReportTextArea(p).width(), PrintDocument().textArea().width());
            continue;
        }
        ASSERT_EQ(m_boxes.boxes().size(), 1);
        EXPECT_TRUE(m_boxes.boxes().front().text.contains(QStringLiteral("9"))) << m_boxes.boxes().front().text.toStdString();
        EXPECT_TRUE(m_boxes.boxes().front().text.contains(c.said)) << m_boxes.boxes().front().text.toStdString();
    }
}

// The largest margin the page setup takes, paper by paper: a report with
// that margin (and no margin on the other side, so that the text area holds
// the least width) is built and keeps it; one more millimetre is refused
// where A4 bounds it and cut to the paper's own limit where the paper is
// smaller.
TEST_F(ReportFrameTest, TheLargestMarginIsThatOfThePageSetup)
{
    struct Case {
        qint32 paper;
        float largest;
        bool moreIsRefused;
    };
    const Case cases[] = {{9, 84, true}, {8, 84, true}, {1, 84, true}, {11, 59.2f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        EXPECT_NEAR(LargestReportMargin(c.paper), c.largest, 0.001);
        ReportParameters p = parameters(ReportKind::DatabaseDescription);
        p.paperSize = c.paper;
        p.marginRight = 0;
        p.marginLeft = static_cast<qint32>(std::floor(c.largest));
        ASSERT_TRUE(CreateReport(p));
        EXPECT_FLOAT_EQ(PrintDocument().LeftMargin(), std::floor(c.largest));
        m_boxes.clear();
        p.marginLeft += 1;
        EXPECT_EQ(CreateReport(p), !c.moreIsRefused);
        EXPECT_EQ(m_boxes.boxes().size(), c.moreIsRefused ? 1u : 0u);
        if (!c.moreIsRefused) {
            EXPECT_FLOAT_EQ(PrintDocument().LeftMargin(), LargestReportMargin(c.paper));
        }
        m_boxes.clear();
    }
}

// The least margins that keep the frame on the sheet: at exactly those the
// frame's topmost item begins at the sheet's top and the characters of the
// footer's date and page number end at its bottom; a date or page number at
// the top needs more room above, none at the bottom none below.
TEST_F(ReportFrameTest, TheFramesLeastMarginsHoldItOnTheSheet)
{
    struct Case {
        ReportKind kind;
        qint16 date, page;
        float top, bottom;
    };
    const float footer = 1 + 10 * 25.4f / 72; // the gap and a 10-point line
    const Case cases[] = {
        {ReportKind::SingleStudy, 4, 6, 18, footer},
        {ReportKind::DatabaseDescription, 5, 7, 18, footer},
        {ReportKind::SingleStudy, 1, 6, 25.5f, footer},
        {ReportKind::SingleStudy, 7, 7, 18, 0},
    };
    for (const Case& c : cases) {
        ReportParameters p = parameters(c.kind, c.kind == ReportKind::SingleStudy ? QStringLiteral("@S1@") : QString());
        p.dateLocation = c.date;
        p.pageNumberLocation = c.page;
        const FrameRoom room = LeastFrameMargins(p);
        EXPECT_FLOAT_EQ(room.top, c.top) << c.date << " " << c.page;
        EXPECT_FLOAT_EQ(room.bottom, c.bottom) << c.date << " " << c.page;
        p.marginTop = static_cast<qint32>(std::ceil(room.top));
        p.marginBottom = static_cast<qint32>(std::ceil(room.bottom));
        ASSERT_TRUE(CreateReport(p));
        const clsPrint& document = PrintDocument();
        float highest = 1000;
        float lowest = 0;
        for (const PageItem& item : document.Repeats.items()) {
            if (const auto* label = std::get_if<clsLabelAttributes>(&item)) {
                highest = std::min(highest, label->Top);
            } else if (const auto* text = std::get_if<clsLabelExAttributes>(&item); text && !text->Caption.isEmpty()) {
                highest = std::min(highest, text->Top);
                lowest = std::max(lowest, text->Top + static_cast<float>(text->CharHeight) * 25.4f / 72);
            } else if (const auto* image = std::get_if<clsImageAttributes>(&item)) {
                highest = std::min(highest, image->Top);
            }
        }
        const float extraTop = static_cast<float>(p.marginTop) - room.top;
        const float extraBottom = static_cast<float>(p.marginBottom) - room.bottom;
        EXPECT_NEAR(highest, extraTop, 0.001) << c.date << " " << c.page;
        if (c.bottom > 0) {
            EXPECT_NEAR(lowest, document.PrintableHeight() - extraBottom, 0.001) << c.date << " " << c.page;
        }
    }
}

} // namespace
