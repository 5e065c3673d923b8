/*
 * Holds the dialog's texts in English and German and looks them up by control name, report type or
 * tab key. The table of reportCaptions joins the rows of the controls with those of the report
 * types, so reportCaption finds either by a plain search, while reportTypeCaption goes straight to
 * its row by code. Control, type and window texts pass through inLanguage, where the language is
 * chosen and the bytes are decoded. The tab table hands out both texts and leaves the choice to
 * the caller. The tables do not change once they are built.
 */
#include "reportcaptions.h"

#include "language.h"

namespace vty::printctl {

namespace {

// By the kind's code.
const Caption kReportTypes[kReportKindCount] = {
    {"optContent(0)", "Single Study", "Einzelne Studie"},
    {"optContent(1)", "Several Studies", "Mehrere Studien"},
    {"optContent(2)", "Single Node from...", "Einzelner Knoten aus..."},
    {"optContent(3)", "Several Nodes from ...", "Mehrere Knoten aus..."},
    {"optContent(4)", "Database Descr.", "Datenbankbeschreibung"},
    {"optContent(5)", "Study Descr.", "Studienbeschreibung"},
    {"optContent(6)", "Category Descr. from ...", "Kategorienbeschreibung aus..."},
    {"optContent(7)", "Table Raw String", "Tabellen String"},
    {"optContent(8)", "Graph Raw String", "Grafik String"},
    {"optContent(9)", "Category Structure", "Kategorien Struktur"},
    {"optContent(10)", "Study Structure", "Studien Struktur"},
};

// Lets ui::byDialogLanguage choose between the two texts and decodes the chosen one as UTF-8. Read
// as Latin-1, the two bytes of the "ä" in "Ausgewählte" would show as two wrong characters.
QString inLanguage(const char* english, const char* german, qint32 language)
{
    return QString::fromUtf8(ui::byDialogLanguage(language, english, german));
}

} // namespace

// The first call builds the list and it then lives as long as the process, so the returned
// reference stays valid. The rows hold pointers to string literals, which need no owner.
const std::vector<Caption>& reportCaptions()
{
    static const std::vector<Caption> captions = [] {
        std::vector<Caption> c = {
            // the window
            {"lblSelectedDatabase", "Selected Database:", "Ausgewählte Datenbank:"},
            {"cmdOpen", "Select Database", "Datenbank auswählen"},
            {"fraGUILang", "Language", "Sprache"},
            {"optGUILang(1)", "English", "Englisch"},
            {"optGUILang(2)", "German", "Deutsch"},
            {"cmdPreview", "Preview", "Vorschau"},
            {"cmdPrint", "Print", "Drucken"},
            {"cmdExit", "Exit", "Schließen"},
            // Content
            {"fraLanguage", "Report Contents", "Berichts-Inhalte"},
            {"chkLanguage(0)", "Original Language", "Originalsprache"},
            {"chkNoEmpty", "not empty", "nicht leer"},
            {"chkLanguage(1)", "English Language", "Englische Sprache"},
            {"chkNoEmptyEn", "not empty", "nicht leer"},
            {"chkCompleteQuestionText", "Complete Question Text", "Vollständiger Fragetext"},
            {"fraPart", "Parts", "Teile"},
            {"lblStartVar", "Start Variable", "Start Variable"},
            {"lblEndVar", "End Variable", "Ende Variable"},
            {"lblStartPage", "Start page no.", "Start Seitennr."},
            {"fraContent", "Select Content", "Inhalt wählen"},
            {"lblTable", "Explorer View", "Explorer-Ansicht"},
            {"cmdSelectItem", "Select Study/Category", "Studie/Kategorie auswählen"},
            {"lblVariable", "Filter Variable", "Filter Variable"},
            {"chkSort", "Sort Nodes Alphabetically", "Knoten alphabetisch sortieren"},
            {"lblMaxLevels", "Max Levels", "Max Ebenen"},
            {"chkVarCount", "Show Var Count", "Zeige Anzahl Var"},
            // Layout
            {"fraLayout", "Layout", "Layout"},
            {"lblFontSize", "Font Size", "Schriftgröße"},
            {"lblPageNumber", "Page Number", "Seitenzahl"},
            {"lblDate", "Date", "Datum"},
            {"lblPaperSize", "Paper Size", "Papiergröße"},
            {"lblTableFontName", "Table Font", "Tabellen-Schrift"},
            {"lblMargins", "Margins", "Ränder"},
            {"chkEnglishLogo", "English Logo", "Englisches Logo"},
            {"chkFirstColumnWidthDefault", "Default First Column Width", "Standard für erste Spaltenbreite"},
            {"lblFirstColumnWidth", "First Column Width", "Erste Spaltenbreite"},
            {"chkTOC", "Table Of Contents", "Inhaltsverzeichnis"},
            {"chkRepeatHeader", "Repeat Header", "Kopfzeile wiederholen"},
            {"lblLinebreakFactor", "Linebreak Factor", "Zeilenumbruch-Faktor"},
            {"fraOrientation", "Orientation", "Ausrichtung"},
            {"optOrientation(0)", "Portrait", "Hochformat"},
            {"optOrientation(1)", "Landscape", "Querformat"},
            // ShowCards
            {"chkShowCards", "Use ShowCards", "mit ShowCards"},
            {"lblPicZoom", "Zoom for ShowCard Pictures", "Zoom für ShowCard-Bilder"},
            {"chkPictureSequence", "Check File Name Sequence (a, b ...)", "Dateinamen-Folge prüfen (a, b ...)"},
            {"chkShowCardsAlwaysOrg", "Always use Original Language ShowCards", "Immer Originalsprache für ShowCards"},
            {"chkShowCardsAppendix", "ShowCards in Appendix", "ShowCards im Anhang"},
            {"lblOversize", "Oversize Pictures", "Zu große Bilder"},
            {"optPicHandling(0)", "Leave", "Unverändert"},
            {"optPicHandling(1)", "Shrink", "Verkleinern"},
            {"optPicHandling(2)", "Cut", "Abschneiden"},
            // Table
            {"chkTables", "Use Analysis Tables", "mit Analyse-Tabellen"},
            {"chkShowTableTitle", "Show Title for Table", "Titel für Tabelle anzeigen"},
            {"chkKeepTableWithTitle", "Keep Title on Page with Table", "Title auf gleicher Seite mit Tabelle"},
            {"chkTitleVarname", "Show Varname for Table", "Variablenname für Tabelle"},
            {"lblTableHeaderColor", "Table Header Color", "Farbe Tabellenkopf"},
            {"lblTableBodyColor", "Table Body Color", "Farbe Tabelleninhalt"},
            {"lblTableZoom", "Zoom for Tables", "Zoom für Tabellen"},
            {"lblMinRows", "Min Rows On Page", "Mind. Zeilen auf Seite"},
            {"lblColumnBreakFix", "Fix Column Break", "Spaltenumbruch fest"},
            {"chkAlternateRowColors", "Alternate Row Colors", "Zeilenfarbe abwechseln"},
            {"chkAddCont", "Add '(cont.)' if split", "'(Forts.)' bei Aufteilung"},
            // Graph
            {"chkGraphs", "Use Analysis Graphs", "mit Analyse-Grafiken"},
            {"chkKeepGraphWithTitle", "Keep Title on Page with Graph", "Titel auf gleicher Seite mit Grafik"},
            {"lblGraphZoom", "Zoom for Graphs", "Zoom für Grafiken"},
            // Custom
            {"lblCustomTitles", "Custom Titles", "Eigene Titel"},
            {"lblDatabase", "Database", "Datenbank"},
            {"lblStudyTitle", "Study", "Studie"},
            {"lblReportLabel", "Report", "Report"},
            {"fraColumns", "Variable Names and Labels", "Variablennamen und Label"},
            {"optColumns(0)", "Separate Columns", "Separate Spalten"},
            {"optColumns(1)", "One Column", "Eine Spalte"},
            {"chkPageBreaksForVars", "Page Break before Variables", "Seitenumbruch vor Variablen"},
            {"lblMinRowsQT", "Min Rows Questiontext On Page", "Min Zeilen Fragetext auf Seite"},
            {"fraLogo", "Custom Logo", "Benutzerdefiniertes Logo"},
            {"chkNoMorvaneLogo", "No Morvane Logo", "Kein Morvane Logo"},
        };
        // The report type rows have an array of their own because reportTypeCaption reads them by
        // index. Copying them in here lets reportCaption find "optContent(3)" too, with the same
        // wording.
        c.insert(c.end(), std::begin(kReportTypes), std::end(kReportTypes));
        return c;
    }();
    return captions;
}

// Searches from the top and takes the first row whose name matches exactly, letter case and index
// included: "optGUILang(2)" in language 2 gives "Deutsch", while "optGUILang" alone finds nothing.
// A second row for the same control would never be reached.
QString reportCaption(const QString& control, qint32 language)
{
    for (const Caption& caption : reportCaptions()) {
        if (control == QLatin1String(caption.control))
            return inLanguage(caption.english, caption.german, language);
    }
    // An empty result tells the caller that the control has no row, so that its present caption
    // can stay as it is.
    return {};
}

// The title belongs to no named control and so has no row in the table; its two texts go to
// inLanguage directly.
QString reportWindowTitle(qint32 language)
{
    return inLanguage("Print Preview", "Druckvorschau", language);
}

// A row's position is the page number that pageOfTabKey returns, so the order here must match the
// order of the pages. A new row placed before "T" would move Table from page 3 to page 4.
const std::vector<ReportTab>& reportTabs()
{
    static const std::vector<ReportTab> tabs = {
        {"C", "Content", "Inhalt", "Content settings"},      {"L", "Layout", "Layout", "Layout settings"},
        {"S", "ShowCards", "ShowCards", "ShowCards settings"}, {"T", "Table", "Tabelle", "Tables settings"},
        {"G", "Graph", "Grafik", "Graphs settings"},          {"CU", "Custom", "Extras", "Custom settings"},
    };
    return tabs;
}

// The whole key must match, letter case included: "T" gives 3 and "CU" gives 5, while "t" or
// "Custom" gives -1.
int pageOfTabKey(const QString& key)
{
    const auto& tabs = reportTabs();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (key == QLatin1String(tabs[i].key))
            return static_cast<int>(i);
    }
    return -1;
}

// Takes the row whose index is the kind's code, without a search, so the rows of kReportTypes must
// stay in code order: code 9 reads the tenth row, "Category Structure". A row out of place would
// give the option a wrong caption without raising an error.
QString reportTypeCaption(ReportKind kind, qint32 language)
{
    const Caption& caption = kReportTypes[reportKindCode(kind)];
    return inLanguage(caption.english, caption.german, language);
}

} // namespace vty::printctl
