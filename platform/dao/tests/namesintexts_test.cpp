// Which names occur in which texts: found as QString::contains finds each
// name alone, in any letter case, however the names overlap.
#include "namesintexts.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using vty::dao::detail::NamesInTexts;
using namespace Qt::StringLiterals;

namespace {

std::vector<bool> foundAlone(const std::vector<QString>& names, const QStringList& texts)
{
    std::vector<bool> found;
    for (const QString& name : names)
        found.push_back(std::any_of(texts.begin(), texts.end(), [&](const QString& text) { return text.contains(name, Qt::CaseInsensitive); }));
    return found;
}

std::vector<bool> foundTogether(const std::vector<QString>& names, const QStringList& texts)
{
    NamesInTexts search(names);
    for (const QString& text : texts)
        search.read(text);
    return search.found();
}

} // namespace

TEST(NamesInTexts, EachNameIsFoundWhereItOccursAnywhereInAnyLetterCase)
{
    const struct {
        std::vector<QString> names;
        QStringList texts;
        std::vector<bool> found;
    } cases[] = {
        // Names inside others, ending inside others, one the end of another.
        {{u"he"_s, u"she"_s, u"his"_s, u"hers"_s}, {u"USHERS"_s}, {true, true, false, true}},
        {{u"lnk_Extra1"_s, u"lnk_Extra10"_s, u"Extra1"_s, u"xtra2"_s}, {u"SELECT * FROM [LNK_EXTRA10]"_s}, {true, true, true, false}},
        {{u"aab"_s, u"ab"_s, u"b"_s}, {u"aaab"_s}, {true, true, true}},
        {{u"abcd"_s, u"bc"_s}, {u"abcx"_s}, {false, true}},
        // The same name twice, an empty name, no text.
        {{u"q"_s, u"Q"_s, u""_s}, {u"SELECT 1"_s}, {false, false, true}},
        {{u"q"_s, u""_s}, {}, {false, false}},
        // Letters beyond ASCII, folded as Qt folds them.
        {{u"Größe"_s, u"ÄRGER"_s, u"straße"_s}, {u"select GRÖSSE, grÖße, ärger"_s}, {true, true, false}},
        {{u"kelvin"_s}, {u"\u212Aelvin"_s}, {true}},
        {{u"\U0001D400x"_s}, {u"a\U0001D400X"_s}, {true}},
        // Spread over the texts, each found in its own.
        {{u"a_1"_s, u"b_2"_s, u"c_3"_s}, {u"x b_2 y"_s, u"A_1"_s, u"c_"_s}, {true, true, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.join(QStringLiteral(" | ")).toStdString());
        EXPECT_EQ(foundTogether(c.names, c.texts), c.found);
        EXPECT_EQ(foundAlone(c.names, c.texts), c.found);
    }
}

// Many names of few letters in many texts: as each name found alone.
TEST(NamesInTexts, ManyOverlappingNamesAreFoundAsEachAlone)
{
    std::mt19937 random(119);
    const QString letters = QStringLiteral("abAB_1ä");
    const auto word = [&](int longest) {
        QString text;
        const int length = std::uniform_int_distribution<int>(1, longest)(random);
        for (int i = 0; i < length; ++i)
            text += letters.at(std::uniform_int_distribution<int>(0, int(letters.size()) - 1)(random));
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<QString> names;
        for (int i = 0; i < 30; ++i)
            names.push_back(word(6));
        QStringList texts;
        for (int i = 0; i < 3; ++i)
            texts << word(40);
        ASSERT_EQ(foundTogether(names, texts), foundAlone(names, texts)) << "round " << round;
    }
}
