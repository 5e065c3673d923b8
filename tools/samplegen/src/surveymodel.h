#pragma once
// The content of the sample: an invented social survey held in several waves.
// The model is plain data; the writers turn it into the codebook database,
// the survey data files and the show-card pictures.

#include <QString>
#include <optional>
#include <vector>

#include "daotypes.h"

namespace vty::samplegen {

struct ValueLabel {
    std::optional<double> code; // no code: the label of system-missing (the empty code)
    QString de;
    QString en;
};

// How the values of a variable are drawn for each case.
enum class ValueSource {
    Scale,       // an ordinal or numeric scale driven by one of the case's latent traits
    Choice,      // one of the labelled codes, by fixed shares
    Region, Gender, Age, BirthYear, Education, Marital, Employment, Hours,
    PersonalIncome, HouseholdIncome, HouseholdSize, Children, State, TownSize,
    Height, BodyWeight, BodyMassIndex, Party, RepresentativeWeight, HouseholdWeight
};

// The latent traits of a respondent that make answers hang together.
enum class Trait { None, Politics, LeftRight, Wellbeing, Trust, Environment, Status, Health };

struct VariableDef {
    QString name;       // at most 8 characters (saved comparisons keep 8)
    QString labelDe, labelEn;
    QString questionDe, questionEn;
    QString format;     // SPSS-style print format, kept as documentation
    vty::dao::DataType columnType = vty::dao::dbLong;
    std::vector<ValueLabel> labels;
    std::optional<QString> missing;   // the missing-value definition
    std::vector<double> missingCodes; // user-missing codes that occur in the data
    ValueSource source = ValueSource::Scale;
    Trait trait = Trait::None;
    double minimum = 1, maximum = 5, mean = 3, spread = 1, loading = 0.5;
    std::vector<double> shares;       // Choice: share of each valid labelled code, in label order
    double userMissingRate = 0.02;
    double systemMissingRate = 0.005;
    bool systemMissingAsLowestDouble = false; // the data's own system-missing code
    int decimals = 0;
    std::optional<double> notApplicableUnlessEmployed; // code given to respondents without paid work
    std::optional<int> varGroup;      // id in tkey_VarGroups
    QString topic, secondTopic;       // keys of the topic tree
    QString module;                   // key of the instrument tree
    QString showCard;                 // key of a show card, empty = none
    bool englishShowCard = true;
    int firstWave = 0;                // index of the first study holding the variable
    int lastWave = -1;                // index of the last one, -1 = every later wave
    int preferredTable = 1;           // part number of the survey data table
    QString questionNo;
};

struct CategoryDef {
    QString key;        // stable key inside the generator
    QString parentKey;  // empty = below the root
    QString nameDe, nameEn;
    std::optional<QString> descriptionDe, descriptionEn;
};

struct CategoryTreeDef {
    QString table;      // suffix T of tkey_<T>, trel_Variable<T>, qry_<T>Variable
    QString nameDe, nameEn, descNameDe, descNameEn;
    bool comparisonAnalysis = false;
    std::vector<CategoryDef> categories;
};

struct ShowCardDef {
    QString key;
    QString fileDe, fileEn;
    int options = 5;    // rows drawn on the card
};

struct VarGroupDef {
    int id = 0;
    QString nameDe, nameEn;
};

struct StudyNode {
    QString number;     // id_StudyNo
    QString parent;     // fid: "0" below the root
    int order = 1;
    bool isGroup = false;
    QString titleDe, titleEn;
    std::optional<QString> descriptionDe, descriptionEn;
    std::optional<int> year;
    int wave = -1;      // index of the study among the waves, -1 for a group
};

struct DatasetPartDef {
    int id = 0;
    QString study;
    QString partNo;
    QString nameDe, nameEn;
    QString selectionVariable;
    QString criterion;
};

struct SurveyModel {
    QString titleDe, titleEn, descriptionDe, descriptionEn;
    std::vector<StudyNode> studyTree;        // groups and studies in tree order
    std::vector<VariableDef> variables;      // every variable of any wave, in questionnaire order
    std::vector<CategoryTreeDef> categoryTrees;
    std::vector<ShowCardDef> showCards;
    std::vector<VarGroupDef> varGroups;
    std::vector<DatasetPartDef> parts;

    std::vector<const StudyNode*> studies() const;   // the waves, groups left out
    const ShowCardDef* showCard(const QString& key) const;
};

// The variable templates of the survey (the fixed part of the questionnaire).
std::vector<VariableDef> surveyVariableTemplates();
// Extra items for large samples, made from a few item families.
VariableDef generatedItem(int number);
// Builds the whole model for the chosen numbers of studies and variables.
SurveyModel buildSurveyModel(int studies, int variables);

bool heldInWave(const VariableDef& variable, int wave);

} // namespace vty::samplegen
