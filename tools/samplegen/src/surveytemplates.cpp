// The fixed questionnaire of the sample survey: variables with their labels,
// question texts, value labels and missing-value definitions, in German
// (the original language) and English.

#include "surveymodel.h"

namespace vty::samplegen {

namespace {

using Labels = std::vector<ValueLabel>;

// Builds one bilingual label. The literals hold umlauts, so they go through fromUtf8; fromLatin1
// would turn each umlaut into two wrong characters. A label for an empty value cannot be built
// here because code is a plain double; bmi in health() constructs its ValueLabel directly for that
// reason.
ValueLabel vl(double code, const char* de, const char* en)
{
    return {code, QString::fromUtf8(de), QString::fromUtf8(en)};
}

// Appends b to a copy of a, keeping the order, so substantive answers stay ahead of the missing
// codes. Duplicate codes are not detected. The left operand must be spelled Labels{...}, because a
// bare braced list cannot stand next to an operator.
Labels operator+(Labels a, const Labels& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Shared tail for scales whose valid codes stay below 8. Scales that reach 8 or more write out
// their own codes 97 to 99 instead. The vector is filled during static initialisation, so
// surveyVariableTemplates() must not be called from a static initialiser in another source file,
// where this list might not exist yet.
const Labels kDontKnowNoAnswer = {vl(8, "Weiß nicht", "Don't know"), vl(9, "Keine Angabe", "No answer")};

// Code 1 is the strongest agreement and 5 the strongest disagreement, so a higher number means
// less agreement. Loadings of the items that use this list have to take that direction into
// account. The result holds 1 to 5 plus 8 and 9, which matches the missing definition "8, 9" and
// the range 1 to 5 given to scale().
Labels agree5()
{
    return Labels{vl(1, "Stimme voll und ganz zu", "Strongly agree"), vl(2, "Stimme eher zu", "Somewhat agree"),
                  vl(3, "Teils/teils", "Neither agree nor disagree"), vl(4, "Stimme eher nicht zu", "Somewhat disagree"),
                  vl(5, "Stimme überhaupt nicht zu", "Strongly disagree")}
        + kDontKnowNoAnswer;
}

// Only the end points 0 and 10 carry labels; 1 to 9 are valid answers without one, so an
// unlabelled value is no error here. The special codes start at 97 because 8 and 9 are ordinary
// points on this scale.
Labels satisfaction11()
{
    return {vl(0, "Ganz und gar unzufrieden", "Completely dissatisfied"),
            vl(10, "Ganz und gar zufrieden", "Completely satisfied"),
            vl(97, "Trifft nicht zu", "Not applicable"), vl(98, "Weiß nicht", "Don't know"),
            vl(99, "Keine Angabe", "No answer")};
}

Labels yesNo()
{
    return Labels{vl(1, "Ja", "Yes"), vl(2, "Nein", "No")} + kDontKnowNoAnswer;
}

// Lists its special codes in full instead of adding the shared tail, since 7 for a refusal has to
// come before 8 and 9. Code 1 is the most frequent behaviour and 5 means never, so higher numbers
// mean less activity.
Labels frequency5()
{
    return {vl(1, "Täglich", "Daily"), vl(2, "Mehrmals pro Woche", "Several times a week"),
            vl(3, "Mehrmals pro Monat", "Several times a month"), vl(4, "Seltener", "Less often"),
            vl(5, "Nie", "Never"), vl(7, "Verweigert", "Refused"), vl(8, "Weiß nicht", "Don't know"),
            vl(9, "Keine Angabe", "No answer")};
}

// A seven-point scale with labels at both ends only. Code 7 is complete trust here, whereas 7 is a
// refusal in frequency5(), so the missing definitions of the two lists cannot be exchanged. The
// special codes 97 to 99 keep clear of the valid range.
Labels trust7()
{
    return {vl(1, "Überhaupt kein Vertrauen", "No trust at all"), vl(7, "Sehr großes Vertrauen", "Complete trust"),
            vl(97, "Kenne ich nicht", "Unknown to me"), vl(98, "Weiß nicht", "Don't know"),
            vl(99, "Keine Angabe", "No answer")};
}

// Code 1 is the greatest concern and 3 none, so a higher mean describes a less worried population.
// Users of this list pass 1 and 3 as the range to scale().
Labels worry3()
{
    return Labels{vl(1, "Große Sorgen", "Very concerned"), vl(2, "Einige Sorgen", "Somewhat concerned"),
                  vl(3, "Keine Sorgen", "Not concerned at all")}
        + kDontKnowNoAnswer;
}

// The caller supplies the wording of codes 1 and 5, while 2 to 4 are fixed. With "Sehr gut" and
// "Schlecht" the list runs from 1, very good, to 5, bad, so a higher code is a worse rating.
Labels rating5(const char* veryGoodDe, const char* veryGoodEn, const char* badDe, const char* badEn)
{
    return Labels{vl(1, veryGoodDe, veryGoodEn), vl(2, "Gut", "Good"), vl(3, "Zufriedenstellend", "Fair"),
                  vl(4, "Weniger gut", "Poor"), vl(5, badDe, badEn)}
        + kDontKnowNoAnswer;
}

// A German and English pair that lets call sites write {"...", "..."} for labels and questions. It
// only points at the characters and owns nothing. For string literals that is no concern, but text
// built at run time must be held in a buffer until variable() has copied it.
struct Text {
    const char* de;
    const char* en;
};

// Fills the descriptive half of a definition and sets defaults that later lines override: format
// F2.0 (two digits, no decimals) and group 1. The missing definition is kept as free text, and the
// callers below use commas, semicolons, "thru" ranges and "lowest" or "highest". The numeric
// missingCodes are not derived from that text, so each caller sets them by hand and has to keep
// the two consistent.
VariableDef variable(const char* name, Text label, Text question, Labels labels, const char* missing)
{
    VariableDef v;
    v.name = QString::fromLatin1(name);
    v.labelDe = QString::fromUtf8(label.de);
    v.labelEn = QString::fromUtf8(label.en);
    v.questionDe = QString::fromUtf8(question.de);
    v.questionEn = QString::fromUtf8(question.en);
    v.labels = std::move(labels);
    // A null pointer means that no missing definition is given, and v.missing keeps its default.
    // Without the test a null pointer would go into fromLatin1.
    if (missing)
        v.missing = QString::fromLatin1(missing);
    v.format = QStringLiteral("F2.0");
    v.varGroup = 1;
    return v;
}

// Marks the variable as a scale and stores the parameters for it. Minimum and maximum describe
// valid answers only, so lrskala passes 1 to 10 although its labels also include 0, 98 and 99.
// Variables that do not call this set v.source themselves. Because it overwrites source, it must
// not be called after a different source has been chosen.
void scale(VariableDef& v, double minimum, double maximum, double mean, double spread, Trait trait, double loading)
{
    v.source = ValueSource::Scale;
    v.minimum = minimum;
    v.maximum = maximum;
    v.mean = mean;
    v.spread = spread;
    v.trait = trait;
    v.loading = loading;
}

// Records where the variable belongs: topic, questionnaire module and question number. The
// arguments are copied into QStrings, so callers may pass the temporary buffer from qPrintable,
// which lives until the end of the calling statement. All three are read as Latin-1 and should
// stay plain ASCII. A second topic is set separately by the caller.
void place(VariableDef& v, const char* topic, const char* module, const char* questionNo)
{
    v.topic = QString::fromLatin1(topic);
    v.module = QString::fromLatin1(module);
    v.questionNo = QString::fromLatin1(questionNo);
}

// Returns the variables for questions F1 to F17 in questionnaire order. Each definition is
// completed before push_back, which stores a copy; changing the local variable afterwards would
// have no effect on the result.
std::vector<VariableDef> politics()
{
    std::vector<VariableDef> out;
    auto polint = variable("polint", {"Politisches Interesse", "Interest in politics"},
        {"Wie stark interessieren Sie sich für Politik: sehr stark, stark, mittel, wenig oder überhaupt nicht?",
         "How interested are you in politics: very strongly, strongly, moderately, a little or not at all?"},
        {vl(1, "Sehr stark", "Very strongly"), vl(2, "Stark", "Strongly"), vl(3, "Mittel", "Moderately"),
         vl(4, "Wenig", "A little"), vl(5, "Überhaupt nicht", "Not at all"), vl(9, "Keine Angabe", "No answer")},
        "9");
    // Code 1 means very strong interest, so the loading is negative, as it is for poltalk, where
    // code 1 means daily. If the order of the answer codes were reversed, the sign would have to
    // change with it.
    scale(polint, 1, 5, 3.0, 1.0, Trait::Politics, -0.8);
    polint.missingCodes = {9};
    place(polint, "pol.int", "A", "F1");
    out.push_back(polint);

    auto talk = variable("poltalk", {"Politische Gespräche", "Political discussions"},
        {"Wie oft sprechen Sie mit anderen über politische Themen?",
         "How often do you talk with others about political matters?"},
        frequency5(), "7, 8, 9");
    scale(talk, 1, 5, 3.2, 1.1, Trait::Politics, -0.6);
    talk.missingCodes = {7, 8, 9};
    place(talk, "pol.int", "A", "F2");
    // Waves are counted from 0, so 1 is the second wave and the last one to contain this question.
    talk.lastWave = 1; // dropped from the questionnaire after the second wave
    out.push_back(talk);

    auto turnout = variable("wahlbet", {"Wahlbeteiligung letzte Bundestagswahl", "Turnout at the last general election"},
        {"Haben Sie bei der letzten Bundestagswahl gewählt?", "Did you vote in the last general election?"},
        yesNo(), "8;9");
    turnout.source = ValueSource::Choice;
    // The two shares add up to 1 and belong to the two substantive answers of yesNo(). Codes 8 and
    // 9 get no share because they are listed as missing codes instead.
    turnout.shares = {0.78, 0.22};
    turnout.missingCodes = {8, 9};
    place(turnout, "pol.vote", "A", "F3");
    out.push_back(turnout);

    auto vote = variable("wahlabs", {"Wahlabsicht (Sonntagsfrage)", "Voting intention"},
        {"Wenn am nächsten Sonntag Bundestagswahl wäre, welche Partei würden Sie dann wählen? Bitte nennen Sie mir "
         "den Kennbuchstaben von Liste 3.",
         "If there were a general election next Sunday, which party would you vote for? Please give me the letter "
         "from list 3."},
        {vl(1, "Christliche Union", "Christian Union"), vl(2, "Sozialdemokratische Partei", "Social Democratic Party"),
         vl(3, "Grüne Liste", "Green List"), vl(4, "Liberale Partei", "Liberal Party"),
         vl(5, "Linke Alternative", "Left Alternative"), vl(6, "Heimatpartei", "Homeland Party"),
         vl(7, "Andere Partei", "Other party"), vl(90, "Würde nicht wählen", "Would not vote"),
         vl(97, "Nicht wahlberechtigt", "Not eligible to vote"), vl(98, "Weiß nicht", "Don't know"),
         vl(99, "Verweigert", "Refused")},
        "97 thru 99");
    // Codes 1 to 7 are parties and 90 is the intention not to vote. 90 lies outside "97 thru 99"
    // and therefore counts as a valid answer, so an analysis of party shares alone has to exclude
    // it explicitly.
    vote.source = ValueSource::Party;
    vote.missingCodes = {97, 98, 99};
    vote.userMissingRate = 0.08;
    vote.showCard = QStringLiteral("L03");
    place(vote, "pol.vote", "A", "F4");
    vote.secondTopic = QStringLiteral("pol.elec");
    out.push_back(vote);

    auto leftRight = variable("lrskala", {"Links-Rechts-Selbsteinstufung", "Left-right self-placement"},
        {"Viele Leute verwenden die Begriffe \"links\" und \"rechts\". Wo würden Sie sich auf dieser Skala von 1 bis 10 "
         "einstufen?",
         "Many people use the terms \"left\" and \"right\". Where would you place yourself on this scale from 1 to 10?"},
        {vl(0, "Kann mich nicht einordnen", "Cannot place myself"), vl(1, "Links", "Left"), vl(10, "Rechts", "Right"),
         vl(98, "Weiß nicht", "Don't know"), vl(99, "Keine Angabe", "No answer")},
        "98 thru 99;0");
    // The valid range starts at 1 because 0 stands for respondents who cannot place themselves.
    // That is why 0 is added to the missing definition as a single value after the range 98 to 99.
    // Code 10 is the right end, so the positive loading makes higher trait values point to the
    // right.
    scale(leftRight, 1, 10, 5.2, 1.9, Trait::LeftRight, 0.9);
    leftRight.missingCodes = {0, 98, 99};
    place(leftRight, "pol.int", "A", "F5");
    out.push_back(leftRight);

    struct Party { const char* name; Text label; double mean; double loading; };
    // Means and loadings differ by party while everything else about the rating is shared. The
    // signs follow Trait::LeftRight as used for lrskala, where higher is further right: 0.6 for
    // pb_cu and -0.7 for pb_li move in opposite directions along the same trait.
    const Party parties[] = {
        {"pb_cu", {"Bewertung: Christliche Union", "Rating: Christian Union"}, 6.0, 0.6},
        {"pb_sd", {"Bewertung: Sozialdemokratische Partei", "Rating: Social Democratic Party"}, 6.3, -0.4},
        {"pb_gr", {"Bewertung: Grüne Liste", "Rating: Green List"}, 5.6, -0.6},
        {"pb_lib", {"Bewertung: Liberale Partei", "Rating: Liberal Party"}, 5.0, 0.3},
        {"pb_li", {"Bewertung: Linke Alternative", "Rating: Left Alternative"}, 4.2, -0.7},
    };
    // Continues after F5 and is shared by both loops below. The five parties take F6 to F10 and
    // the six institutions F11 to F16. The democracy question after them is fixed at F17, so
    // adding or removing a table row means renumbering it and the start value in
    // livingConditions().
    int number = 6;
    for (const Party& party : parties) {
        // All five ratings share one question text, so only the name and the label tell them
        // apart. The scale runs to 11, which leaves 99 as the only special code.
        auto rating = variable(party.name, party.label,
            {"Was halten Sie so ganz allgemein von den einzelnen Parteien? Bitte benutzen Sie die Skala von 1 "
             "(halte überhaupt nichts von der Partei) bis 11 (halte sehr viel von der Partei).",
             "What do you think of the individual parties in general? Please use the scale from 1 (think very poorly "
             "of the party) to 11 (think very highly of the party)."},
            {vl(1, "Halte überhaupt nichts von der Partei", "Think very poorly of the party"),
             vl(11, "Halte sehr viel von der Partei", "Think very highly of the party"),
             vl(99, "Keine Angabe", "No answer")},
            "99");
        scale(rating, 1, 11, party.mean, 2.4, Trait::LeftRight, party.loading);
        rating.missingCodes = {99};
        rating.showCard = QStringLiteral("L04");
        // The party ratings are the only variables here that switch this off; the others with a
        // show card keep the default of VariableDef.
        rating.englishShowCard = false;
        place(rating, "pol.rate", "A", qPrintable(QStringLiteral("F%1").arg(number++)));
        out.push_back(rating);
    }

    struct Institution { const char* name; Text label; double mean; };
    const Institution institutions[] = {
        {"vt_parl", {"Vertrauen: Bundestag", "Trust: federal parliament"}, 3.9},
        {"vt_reg", {"Vertrauen: Bundesregierung", "Trust: federal government"}, 3.7},
        {"vt_ger", {"Vertrauen: Gerichte", "Trust: courts"}, 4.6},
        {"vt_pol", {"Vertrauen: Polizei", "Trust: police"}, 5.2},
        {"vt_pres", {"Vertrauen: Presse", "Trust: the press"}, 3.6},
        {"vt_wiss", {"Vertrauen: Wissenschaft", "Trust: science"}, 5.3},
    };
    for (const Institution& institution : institutions) {
        auto trust = variable(institution.name, institution.label,
            {"Ich lese Ihnen jetzt eine Reihe von öffentlichen Einrichtungen vor. Sagen Sie mir bitte anhand von "
             "Liste 5, wie groß das Vertrauen ist, das Sie jeder dieser Einrichtungen entgegenbringen.",
             "I will now read out a number of public institutions. Please tell me, using list 5, how much trust you "
             "place in each of them."},
            trust7(), "97;98;99");
        // Only the mean differs between institutions. Code 7 is complete trust, so the loading is
        // positive, in contrast to the st_ items on the same trait, where agreement has the low
        // codes.
        scale(trust, 1, 7, institution.mean, 1.4, Trait::Trust, 0.7);
        trust.missingCodes = {97, 98, 99};
        trust.showCard = QStringLiteral("L05");
        place(trust, "pol.trust", "A", qPrintable(QStringLiteral("F%1").arg(number++)));
        out.push_back(trust);
    }

    auto democracy = variable("demzuf", {"Zufriedenheit mit der Demokratie", "Satisfaction with democracy"},
        {"Wie zufrieden sind Sie alles in allem mit der Demokratie, so wie sie in unserem Land besteht? Bitte "
         "antworten Sie mit einem Wert von 0 bis 10.",
         "All in all, how satisfied are you with democracy as it works in our country? Please answer with a value "
         "from 0 to 10."},
        satisfaction11(), "97 thru 99");
    scale(democracy, 0, 10, 6.0, 2.2, Trait::Trust, 0.6);
    // The label list and the range "97 thru 99" come with satisfaction11(), but 97, not
    // applicable, is left out of this list because the question applies to everybody. The domain
    // satisfaction items follow the same pattern.
    democracy.missingCodes = {98, 99};
    democracy.showCard = QStringLiteral("L01");
    place(democracy, "pol.trust", "A", "F17");
    out.push_back(democracy);
    return out;
}

// Returns F18 to F32. One counter runs through three loops: five satisfaction domains take F18 to
// F22, five family statements F23 to F27 and three trust items F28 to F30. The two worry questions
// are fixed at F31 and F32 and do not follow if a table grows.
std::vector<VariableDef> livingConditions()
{
    std::vector<VariableDef> out;
    // The members are filled by position, so a new one has to be added to each row in the same
    // place. The trait varies by domain: satisfaction with income is tied to Trait::Status, the
    // other domains to Trait::Wellbeing.
    struct Domain { const char* name; Text label; Text question; Trait trait; double mean; const char* topic2; };
    const Domain domains[] = {
        {"lz_allg", {"Allgemeine Lebenszufriedenheit", "General life satisfaction"},
         {"Wie zufrieden sind Sie gegenwärtig, alles in allem, mit Ihrem Leben?",
          "All things considered, how satisfied are you with your life as a whole nowadays?"},
         Trait::Wellbeing, 7.3, ""},
        {"lz_arb", {"Zufriedenheit mit der Arbeit", "Satisfaction with work"},
         {"Wie zufrieden sind Sie mit Ihrer Arbeit? (Nur Erwerbstätige)",
          "How satisfied are you with your work? (Employed respondents only)"},
         Trait::Wellbeing, 7.0, "work.emp"},
        {"lz_eink", {"Zufriedenheit mit dem Einkommen", "Satisfaction with income"},
         {"Wie zufrieden sind Sie mit dem Einkommen Ihres Haushalts?",
          "How satisfied are you with your household income?"},
         Trait::Status, 6.4, "work.inc"},
        {"lz_wohn", {"Zufriedenheit mit der Wohnung", "Satisfaction with housing"},
         {"Wie zufrieden sind Sie mit Ihrer Wohnung?", "How satisfied are you with your dwelling?"},
         Trait::Wellbeing, 7.6, ""},
        {"lz_fam", {"Zufriedenheit mit dem Familienleben", "Satisfaction with family life"},
         {"Wie zufrieden sind Sie mit Ihrem Familienleben?", "How satisfied are you with your family life?"},
         Trait::Wellbeing, 7.8, ""},
    };
    int number = 18;
    for (const Domain& domain : domains) {
        auto v = variable(domain.name, domain.label, domain.question, satisfaction11(), "97 thru 99");
        scale(v, 0, 10, domain.mean, 1.9, domain.trait, 0.7);
        v.missingCodes = {98, 99};
        v.showCard = QStringLiteral("L01");
        v.secondTopic = QString::fromLatin1(domain.topic2);
        // Work satisfaction is asked of employed respondents only. The value must be the "not
        // applicable" code of satisfaction11(), which the range "97 thru 99" already declares as
        // missing. The match is by name, so renaming lz_arb in the table without changing this
        // line would silently drop the setting.
        if (v.name == QLatin1String("lz_arb"))
            v.notApplicableUnlessEmployed = 97;
        place(v, "soc.sat", "B", qPrintable(QStringLiteral("F%1").arg(number++)));
        out.push_back(v);
    }

    const Text familyItems[] = {
        {"Eine berufstätige Mutter kann ein genauso herzliches Verhältnis zu ihren Kindern finden wie eine Mutter, "
         "die nicht berufstätig ist.",
         "A working mother can establish just as warm a relationship with her children as a mother who does not work."},
        {"Ein Kleinkind wird sicherlich darunter leiden, wenn seine Mutter berufstätig ist.",
         "A pre-school child is likely to suffer if his or her mother works."},
        {"Es ist für alle Beteiligten viel besser, wenn der Mann voll im Berufsleben steht und die Frau zu Hause "
         "bleibt und sich um den Haushalt und die Kinder kümmert.",
         "It is much better for everyone concerned if the man is the achiever outside the home and the woman takes "
         "care of the home and family."},
        {"Es ist für ein Kind sogar gut, wenn seine Mutter berufstätig ist und sich nicht nur auf den Haushalt "
         "konzentriert.",
         "It is even good for a child if his or her mother works and does not concentrate on the household alone."},
        {"Eine verheiratete Frau sollte auf eine Berufstätigkeit verzichten, wenn es nur eine begrenzte Anzahl von "
         "Arbeitsplätzen gibt und wenn ihr Mann in der Lage ist, für den Unterhalt der Familie zu sorgen.",
         "A married woman should give up paid work if jobs are scarce and her husband is able to support the "
         "family."},
    };
    // Parallel to familyItems by position, so reordering one array means reordering the other.
    // Statements 1 and 4 speak in favour of working mothers and 2, 3 and 5 against, hence the
    // opposite signs. The loop bound of 5 is written out and has to change together with both
    // arrays.
    const double familyLoadings[] = {-0.6, 0.6, 0.7, -0.5, 0.7};
    for (int i = 0; i < 5; ++i) {
        // variable() takes plain character pointers, so the generated name and labels need named
        // buffers that outlive the call. The index counts from 0 and the names from 1, giving
        // fam_1 to fam_5. The labels contain only the statement number; the wording is found in
        // the question text.
        const QByteArray name = QStringLiteral("fam_%1").arg(i + 1).toLatin1();
        const QString stemDe = QStringLiteral("Familie: Aussage %1").arg(i + 1);
        const QString stemEn = QStringLiteral("Family: statement %1").arg(i + 1);
        const QByteArray labelDe = stemDe.toUtf8();
        const QByteArray labelEn = stemEn.toUtf8();
        auto v = variable(name.constData(), {labelDe.constData(), labelEn.constData()}, familyItems[i], agree5(), "8, 9");
        // familyItems holds just the statements. The common introduction is put in front after
        // variable() has stored the statement, so each variable carries a question that can be
        // read without the others.
        v.questionDe = QStringLiteral("Sagen Sie mir bitte zu jeder der folgenden Aussagen auf Liste 2, ob Sie ihr "
                                      "zustimmen oder nicht zustimmen: ")
            + v.questionDe;
        v.questionEn = QStringLiteral("Please tell me for each of the following statements on list 2 whether you "
                                      "agree or disagree: ")
            + v.questionEn;
        scale(v, 1, 5, 2.9, 1.2, Trait::LeftRight, familyLoadings[i]);
        v.missingCodes = {8, 9};
        v.showCard = QStringLiteral("L02");
        place(v, "soc.fam", "B", qPrintable(QStringLiteral("F%1").arg(number++)));
        out.push_back(v);
    }

    struct Attitude { const char* name; Text label; Text question; };
    const Attitude social[] = {
        {"st_vert", {"Soziales Vertrauen", "Social trust"},
         {"Den meisten Menschen kann man vertrauen.", "Most people can be trusted."}},
        {"st_fair", {"Fairness der Mitmenschen", "Fairness of others"},
         {"Die meisten Menschen versuchen, fair zu sein.", "Most people try to be fair."}},
        {"st_hilf", {"Hilfsbereitschaft der Mitmenschen", "Helpfulness of others"},
         {"Die meisten Menschen sind hilfsbereit.", "Most people are helpful."}},
    };
    for (const Attitude& attitude : social) {
        auto v = variable(attitude.name, attitude.label, attitude.question, agree5(), "8, 9");
        // Code 1 is full agreement with a trusting statement, so a low code means much trust. The
        // negative loading turns this round and aligns the items with the vt_ variables, where
        // high codes mean much trust.
        scale(v, 1, 5, 2.6, 1.0, Trait::Trust, -0.6);
        v.missingCodes = {8, 9};
        place(v, "soc.trust", "B", qPrintable(QStringLiteral("F%1").arg(number++)));
        out.push_back(v);
    }

    auto economy = variable("sorg_wi", {"Sorgen: allgemeine wirtschaftliche Entwicklung", "Worries: the economy"},
        {"Wie ist es mit den folgenden Gebieten: Machen Sie sich Sorgen um die allgemeine wirtschaftliche "
         "Entwicklung?",
         "What about the following areas: are you concerned about the general economic development?"},
        worry3(), "8, 9");
    // On worry3() the highest code means no concern, so the positive loading lets worries decrease
    // as Trait::Status rises.
    scale(economy, 1, 3, 1.9, 0.7, Trait::Status, 0.4);
    economy.missingCodes = {8, 9};
    place(economy, "soc.worry", "B", "F31");
    out.push_back(economy);

    auto peace = variable("sorg_fr", {"Sorgen: Erhaltung des Friedens", "Worries: keeping the peace"},
        {"Machen Sie sich Sorgen um die Erhaltung des Friedens?", "Are you concerned about keeping the peace?"},
        worry3(), "8, 9");
    scale(peace, 1, 3, 1.8, 0.7, Trait::Politics, 0.2);
    peace.missingCodes = {8, 9};
    // Counted from 0, so the question is first asked in the second wave.
    peace.firstWave = 1;
    place(peace, "soc.worry", "B", "F32");
    out.push_back(peace);
    return out;
}

// Returns F33 to F37. Employment status comes first, and its codes 1 to 3 are the forms of
// employment that the later "employed only" wording refers to. The two income questions share
// their labels and missing definition and differ in source, rate of missing answers and question
// text.
std::vector<VariableDef> workAndIncome()
{
    std::vector<VariableDef> out;
    auto employment = variable("erwstat", {"Erwerbsstatus", "Employment status"},
        {"Welche der Angaben auf dieser Liste trifft auf Sie zu? Sind Sie …", "Which of the statements on this list "
                                                                            "applies to you? Are you …"},
        {vl(1, "Vollzeit erwerbstätig", "Employed full-time"), vl(2, "Teilzeit erwerbstätig", "Employed part-time"),
         vl(3, "Geringfügig erwerbstätig", "Marginally employed"), vl(4, "Arbeitslos", "Unemployed"),
         vl(5, "In Rente oder Pension", "Retired"), vl(6, "In Ausbildung oder Studium", "In education"),
         vl(7, "Hausfrau oder Hausmann", "Homemaker"), vl(9, "Keine Angabe", "No answer")},
        "9");
    employment.source = ValueSource::Employment;
    employment.missingCodes = {9};
    // Replaces the group 1 set by variable(). The variables in demographics() use the same group
    // 2.
    employment.varGroup = 2;
    place(employment, "work.emp", "C", "F33");
    out.push_back(employment);

    auto hours = variable("arbstd", {"Tatsächliche Wochenarbeitszeit", "Actual weekly working hours"},
        {"Wie viele Stunden arbeiten Sie durchschnittlich in der Woche, einschließlich Überstunden?",
         "How many hours do you work on average per week, including overtime?"},
        {vl(-9, "Keine Angabe", "No answer"), vl(-8, "Trifft nicht zu (nicht erwerbstätig)", "Not applicable (not employed)"),
         vl(-7, "Weiß nicht", "Don't know"), vl(999, "Stark wechselnde Arbeitszeit", "Hours vary greatly")},
        "-9 thru -7, 999");
    hours.source = ValueSource::Hours;
    hours.columnType = vty::dao::dbDouble;
    hours.decimals = 1;
    hours.format = QStringLiteral("F4.1");
    // -8 is left out as well although it is declared missing, because it depends on the respondent
    // not being employed and is not a refusal or a gap in knowledge.
    hours.missingCodes = {-9, -7}; // 999 comes from respondents with varying hours
    place(hours, "work.emp", "C", "F34");
    out.push_back(hours);

    auto personal = variable("nettoek", {"Persönliches Nettoeinkommen", "Personal net income"},
        {"Wie hoch ist Ihr eigenes monatliches Nettoeinkommen? Ich meine damit den Betrag, der sich aus allen "
         "Einkünften zusammensetzt und nach Abzug der Steuern und Sozialversicherungsbeiträge übrig bleibt. Wenn Sie "
         "es nicht genau wissen, nennen Sie bitte die Gruppe auf Liste 6.",
         "What is your own monthly net income, that is the amount left from all sources of income after taxes and "
         "social security contributions? If you do not know it exactly, please name the group on list 6."},
        {vl(99997, "Verweigert", "Refused"), vl(99998, "Weiß nicht", "Don't know"),
         vl(99999, "Keine Angabe", "No answer")},
        "99997 thru highest");
    personal.source = ValueSource::PersonalIncome;
    personal.format = QStringLiteral("F5.0");
    personal.missingCodes = {99997, 99998, 99999};
    personal.userMissingRate = 0.09;
    personal.showCard = QStringLiteral("L06");
    place(personal, "work.inc", "C", "F35");
    out.push_back(personal);

    auto household = variable("hheink", {"Haushaltsnettoeinkommen", "Household net income"},
        {"Und wie hoch ist das monatliche Nettoeinkommen Ihres Haushalts insgesamt?",
         "And what is the total monthly net income of your household?"},
        {vl(99997, "Verweigert", "Refused"), vl(99998, "Weiß nicht", "Don't know"),
         vl(99999, "Keine Angabe", "No answer")},
        "99997 thru highest");
    household.source = ValueSource::HouseholdIncome;
    household.format = QStringLiteral("F5.0");
    household.missingCodes = {99997, 99998, 99999};
    // Slightly higher than the 0.09 used for personal income, so more answers are missing for the
    // household than for the respondent's own income.
    household.userMissingRate = 0.11;
    household.showCard = QStringLiteral("L06");
    place(household, "work.inc", "C", "F36");
    out.push_back(household);

    auto situation = variable("wilage", {"Eigene wirtschaftliche Lage", "Own economic situation"},
        {"Wie beurteilen Sie Ihre eigene wirtschaftliche Lage heute?",
         "How would you rate your own economic situation today?"},
        rating5("Sehr gut", "Very good", "Schlecht", "Bad"), "8, 9");
    // A rating of 1 is the best one, so the negative loading makes a higher Trait::Status produce
    // lower, better codes.
    scale(situation, 1, 5, 2.5, 0.9, Trait::Status, -0.7);
    situation.missingCodes = {8, 9};
    place(situation, "work.inc", "C", "F37");
    out.push_back(situation);
    return out;
}

// Returns F38 to F44 and the derived bmi, which has no question of its own. The module is B, as in
// livingConditions(), although the block follows module C in the final list; position in the list
// and module letter are independent.
std::vector<VariableDef> health()
{
    std::vector<VariableDef> out;
    auto status = variable("gesund", {"Subjektiver Gesundheitszustand", "Self-rated health"},
        {"Wie würden Sie Ihren Gesundheitszustand im Allgemeinen beschreiben?",
         "How would you describe your health in general?"},
        rating5("Sehr gut", "Very good", "Schlecht", "Bad"), "8, 9");
    scale(status, 1, 5, 2.4, 0.9, Trait::Health, -0.8);
    status.missingCodes = {8, 9};
    place(status, "health.status", "B", "F38");
    out.push_back(status);

    auto chronic = variable("chron", {"Chronische Krankheit", "Chronic illness"},
        {"Haben Sie eine chronische Krankheit oder ein lang andauerndes gesundheitliches Problem?",
         "Do you have a chronic illness or a long-standing health problem?"},
        yesNo(), "8;9");
    chronic.source = ValueSource::Choice;
    chronic.shares = {0.36, 0.64};
    chronic.missingCodes = {8, 9};
    place(chronic, "health.status", "B", "F39");
    out.push_back(chronic);

    auto doctor = variable("arztbes", {"Arztbesuche in den letzten drei Monaten", "Doctor visits in the last three months"},
        {"Wie oft sind Sie in den letzten drei Monaten zum Arzt gegangen?",
         "How often have you seen a doctor in the last three months?"},
        {vl(-1, "Keine Angabe", "No answer")}, "lowest thru -1");
    // This is a count and not a rating, so 0 is a real answer and the missing code has to lie
    // below it. "lowest thru -1" treats any negative number as missing, although -1 is the one
    // code in use.
    scale(doctor, 0, 30, 2.2, 2.5, Trait::Health, -0.5);
    doctor.missingCodes = {-1};
    place(doctor, "health.status", "B", "F40");
    out.push_back(doctor);

    auto smoking = variable("rauchen", {"Rauchen", "Smoking"},
        {"Rauchen Sie zurzeit, auch wenn nur gelegentlich?", "Do you currently smoke, even if only occasionally?"},
        yesNo(), "8;9");
    smoking.source = ValueSource::Choice;
    // The shares cover yes and no and add up to 1, as for turnout and chronic illness.
    smoking.shares = {0.27, 0.73};
    smoking.missingCodes = {9};
    place(smoking, "health.beh", "B", "F41");
    out.push_back(smoking);

    auto sport = variable("sport", {"Sportliche Aktivität", "Sports activity"},
        {"Wie oft treiben Sie Sport?", "How often do you take part in sports?"}, frequency5(), "7, 8, 9");
    scale(sport, 1, 5, 3.3, 1.2, Trait::Health, -0.4);
    // The numeric list may be narrower than the declared definition: 8 still has a label and is
    // still declared missing, but it does not appear here.
    sport.missingCodes = {7, 9};
    place(sport, "health.beh", "B", "F42");
    out.push_back(sport);

    auto height = variable("groesse", {"Körpergröße in Zentimetern", "Height in centimetres"},
        {"Wie groß sind Sie ohne Schuhe?", "How tall are you without shoes?"},
        {vl(-1, "Keine Angabe", "No answer")}, "lowest thru -1");
    height.source = ValueSource::Height;
    // Three digits instead of the default two, since heights in centimetres exceed 99. Body weight
    // needs the same for values from 100 kilograms.
    height.format = QStringLiteral("F3.0");
    height.missingCodes = {-1};
    place(height, "health.beh", "B", "F43");
    out.push_back(height);

    auto weight = variable("gewicht", {"Körpergewicht in Kilogramm", "Weight in kilograms"},
        {"Wie viel wiegen Sie ohne Kleidung und Schuhe?", "How much do you weigh without clothes and shoes?"},
        {vl(-1, "Keine Angabe", "No answer")}, "lowest thru -1");
    weight.source = ValueSource::BodyWeight;
    weight.format = QStringLiteral("F3.0");
    weight.missingCodes = {-1};
    place(weight, "health.beh", "B", "F44");
    out.push_back(weight);

    // Derived from groesse and gewicht as the question text states: 80 kilograms at 1.80 metres
    // gives 80 / 3.24, or 24.7 with the one decimal kept here. A missing height or weight leaves
    // it without a value.
    auto bmi = variable("bmi", {"Body-Mass-Index (berechnet)", "Body mass index (derived)"},
        {"Aus Körpergröße und Körpergewicht berechnet: Gewicht in Kilogramm geteilt durch das Quadrat der Größe in "
         "Metern.",
         "Derived from height and weight: weight in kilograms divided by the square of the height in metres."},
        {ValueLabel{std::nullopt, QStringLiteral("Nicht berechenbar (Angaben fehlen)"),
                    QStringLiteral("Cannot be computed (information missing)")}},
        nullptr);
    bmi.source = ValueSource::BodyMassIndex;
    bmi.columnType = vty::dao::dbDouble;
    bmi.decimals = 1;
    bmi.format = QStringLiteral("F4.1");
    bmi.systemMissingAsLowestDouble = true;
    // With no missing codes to choose from, a rate above zero would have nothing to insert. Gaps
    // in this variable are governed by systemMissingRate alone.
    bmi.userMissingRate = 0;
    bmi.systemMissingRate = 0.02;
    // Clears the group 1 that variable() set, leaving the variable in no group. It has to come
    // after the call to variable().
    bmi.varGroup.reset();
    bmi.firstWave = 1;
    place(bmi, "health.status", "P", "");
    bmi.secondTopic = QStringLiteral("health.beh");
    out.push_back(bmi);
    return out;
}

// Returns the module U items S1 to S8, numbered separately from the F questions. All of them
// belong to group 3 and prefer table 2, both of which must be set for each variable since
// variable() assigns group 1.
std::vector<VariableDef> environment()
{
    std::vector<VariableDef> out;
    const Text items[] = {
        {"Wir nähern uns immer mehr einer Umweltkatastrophe, wenn wir so weitermachen wie bisher.",
         "We are approaching an environmental disaster if we carry on as before."},
        {"Die Politik tut viel zu wenig für den Umweltschutz.", "Politicians do far too little to protect the environment."},
        {"Für den Umweltschutz wäre ich bereit, höhere Preise zu zahlen.",
         "I would be willing to pay higher prices to protect the environment."},
        {"Wissenschaft und Technik werden viele Umweltprobleme lösen, ohne dass wir unsere Lebensweise ändern müssen.",
         "Science and technology will solve many environmental problems without our having to change our way of life."},
        {"Es gibt wichtigere Dinge im Leben als den Umweltschutz.", "There are more important things in life than "
                                                                     "protecting the environment."},
        {"Der Klimawandel wird in Zukunft mein eigenes Leben spürbar beeinflussen.",
         "Climate change will noticeably affect my own life in the future."},
    };
    // Matches items by position. Agreement has the low codes, so statements in favour of
    // environmental protection (1, 2, 3 and 6) have negative loadings, while the two that play it
    // down (4 and 5) have positive ones. The loop bound of 6 has to change with both arrays.
    const double loadings[] = {-0.7, -0.6, -0.6, 0.4, 0.6, -0.5};
    for (int i = 0; i < 6; ++i) {
        const QByteArray name = QStringLiteral("umw_%1").arg(i + 1).toLatin1();
        const QByteArray labelDe = QStringLiteral("Umwelteinstellung %1").arg(i + 1).toUtf8();
        const QByteArray labelEn = QStringLiteral("Environmental attitude %1").arg(i + 1).toUtf8();
        auto v = variable(name.constData(), {labelDe.constData(), labelEn.constData()}, items[i], agree5(), "8, 9");
        scale(v, 1, 5, 2.5, 1.1, Trait::Environment, loadings[i]);
        v.missingCodes = {8, 9};
        v.showCard = QStringLiteral("L02");
        v.varGroup = 3;
        v.firstWave = i == 5 ? 1 : 0; // the climate item came with the second wave
        v.preferredTable = 2;
        // The number follows from the index, so the six statements take S1 to S6. S7 and S8 are
        // written out below and need changing if a statement is added.
        place(v, "env", "U", qPrintable(QStringLiteral("S%1").arg(i + 1)));
        out.push_back(v);
    }
    auto climate = variable("umw_sorg", {"Sorgen: Klimawandel", "Worries: climate change"},
        {"Machen Sie sich Sorgen über die Folgen des Klimawandels?", "Are you worried about the consequences of "
                                                                     "climate change?"},
        worry3(), "8, 9");
    scale(climate, 1, 3, 1.7, 0.7, Trait::Environment, 0.6);
    climate.missingCodes = {8, 9};
    climate.varGroup = 3;
    climate.preferredTable = 2;
    place(climate, "env", "U", "S7");
    // The variable is filed under the environment and additionally under the topic of the other
    // worry questions, sorg_wi and sorg_fr, so it can be found from both sides.
    climate.secondTopic = QStringLiteral("soc.worry");
    out.push_back(climate);

    auto recycling = variable("umw_tren", {"Mülltrennung", "Waste separation"},
        {"Wie oft trennen Sie Ihren Hausmüll für das Recycling?", "How often do you separate your household waste for "
                                                                  "recycling?"},
        frequency5(), "7, 8, 9");
    scale(recycling, 1, 5, 1.6, 0.9, Trait::Environment, 0.5);
    recycling.missingCodes = {8};
    recycling.varGroup = 3;
    recycling.preferredTable = 2;
    place(recycling, "env", "U", "S8");
    out.push_back(recycling);
    return out;
}

// Returns D1 to D8 plus two regional variables that come from the sample and not from the
// interview. All ten are moved to group 2. Each has its own source except citizenship, which is a
// simple choice with shares.
std::vector<VariableDef> demographics()
{
    std::vector<VariableDef> out;
    auto gender = variable("geschl", {"Geschlecht", "Sex"},
        {"Geschlecht der befragten Person (vom Interviewer einzutragen, im Zweifel erfragen).",
         "Sex of the respondent (recorded by the interviewer, asked in case of doubt)."},
        {vl(1, "Männlich", "Male"), vl(2, "Weiblich", "Female"), vl(3, "Divers", "Diverse")}, nullptr);
    gender.source = ValueSource::Gender;
    gender.varGroup = 2;
    // Together with the absent missing definition this leaves no gaps of this kind: the
    // interviewer records the answer for each respondent.
    gender.systemMissingRate = 0;
    place(gender, "demo.person", "D", "D1");
    out.push_back(gender);

    auto age = variable("befalter", {"Alter in Jahren", "Age in years"},
        {"Wie alt sind Sie?", "How old are you?"}, {vl(-1, "Keine Angabe", "No answer")}, "lowest thru -1");
    age.source = ValueSource::Age;
    age.varGroup = 2;
    age.missingCodes = {-1};
    age.userMissingRate = 0.005;
    place(age, "demo.person", "D", "D2");
    out.push_back(age);

    auto born = variable("gebjahr", {"Geburtsjahr", "Year of birth"},
        {"In welchem Jahr sind Sie geboren?", "In which year were you born?"},
        {vl(9999, "Keine Angabe", "No answer")}, "9999");
    born.source = ValueSource::BirthYear;
    // Years need four digits. No answer is 9999 here instead of -1, a value of the same width that
    // cannot be a year of birth.
    born.format = QStringLiteral("F4.0");
    born.varGroup = 2;
    born.missingCodes = {9999};
    born.userMissingRate = 0.005;
    place(born, "demo.person", "D", "D3");
    out.push_back(born);

    auto marital = variable("famstd", {"Familienstand", "Marital status"},
        {"Welchen Familienstand haben Sie?", "What is your marital status?"},
        {vl(1, "Verheiratet und mit Ehepartner zusammenlebend", "Married and living with spouse"),
         vl(2, "Verheiratet und getrennt lebend", "Married but separated"), vl(3, "Ledig", "Single"),
         vl(4, "Geschieden", "Divorced"), vl(5, "Verwitwet", "Widowed"), vl(9, "Keine Angabe", "No answer")},
        "9");
    marital.source = ValueSource::Marital;
    marital.varGroup = 2;
    marital.missingCodes = {9};
    place(marital, "demo.person", "D", "D4");
    out.push_back(marital);

    auto school = variable("schulab", {"Allgemeiner Schulabschluss", "School-leaving qualification"},
        {"Welchen höchsten allgemeinbildenden Schulabschluss haben Sie?",
         "What is your highest general school-leaving qualification?"},
        {vl(1, "Ohne Abschluss", "No qualification"), vl(2, "Hauptschulabschluss", "Lower secondary"),
         vl(3, "Mittlere Reife", "Intermediate secondary"), vl(4, "Fachhochschulreife", "Upper secondary, vocational"),
         vl(5, "Abitur", "Upper secondary, academic"), vl(6, "Noch Schüler/in", "Still at school"),
         vl(9, "Keine Angabe", "No answer")},
        "6;9");
    // Code 6, still at school, is declared missing in the text because no final qualification
    // exists yet. It is a real answer and not a refusal, so missingCodes contains 9 alone.
    school.source = ValueSource::Education;
    school.varGroup = 2;
    school.missingCodes = {9};
    place(school, "demo.person", "D", "D5");
    out.push_back(school);

    auto size = variable("hhgroe", {"Haushaltsgröße", "Household size"},
        {"Wie viele Personen leben ständig in Ihrem Haushalt, Sie selbst eingeschlossen?",
         "How many people live permanently in your household, including yourself?"},
        {vl(-1, "Keine Angabe", "No answer")}, "lowest thru -1");
    size.source = ValueSource::HouseholdSize;
    size.varGroup = 2;
    // Household size counts the respondent, so valid values start at 1 and -1 cannot be mistaken
    // for one.
    size.missingCodes = {-1};
    size.userMissingRate = 0.005;
    place(size, "demo.hh", "D", "D6");
    out.push_back(size);

    auto children = variable("kinder", {"Kinder unter 18 Jahren im Haushalt", "Children under 18 in the household"},
        {"Leben in Ihrem Haushalt Kinder unter 18 Jahren?", "Do children under 18 live in your household?"},
        yesNo(), "8;9");
    children.source = ValueSource::Children;
    children.varGroup = 2;
    children.missingCodes = {9};
    place(children, "demo.hh", "D", "D7");
    out.push_back(children);

    auto state = variable("bland", {"Bundesland (Kürzel)", "Federal state (abbreviation)"},
        {"Bundesland des Wohnorts, aus der Stichprobe übernommen.", "Federal state of residence, taken from the "
                                                                    "sample."},
        {}, nullptr);
    // The state is text with two characters, so it has neither value labels nor a numeric missing
    // code. Both rates are set to zero because the value is known from the sample for each
    // respondent. Column type and format have to change together: A2 is a string format, and the
    // F2.0 set by variable() would describe a number.
    state.missing = QString();
    state.source = ValueSource::State;
    state.columnType = vty::dao::dbText;
    state.format = QStringLiteral("A2");
    state.varGroup = 2;
    state.userMissingRate = 0;
    state.systemMissingRate = 0;
    place(state, "demo.region", "R", "");
    out.push_back(state);

    auto town = variable("ortgr", {"Politische Gemeindegrößenklasse", "Size of municipality"},
        {"Einwohnerzahl der Gemeinde des Wohnorts, aus der Stichprobe übernommen.",
         "Number of inhabitants of the municipality of residence, taken from the sample."},
        {vl(1, "Unter 2.000 Einwohner", "Under 2,000 inhabitants"), vl(2, "2.000 bis unter 5.000", "2,000 to 4,999"),
         vl(3, "5.000 bis unter 20.000", "5,000 to 19,999"), vl(4, "20.000 bis unter 50.000", "20,000 to 49,999"),
         vl(5, "50.000 bis unter 100.000", "50,000 to 99,999"), vl(6, "100.000 bis unter 500.000", "100,000 to 499,999"),
         vl(7, "500.000 und mehr", "500,000 and more"), vl(9, "Nicht zuzuordnen", "Cannot be assigned")},
        "9");
    town.source = ValueSource::TownSize;
    town.varGroup = 2;
    town.missingCodes = {9};
    town.userMissingRate = 0.003;
    // The size class comes from the sample, so there are no empty values; municipalities that
    // cannot be assigned get code 9 at the small rate above.
    town.systemMissingRate = 0;
    place(town, "demo.region", "R", "");
    out.push_back(town);

    auto citizen = variable("staatsb", {"Deutsche Staatsangehörigkeit", "German citizenship"},
        {"Besitzen Sie die deutsche Staatsangehörigkeit?", "Do you hold German citizenship?"}, yesNo(), "8;9");
    citizen.source = ValueSource::Choice;
    citizen.shares = {0.91, 0.09};
    citizen.varGroup = 2;
    citizen.missingCodes = {9};
    place(citizen, "demo.person", "D", "D8");
    out.push_back(citizen);
    return out;
}

} // namespace

// Joins the blocks into one list of 63 definitions, built afresh on each call, so a caller may
// change its copy freely. Names are not checked for duplicates.
std::vector<VariableDef> surveyVariableTemplates()
{
    std::vector<VariableDef> all;
    // The order of the blocks is the order of the result: F1 to F44 with bmi at the end, then S1
    // to S8, then demographics. The elements of the braced list are const, so the definitions are
    // copied into the result and not moved. The list lives until the loop ends, which keeps each
    // block valid while it is being read.
    for (auto&& block : {politics(), livingConditions(), workAndIncome(), health(), environment(), demographics()})
        all.insert(all.end(), block.begin(), block.end());
    return all;
}

} // namespace vty::samplegen
