/*
 * Assembles the survey's content in memory from literal tables and a few arithmetic rules, without
 * random draws or input beyond the two counts. buildSurveyModel is the entry point: it takes as
 * many hand-written templates as requested, fills the rest with generatedItem, and appends the
 * fixed region and weight variables. The parts refer to each other by plain strings and numbers,
 * such as category keys, group ids and study numbers, so a key changed in one table must be
 * changed where it is used. The dataset parts come last because they are derived from the finished
 * study tree.
 */
#include "surveymodel.h"

#include <array>

namespace vty::samplegen {

namespace {

// Decodes the bytes as UTF-8, so the umlauts in the literals need a build whose execution
// character set is UTF-8.
QString u(const char* text) { return QString::fromUtf8(text); }

// Keeps three cases of description apart: a null pointer leaves the optional unset (pol.rate), ""
// gives a present but empty text (demo.hh), and " " a present blank one (soc.worry). Code that
// reads the descriptions has to test for presence and for content separately.
CategoryDef category(const char* key, const char* parent, const char* nameDe, const char* nameEn,
                     const char* descriptionDe = nullptr, const char* descriptionEn = nullptr)
{
    // An empty parent string makes a top-level category. Both descriptions start unset and are
    // filled in independently, so one language can have a text while the other has none.
    CategoryDef c{u(key), u(parent), u(nameDe), u(nameEn), std::nullopt, std::nullopt};
    if (descriptionDe)
        c.descriptionDe = u(descriptionDe);
    if (descriptionEn)
        c.descriptionEn = u(descriptionEn);
    return c;
}

// Holds raw pointers to literals instead of QString so that the table below can be constexpr.
struct Theme {
    const char* key;
    const char* de;
    const char* en;
};

// The position of a theme matters: generatedItem picks by index modulo the size of this array, so
// inserting, removing or reordering entries moves existing items to other topics. The keys also
// serve as category keys in topicTree.
constexpr std::array<Theme, 8> kThemes = {{
    {"add.media", "Mediennutzung", "Media use"},
    {"add.vol", "Ehrenamt", "Volunteering"},
    {"add.mob", "Mobilität", "Mobility"},
    {"add.dig", "Digitalisierung", "Digitalisation"},
    {"add.cult", "Kultur und Freizeit", "Culture and leisure"},
    {"add.rel", "Religion", "Religion"},
    {"add.neigh", "Nachbarschaft", "Neighbourhood"},
    {"add.food", "Ernährung", "Nutrition"},
}};

// Parents are listed before their children, and the themes keep to that order too. The dotted keys
// are just names; the hierarchy comes from the parent argument alone, as pol.vote shows, which
// hangs below pol.elec and not directly below pol.
CategoryTreeDef topicTree(bool withThemes)
{
    // The true sets comparisonAnalysis, which the instrument tree leaves false. The first string
    // is a table name suffix, so it is not a display text that can be translated.
    CategoryTreeDef tree{u("Topic"), u("Themen"), u("Topics"), u("Themenbeschreibungen"), u("Topic Descriptions"), true, {}};
    tree.categories = {
        category("pol", "", "Politik", "Politics",
                 "Politische Einstellungen, Beteiligung und Vertrauen in Institutionen.",
                 "Political attitudes, participation and trust in institutions."),
        category("pol.int", "pol", "Politisches Interesse und Beteiligung", "Political interest and participation",
                 "Interesse an Politik, politische Gespräche und die Selbsteinstufung auf der Links-Rechts-Skala.",
                 "Interest in politics, political discussions and self-placement on the left-right scale."),
        category("pol.elec", "pol", "Parteien und Wahlen", "Parties and elections",
                 "Wahlbeteiligung, Wahlabsicht und Bewertung der Parteien.",
                 "Turnout, voting intention and ratings of the parties."),
        category("pol.vote", "pol.elec", "Wahlverhalten", "Voting behaviour",
                 "Beteiligung an der letzten Bundestagswahl und die Sonntagsfrage.",
                 "Turnout at the last general election and the voting intention."),
        category("pol.rate", "pol.elec", "Bewertung der Parteien", "Ratings of the parties"),
        category("pol.trust", "pol", "Institutionenvertrauen", "Trust in institutions",
                 "Vertrauen in Parlament, Regierung, Gerichte, Polizei, Presse und Wissenschaft sowie die Zufriedenheit "
                 "mit der Demokratie.",
                 "Trust in parliament, government, courts, police, press and science, and satisfaction with "
                 "democracy."),
        category("soc", "", "Gesellschaft und Lebensbedingungen", "Society and living conditions",
                 "Lebenszufriedenheit, Werte und Sorgen der Befragten.",
                 "Life satisfaction, values and worries of the respondents."),
        category("soc.sat", "soc", "Lebenszufriedenheit", "Life satisfaction",
                 "Allgemeine Lebenszufriedenheit und Zufriedenheit mit einzelnen Lebensbereichen (Skala 0 bis 10).",
                 "General life satisfaction and satisfaction with particular domains of life (scale 0 to 10)."),
        category("soc.fam", "soc", "Familie und Geschlechterrollen", "Family and gender roles",
                 "Aussagen zur Berufstätigkeit von Müttern und zur Rollenteilung in der Familie.",
                 "Statements on working mothers and on the division of roles in the family."),
        category("soc.trust", "soc", "Soziales Vertrauen", "Social trust", "Vertrauen in die Mitmenschen.",
                 "Trust in other people."),
        category("soc.worry", "soc", "Sorgen", "Worries", " ", " "),
        category("work", "", "Arbeit und Einkommen", "Work and income",
                 "Erwerbsstatus, Arbeitszeit, Einkommen und wirtschaftliche Lage.",
                 "Employment status, working hours, income and economic situation."),
        category("work.emp", "work", "Erwerbstätigkeit", "Employment", "Erwerbsstatus und Arbeitszeit.",
                 "Employment status and working hours."),
        category("work.inc", "work", "Einkommen und wirtschaftliche Lage", "Income and economic situation",
                 "Persönliches und Haushaltsnettoeinkommen in Euro sowie die Beurteilung der eigenen Lage.",
                 "Personal and household net income in euros and the rating of one's own situation."),
        category("health", "", "Gesundheit", "Health", "Gesundheitszustand und Gesundheitsverhalten.",
                 "Health status and health behaviour."),
        category("health.status", "health", "Gesundheitszustand", "Health status",
                 "Subjektive Gesundheit, chronische Krankheiten, Arztbesuche und der Body-Mass-Index.",
                 "Self-rated health, chronic illness, doctor visits and the body mass index."),
        category("health.beh", "health", "Gesundheitsverhalten", "Health behaviour",
                 "Rauchen, Sport, Körpergröße und Körpergewicht.", "Smoking, sports, height and weight."),
        category("env", "", "Umwelt", "Environment",
                 "Zusatzmodul Umwelt: Umwelteinstellungen, Sorgen über den Klimawandel und Mülltrennung.",
                 "Supplementary module on the environment: environmental attitudes, worries about climate change "
                 "and waste separation."),
        category("demo", "", "Soziodemographie", "Socio-demographics",
                 "Merkmale der befragten Person, ihres Haushalts und ihres Wohnorts.",
                 "Characteristics of the respondent, the household and the place of residence."),
        category("demo.person", "demo", "Person", "Respondent",
                 "Geschlecht, Alter, Familienstand, Bildung und Staatsangehörigkeit.",
                 "Sex, age, marital status, education and citizenship."),
        category("demo.hh", "demo", "Haushalt", "Household", "", ""),
        category("demo.region", "demo", "Region", "Region",
                 "Regionale Merkmale aus der Stichprobenziehung.", "Regional information from the sample."),
        category("tech", "", "Technische Variablen", "Technical variables",
                 "Gewichtungsvariablen für Analysen des Gesamtdatensatzes.",
                 "Weighting variables for analyses of the whole data set."),
        category("tech.weight", "tech", "Gewichte", "Weights",
                 "Repräsentativgewicht (Ost-West-Anpassung und Randverteilungen) und Haushaltsgewicht.",
                 "Representative weight (east-west adjustment and marginal distributions) and household weight."),
    };
    // generatedItem files its variables under these theme keys, so the branch is needed as soon as
    // one item is generated. The parent "add" goes in ahead of the themes below it.
    if (withThemes) {
        tree.categories.push_back(category("add", "", "Vertiefungsthemen", "In-depth topics",
                                           "Zusatzitems wechselnder Schwerpunktthemen.",
                                           "Additional items on changing focus topics."));
        for (const Theme& theme : kThemes)
            tree.categories.push_back(category(theme.key, "add", theme.de, theme.en));
    }
    return tree;
}

// The second arrangement of the same variables, by questionnaire module instead of by topic.
// VariableDef::module holds one of these keys: fixedVariables uses R and P, and generatedItem uses
// X.
CategoryTreeDef instrumentTree(bool withExtraModule)
{
    CategoryTreeDef tree{u("Instrument"), u("Instrumente"), u("Instruments"), u("Modulbeschreibungen"),
                         u("Module Descriptions"), false, {}};
    tree.categories = {
        category("main", "", "Hauptfragebogen (persönliches Interview)", "Main questionnaire (face-to-face interview)",
                 "Computergestütztes persönliches Interview (CAPI), durchschnittliche Dauer 45 Minuten.",
                 "Computer-assisted personal interview (CAPI), 45 minutes on average."),
        category("A", "main", "Modul A: Politik", "Module A: Politics", "Fragen F1 bis F17.", "Questions F1 to F17."),
        category("B", "main", "Modul B: Lebensbedingungen und Gesundheit", "Module B: Living conditions and health",
                 "Fragen F18 bis F32 und F38 bis F44.", "Questions F18 to F32 and F38 to F44."),
        category("C", "main", "Modul C: Arbeit und Einkommen", "Module C: Work and income",
                 "Fragen F33 bis F37; Einkommen mit Liste 6.", "Questions F33 to F37; income with list 6."),
        category("D", "main", "Modul D: Demographie", "Module D: Demographics", "Fragen D1 bis D8.",
                 "Questions D1 to D8."),
        category("self", "", "Selbstausfüller", "Self-completion questionnaire",
                 "Schriftlicher Fragebogen, den die Befragten im Anschluss an das Interview ausfüllen.",
                 "Paper questionnaire filled in by the respondents after the interview."),
        category("U", "self", "Zusatzmodul Umwelt", "Supplementary module: environment",
                 "Fragen S1 bis S8; in einer eigenen Datentabelle abgelegt.",
                 "Questions S1 to S8; stored in a data table of their own."),
        category("proc", "", "Datenaufbereitung", "Data processing",
                 "Abgeleitete und zugespielte Variablen.", "Derived and added variables."),
        category("P", "proc", "Gewichtung und abgeleitete Variablen", "Weighting and derived variables",
                 "Gewichte und berechnete Indizes.", "Weights and computed indices."),
        category("R", "proc", "Regionale Zuspielung", "Regional information",
                 "Merkmale aus der Stichprobenziehung.", "Information from the sample."),
    };
    // The key X must exist whenever items are generated, since generatedItem puts it into their
    // module field.
    if (withExtraModule)
        tree.categories.push_back(category("X", "self", "Vertiefungsfragen", "In-depth items",
                                           "Wechselnde Zusatzitems.", "Changing additional items."));
    return tree;
}

// L04 has an empty English file name while the other cards name a picture for both languages, so
// code that reads fileEn must cope with an empty one.
std::vector<ShowCardDef> showCards()
{
    return {
        {u("L01"), u("Liste01.png"), u("List01_en.png"), 11},
        {u("L02"), u("Liste02.png"), u("List02_en.png"), 5},
        {u("L03"), u("Liste03.png"), u("List03_en.png"), 8},
        {u("L04"), u("Liste04.png"), QString(), 11},
        {u("L05"), u("Liste05.png"), u("List05_en.png"), 7},
        {u("L06"), u("Liste06.png"), u("List06_en.png"), 12},
    };
}

// The ids are repeated as bare numbers in varGroup: fixedVariables uses 2 and 4, and generatedItem
// uses 5. Renumbering a group here would silently move those variables to another group.
std::vector<VarGroupDef> varGroups()
{
    return {
        {1, u("Kernfragen"), u("Core questions")},
        {2, u("Soziodemographie"), u("Socio-demographics")},
        {3, u("Zusatzmodul Umwelt"), u("Supplementary module: environment")},
        {4, u("Gewichte"), u("Weights")},
        {5, u("Vertiefungsfragen"), u("In-depth items")},
    };
}

// These variables are added whatever number of variables was asked for. The region is required by
// the dataset parts, which select their cases by it.
std::vector<VariableDef> fixedVariables()
{
    VariableDef region;
    region.name = u("gebiet");
    region.labelDe = u("Erhebungsgebiet West/Ost");
    region.labelEn = u("Survey area west/east");
    region.questionDe = u("Erhebungsgebiet aus der Stichprobenziehung; Grundlage der Datensatz-Teile.");
    region.questionEn = u("Survey area from the sample; basis of the dataset parts.");
    region.format = u("F1.0");
    // The codes 1 and 2 are repeated as text in the selection criteria of the dataset parts in
    // buildSurveyModel, so the two places have to agree.
    region.labels = {{1.0, u("Westdeutschland"), u("Western Germany")}, {2.0, u("Ostdeutschland"), u("Eastern Germany")}};
    region.source = ValueSource::Region;
    // Both rates override non-zero defaults (0.02 and 0.005). A case without a region code would
    // match neither the criterion 1 nor the criterion 2 and so would belong to no dataset part.
    region.userMissingRate = 0;
    region.systemMissingRate = 0;
    region.varGroup = 2;
    region.topic = u("demo.region");
    region.module = u("R");

    VariableDef representative;
    representative.name = u("wgt_re");
    representative.labelDe = u("Repräsentativgewicht");
    representative.labelEn = u("Representative weight");
    representative.questionDe = u("Gewicht zur Anpassung an die Randverteilungen der amtlichen Statistik "
                                  "(Gebiet, Alter, Geschlecht, Bildung).");
    representative.questionEn = u("Weight adjusting to the marginal distributions of official statistics "
                                  "(area, age, sex, education).");
    representative.format = u("F8.6");
    // Weights are fractions, so the default dbLong will not do: the data writer would cut a weight
    // of 0.87 down to 0. The format F8.6 and the six decimals describe the same precision and
    // should change together.
    representative.columnType = vty::dao::dbDouble;
    representative.decimals = 6;
    representative.source = ValueSource::RepresentativeWeight;
    representative.userMissingRate = 0;
    representative.systemMissingRate = 0;
    representative.varGroup = 4;
    representative.topic = u("tech.weight");
    representative.module = u("P");

    // Copied after the other weight is complete, so it inherits the format, column type, decimals,
    // zero missing rates, group, topic and module. A later change to those fields above therefore
    // applies to both weights.
    VariableDef household = representative;
    household.name = u("wgt_hh");
    household.labelDe = u("Haushaltsgewicht");
    household.labelEn = u("Household weight");
    household.questionDe = u("Gewicht für Aussagen über Haushalte: Repräsentativgewicht geteilt durch die "
                             "Haushaltsgröße, auf die mittlere Haushaltsgröße normiert.");
    household.questionEn = u("Weight for statements about households: the representative weight divided by the "
                             "household size, scaled to the mean household size.");
    // Without this line the copy would keep RepresentativeWeight as its source and be drawn as the
    // same kind of weight under another name.
    household.source = ValueSource::HouseholdWeight;
    return {region, representative, household};
}

// A pattern for generated items: question stem, answer labels, missing values and the distribution
// figures that generatedItem copies into a VariableDef.
struct ItemFamily {
    const char* stemDe;
    const char* stemEn;
    // The definition as text, in the varied notations of the table below: lists with commas or
    // semicolons, ranges with "thru", and open ends with "lowest" or "highest".
    const char* missing;
    std::vector<ValueLabel> labels;
    // The codes that may turn up in the data. They can be fewer than the definition covers: the
    // satisfaction family defines 97 thru 99 as missing but lists just 98 and 99 here.
    std::vector<double> missingCodes;
    // The range holds valid answers, and the missing codes of each family lie outside it, such as
    // 98 against a range of 0 to 10. A new family has to keep them apart, or a real answer would
    // read as missing.
    double minimum, maximum, mean, spread;
    vty::dao::DataType type;
};

// The order is part of the result, because generatedItem chooses a family by the item number
// modulo the number of families. Adding or moving an entry changes the question, scale and column
// type of existing items.
std::vector<ItemFamily> itemFamilies()
{
    // Wraps a code and two literals into a label. The code is set in each label made here, so none
    // of these families labels system-missing, which is marked by an absent code.
    auto l = [](double code, const char* de, const char* en) { return ValueLabel{code, u(de), u(en)}; };
    return {
        {"Wie sehr stimmen Sie der folgenden Aussage zu?", "How strongly do you agree with the following statement?",
         "8, 9",
         {l(1, "Stimme voll und ganz zu", "Strongly agree"), l(2, "Stimme eher zu", "Somewhat agree"),
          l(3, "Teils/teils", "Neither nor"), l(4, "Stimme eher nicht zu", "Somewhat disagree"),
          l(5, "Stimme überhaupt nicht zu", "Strongly disagree"), l(8, "Weiß nicht", "Don't know"),
          l(9, "Keine Angabe", "No answer")},
         {8, 9}, 1, 5, 2.8, 1.1, vty::dao::dbLong},
        {"Wie zufrieden sind Sie damit (0 bis 10)?", "How satisfied are you with it (0 to 10)?", "97 thru 99",
         {l(0, "Ganz und gar unzufrieden", "Completely dissatisfied"), l(10, "Ganz und gar zufrieden", "Completely satisfied"),
          l(97, "Trifft nicht zu", "Not applicable"), l(98, "Weiß nicht", "Don't know"), l(99, "Keine Angabe", "No answer")},
         {98, 99}, 0, 10, 6.5, 2.0, vty::dao::dbLong},
        {"Trifft das auf Sie zu?", "Does this apply to you?", "8;9",
         {l(1, "Ja", "Yes"), l(2, "Nein", "No"), l(8, "Weiß nicht", "Don't know"), l(9, "Keine Angabe", "No answer")},
         {8, 9}, 1, 2, 1.5, 0.5, vty::dao::dbLong},
        {"Wie oft kommt das bei Ihnen vor?", "How often does this happen to you?", "7, 8, 9",
         {l(1, "Täglich", "Daily"), l(2, "Mehrmals pro Woche", "Several times a week"),
          l(3, "Mehrmals pro Monat", "Several times a month"), l(4, "Seltener", "Less often"), l(5, "Nie", "Never"),
          l(7, "Verweigert", "Refused"), l(8, "Weiß nicht", "Don't know"), l(9, "Keine Angabe", "No answer")},
         {7, 8, 9}, 1, 5, 3.4, 1.2, vty::dao::dbLong},
        {"Wie viele Stunden pro Woche verwenden Sie darauf?", "How many hours a week do you spend on it?",
         "lowest thru -1", {l(-2, "Weiß nicht", "Don't know"), l(-1, "Keine Angabe", "No answer")},
         {-2, -1}, 0, 40, 6, 5, vty::dao::dbDouble},
        {"Wie viel Vertrauen haben Sie darin (1 bis 7)?", "How much do you trust it (1 to 7)?", "97;98;99",
         {l(1, "Überhaupt kein Vertrauen", "No trust at all"), l(7, "Sehr großes Vertrauen", "Complete trust"),
          l(97, "Kenne ich nicht", "Unknown to me"), l(98, "Weiß nicht", "Don't know"), l(99, "Keine Angabe", "No answer")},
         {97, 98, 99}, 1, 7, 4.3, 1.4, vty::dao::dbLong},
        {"Wie wichtig ist Ihnen das?", "How important is this to you?", "-9 thru -8, 99",
         {l(-9, "Keine Angabe", "No answer"), l(-8, "Weiß nicht", "Don't know"), l(1, "Sehr wichtig", "Very important"),
          l(2, "Wichtig", "Important"), l(3, "Weniger wichtig", "Less important"), l(4, "Ganz unwichtig", "Not important at all"),
          l(99, "Nicht gefragt (Filter)", "Not asked (filter)")},
         {-9, -8, 99}, 1, 4, 2.1, 0.9, vty::dao::dbLong},
        {"Wie viel Euro geben Sie dafür im Monat aus?", "How many euros a month do you spend on it?",
         "9997 thru highest", {l(9997, "Verweigert", "Refused"), l(9998, "Weiß nicht", "Don't know"),
                               l(9999, "Keine Angabe", "No answer")},
         {9997, 9998, 9999}, 0, 2000, 120, 110, vty::dao::dbLong},
        {"Wie stark interessieren Sie sich dafür?", "How interested are you in it?", "9",
         {l(1, "Sehr stark", "Very strongly"), l(2, "Stark", "Strongly"), l(3, "Mittel", "Moderately"),
          l(4, "Wenig", "A little"), l(5, "Überhaupt nicht", "Not at all"), l(9, "Keine Angabe", "No answer")},
         {9}, 1, 5, 3.1, 1.0, vty::dao::dbLong},
    };
}

// Leaves year unset and wave at its default of -1, since a group is not a wave.
// SurveyModel::studies tells groups from studies by isGroup, so that flag must be set here.
StudyNode groupNode(const QString& number, const QString& parent, int order, const char* titleDe, const char* titleEn,
                    std::optional<QString> descriptionDe, std::optional<QString> descriptionEn)
{
    StudyNode node;
    node.number = number;
    node.parent = parent;
    node.order = order;
    node.isGroup = true;
    node.titleDe = u(titleDe);
    node.titleEn = u(titleEn);
    node.descriptionDe = std::move(descriptionDe);
    node.descriptionEn = std::move(descriptionEn);
    return node;
}

// The wave counts from 0 in the node but from 1 in the descriptions, hence the wave + 1 below.
StudyNode studyNode(int wave, const QString& parent, int order)
{
    StudyNode node;
    // Waves are two years apart: wave 0 is 2014 and wave 3 is 2020. studyTree repeats this formula
    // in the phase titles, so a change to the base year or the interval has to be made there as
    // well.
    const int year = 2014 + 2 * wave;
    // The number is also the stem of the dataset part numbers, such as S2016-W.
    node.number = QStringLiteral("S%1").arg(year);
    node.parent = parent;
    node.order = order;
    node.year = year;
    node.wave = wave;
    node.titleDe = QStringLiteral("Morvane-Sozialsurvey %1").arg(year);
    node.titleEn = QStringLiteral("Morvane Social Survey %1").arg(year);
    node.descriptionDe = QStringLiteral(
        "Welle %1 des Morvane-Sozialsurveys.\nErhebungszeitraum: März bis Juli %2.\nGrundgesamtheit: die in "
        "Privathaushalten lebende Bevölkerung ab 18 Jahren.\nStichprobe: zweistufige Zufallsauswahl aus den "
        "Einwohnermelderegistern, Ostdeutschland überproportional.\nErhebungsmethode: persönliches Interview (CAPI) "
        "mit schriftlichem Zusatzfragebogen.")
                               .arg(wave + 1)
                               .arg(year);
    node.descriptionEn = QStringLiteral(
        "Wave %1 of the Morvane Social Survey.\nFieldwork: March to July %2.\nPopulation: residents of private "
        "households aged 18 and over.\nSample: two-stage random sample from the population registers, eastern "
        "Germany oversampled.\nMode: face-to-face interview (CAPI) with a self-completion questionnaire.")
                               .arg(wave + 1)
                               .arg(year);
    return node;
}

// Lists nodes in tree order, with a group ahead of its members: the survey, then each phase
// followed by its waves, and finally the methods group. The studies therefore appear in ascending
// wave order.
std::vector<StudyNode> studyTree(int studies)
{
    std::vector<StudyNode> tree;
    tree.push_back(groupNode(u("1"), u("0"), 1, "Morvane-Sozialsurvey", "Morvane Social Survey",
                             u("Die Wellen des Morvane-Sozialsurveys, einer allgemeinen Bevölkerungsumfrage, die alle "
                               "zwei Jahre mit einem gleichbleibenden Kernfragebogen erhoben wird."),
                             u("The waves of the Morvane Social Survey, a general population survey held every two "
                               "years with a stable core questionnaire.")));
    constexpr int kWavesPerPhase = 3;
    // Rounds up so that a phase that is not full still gets a group: 4 studies give (4 + 2) / 3 =
    // 2 phases. Zero studies give 2 / 3 = 0, which leaves just the two top-level groups.
    const int phases = (studies + kWavesPerPhase - 1) / kWavesPerPhase;
    for (int phase = 0; phase < phases; ++phase) {
        // Appends the phase to the parent's number 1, so the first phase is 11 and the second 12.
        const QString number = QStringLiteral("1%1").arg(phase + 1);
        const int first = phase * kWavesPerPhase;
        // Caps the last phase at the waves that exist. With 4 studies the second phase has first =
        // 3 and last = min(4, 6) - 1 = 3, so it holds one wave and is titled 2020–2020.
        const int last = std::min(studies, first + kWavesPerPhase) - 1;
        // groupNode takes const char pointers, so the formatted titles are kept in named byte
        // arrays that stay alive until the call has read them.
        const QByteArray titleDe = QStringLiteral("Erhebungsphase %1 (%2–%3)").arg(phase + 1).arg(2014 + 2 * first).arg(2014 + 2 * last).toUtf8();
        const QByteArray titleEn = QStringLiteral("Survey phase %1 (%2–%3)").arg(phase + 1).arg(2014 + 2 * first).arg(2014 + 2 * last).toUtf8();
        tree.push_back(groupNode(number, u("1"), phase + 1, titleDe.constData(), titleEn.constData(),
                                 QStringLiteral("Wellen %1 bis %2.").arg(first + 1).arg(last + 1),
                                 QStringLiteral("Waves %1 to %2.").arg(first + 1).arg(last + 1)));
        // The order restarts at 1 within each phase: wave 3 is the first child of the second phase
        // and gets 3 - 3 + 1 = 1.
        for (int wave = first; wave <= last; ++wave)
            tree.push_back(studyNode(wave, number, wave - first + 1));
    }
    // A group without children and without descriptions in either language; studies() returns
    // nothing for it, but code that walks the tree meets an empty branch here.
    tree.push_back(groupNode(u("2"), u("0"), 2, "Methodenstudien", "Methodological studies", std::nullopt, std::nullopt));
    return tree;
}

} // namespace

// Returns pointers into studyTree, in its order. They become invalid when that vector grows or the
// model is destroyed, and the pointers taken from one model do not refer to a copy of it.
std::vector<const StudyNode*> SurveyModel::studies() const
{
    std::vector<const StudyNode*> out;
    for (const StudyNode& node : studyTree)
        if (!node.isGroup)
            out.push_back(&node);
    return out;
}

// Returns nullptr for an unknown key. A variable without a card has an empty key, which matches no
// card in the table above, so callers have to check the result.
const ShowCardDef* SurveyModel::showCard(const QString& key) const
{
    for (const ShowCardDef& card : showCards)
        if (card.key == key)
            return &card;
    return nullptr;
}

// Both ends are inclusive, and a negative lastWave leaves the range open. With firstWave 1 and
// lastWave -1, wave 0 is excluded and each later wave is included.
bool heldInWave(const VariableDef& variable, int wave)
{
    return wave >= variable.firstWave && (variable.lastWave < 0 || wave <= variable.lastWave);
}

// Derives the whole item from its number, so the same number gives the same variable on each call.
// For 101: family 101 % 9 = 2 (yes/no), theme 33 % 8 = 1 (volunteering), trait 101 % 7 = 3
// (Trust), loading 0.3 + 0.1 * 1 = 0.4, name x0101. The number must not be negative, as it is used
// for array indexes.
VariableDef generatedItem(int number)
{
    // Built on the first call and kept, so the label lists are not rebuilt for each item and the
    // reference taken below stays valid.
    static const std::vector<ItemFamily> families = itemFamilies();
    const ItemFamily& family = families[std::size_t(number) % families.size()];
    // Dividing by 3 first keeps three neighbouring numbers on one theme: 99, 100 and 101 all give
    // 33, while the family changes from one to the next.
    const Theme& theme = kThemes[std::size_t(number / 3) % kThemes.size()];
    VariableDef v;
    // Pads to four digits, so 7 becomes x0007. Larger numbers widen the name instead of being cut,
    // which keeps within the 8 characters allowed up to seven digits.
    v.name = QStringLiteral("x%1").arg(number, 4, 10, QLatin1Char('0'));
    v.labelDe = QStringLiteral("%1: Zusatzitem %2").arg(u(theme.de)).arg(number);
    v.labelEn = QStringLiteral("%1: additional item %2").arg(u(theme.en)).arg(number);
    v.questionDe = QStringLiteral("Fragen zum Thema %1, Item %2. %3").arg(u(theme.de)).arg(number).arg(u(family.stemDe));
    // The English theme is lowercased because it stands in mid-sentence; the German one keeps its
    // capital, as German nouns do.
    v.questionEn = QStringLiteral("Questions on %1, item %2. %3").arg(u(theme.en).toLower()).arg(number).arg(u(family.stemEn));
    // Format, column type and decimals follow from the family's type together. Just the hours
    // family is dbDouble; the others are stored as whole numbers.
    v.format = family.type == vty::dao::dbDouble ? u("F5.1") : u("F4.0");
    v.columnType = family.type;
    v.decimals = family.type == vty::dao::dbDouble ? 1 : 0;
    v.labels = family.labels;
    v.missing = u(family.missing);
    v.missingCodes = family.missingCodes;
    // Scale serves for yes/no items too: their family sets the range 1 to 2 with a mean of 1.5, so
    // no list of shares is needed.
    v.source = ValueSource::Scale;
    v.minimum = family.minimum;
    v.maximum = family.maximum;
    v.mean = family.mean;
    v.spread = family.spread;
    // Trait::None is left out, so each generated item is tied to a trait. The 7 in the index below
    // is the length of this array and has to change with it.
    static constexpr Trait traits[] = {Trait::Politics, Trait::LeftRight, Trait::Wellbeing, Trait::Trust,
                                       Trait::Environment, Trait::Status, Trait::Health};
    v.trait = traits[number % 7];
    v.loading = 0.3 + 0.1 * (number % 5);
    v.varGroup = 5;
    v.topic = u(theme.key);
    v.module = u("X");
    v.questionNo = QStringLiteral("Z%1").arg(number);
    // One item in seven first appears in the second wave, so the waves differ in their variables.
    // The same remainder selects Trait::Trust above, so the late items are exactly the Trust
    // items.
    if (number % 7 == 3)
        v.firstWave = 1;
    return v;
}

// Expects counts of zero or more. The result holds three variables more than requested, because
// the fixed ones are not counted: 100 gives 103.
SurveyModel buildSurveyModel(int studies, int variables)
{
    SurveyModel model;
    model.titleDe = u("Morvane-Sozialsurvey: kumuliertes Codebuch");
    model.titleEn = u("Morvane Social Survey: cumulative codebook");
    model.descriptionDe = u("Dieses Codebuch dokumentiert die Wellen des Morvane-Sozialsurveys mit Fragetexten, "
                            "Wertelabels, fehlenden Werten und Antwortlisten. Die Variablen sind nach Themen und nach "
                            "Fragebogenmodulen geordnet; die Umfragedaten liegen in eigenen Dateien je Welle.");
    model.descriptionEn = u("This codebook documents the waves of the Morvane Social Survey with question texts, value "
                            "labels, missing values and show cards. The variables are arranged by topic and by "
                            "questionnaire module; the survey data are kept in separate files for each wave.");

    const std::vector<VariableDef> templates = surveyVariableTemplates();
    // Taking the smaller number lets a small request cut the template list short. If there were 60
    // templates, 40 variables would take the first 40, and 100 would take them all and leave 40 to
    // generate.
    const int fromTemplates = std::min<int>(variables, int(templates.size()));
    model.variables.assign(templates.begin(), templates.begin() + fromTemplates);
    // Decided before the trees are built, so that the theme branch and module X are present
    // exactly when generated items refer to them.
    const bool withGenerated = variables > fromTemplates;
    model.categoryTrees = {topicTree(withGenerated), instrumentTree(withGenerated)};
    // Numbering goes on from the templates, so an item's number is its 1-based position in the
    // questionnaire. With more templates, the generated names would start at a higher number.
    for (int number = fromTemplates + 1; number <= variables; ++number)
        model.variables.push_back(generatedItem(number));
    // The loop keeps the returned vector alive until it ends, so its elements can be moved out
    // instead of copied.
    for (VariableDef& fixed : fixedVariables())
        model.variables.push_back(std::move(fixed));

    model.showCards = showCards();
    model.varGroups = varGroups();
    model.studyTree = studyTree(studies);

    int partId = 0;
    // Needs the study tree filled in above. The pointers stay valid during the loop because it
    // appends to parts and leaves studyTree alone.
    for (const StudyNode* study : model.studies()) {
        if (study->wave == 0)
            continue; // the first wave was not split into dataset parts
        // Part ids run on across the studies. Three studies give S2016-W = 1, S2016-O = 2, S2018-W
        // = 3 and S2018-O = 4, while a single study gives no parts. The last two values select the
        // cases in which gebiet equals 1.
        model.parts.push_back({++partId, study->number, study->number + u("-W"), u("Westdeutschland"),
                               u("Western Germany"), u("gebiet"), u("1")});
        model.parts.push_back({++partId, study->number, study->number + u("-O"), u("Ostdeutschland"),
                               u("Eastern Germany"), u("gebiet"), u("2")});
    }
    return model;
}

} // namespace vty::samplegen
