/*
 * Checks the merge and caption functions on their own, then the component against the registry and
 * real QActions. The fixture removes the registry files, builds four actions and directs message
 * boxes to a scripted service before a test body runs. Component tests call a method and compare
 * the stored values, the captions or the recorded boxes. The helpers read and write the registry
 * directly, so the component's storage format is checked from outside.
 */
#include <QAction>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>
#include <memory>

#include "crcfiles.h"
#include "recentlist.h"
#include "registry.h"
#include "scriptedmessageservice.h"

using namespace vty;
using recentfiles::CRCFiles;

namespace {

const QString kKey = QStringLiteral("Software\\Morvane\\Vantry\\3.6\\");
const QString kA = QStringLiteral("/data/A.mdb");
const QString kB = QStringLiteral("/data/B.mdb");
const QString kC = QStringLiteral("/data/C.trvx");
const QString kD = QStringLiteral("/data/D.mdb");
const QString kE = QStringLiteral("/data/E.mdb");

// Spells the value name out instead of asking the component, so a change of the naming scheme
// makes the tests fail.
QString mru(int n)
{
    return QStringLiteral("mnuFileMRU(%1)").arg(n);
}

class RecentFiles : public testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_USER"));
        QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_MACHINE"));
        for (int i = 0; i < 4; ++i) {
            // The caption marks an action the component has not touched yet; one test relies on
            // finding it unchanged.
            QAction* action = m_menu.addAction(QStringLiteral("placeholder"));
            action->setObjectName(QStringLiteral("mnuFileMRU"));
            m_items.append(action);
        }
    }

    // Stores position n as the component does (REG_SZ with one NUL); an
    // empty text stores an empty value.
    void storeList(const QStringList& entries)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(registry::createKey(registry::HKEY_CURRENT_USER, kKey), registry::rc::Success);
        for (int n = 1; n <= entries.size(); ++n) {
            const QString& entry = entries.at(n - 1);
            ASSERT_EQ(registry::setValue(registry::HKEY_CURRENT_USER, kKey, mru(n),
                                         registry::Value::string(entry.isEmpty() ? entry : entry + QChar(0))),
                      registry::rc::Success);
        }
    }

    // The stored list, positions 1..4, an empty text for no entry.
    QStringList storedList() const
    {
        QStringList list;
        for (int n = 1; n <= 4; ++n) {
            registry::Value value;
            // Takes the text up to the first NUL. A missing value and an empty one look the same
            // in the result.
            if (registry::queryValue(registry::HKEY_CURRENT_USER, kKey, mru(n), &value) == registry::rc::Success)
                list.append(value.text.section(QChar(0), 0, 0));
            else
                list.append(QString());
        }
        return list;
    }

    // The number of items handed over is the capacity of the list, counted from the first action.
    std::unique_ptr<CRCFiles> component(int items = 4)
    {
        // The caller owns the component. In a call such as component()->GetRecentFiles() it is
        // destroyed at the end of the statement, so what is checked afterwards must be in the
        // registry or the actions.
        auto files = std::make_unique<CRCFiles>();
        files->setRootKey(CRCFiles::mrrkHKeyCurrentUser);
        files->setRegistryPath(kKey);
        files->setMenuCollection(m_items.mid(0, items));
        return files;
    }

    QStringList captions() const
    {
        QStringList list;
        // A hidden item gives "-" whatever its text is, so a test that cares about the text of
        // hidden items has to look at it separately.
        for (QObject* item : m_items)
            list.append(qobject_cast<QAction*>(item)->isVisible() ? qobject_cast<QAction*>(item)->text() : QStringLiteral("-"));
        return list;
    }

    QMenu m_menu;
    QObjectList m_items;
    // Must be declared before m_inForce, which refers to it: members are built in this order and
    // destroyed in reverse.
    ui::ScriptedMessageService m_boxes;
    ui::ScopedMessageService m_inForce{m_boxes};
};

} // namespace

TEST(RecentList, Merge)
{
    struct Case {
        const char* name;
        QStringList stored;
        QString newFile;
        int capacity;
        QStringList expected;
    };
    // In the case with stored repeats, the second D differs only in letter case and is skipped, so
    // E, A, D and B just fill the capacity of 4.
    const Case cases[] = {
        {"add to empty", {}, kA, 4, {kA}},
        {"add pushes down and drops the last", {kA, kB, kC, kD}, kE, 4, {kE, kA, kB, kC}},
        {"second moves to the front", {kA, kB, kC, kD}, kB, 4, {kB, kA, kC, kD}},
        {"other letter case replaces", {kA, kB, kC, kD}, kC.toLower(), 4, {kC.toLower(), kA, kB, kD}},
        {"gaps close", {kA, QString(), QString(), kD}, kE, 4, {kE, kA, kD}},
        {"stored repeats appear once", {kA, kD, kB, kD.toUpper()}, kE, 4, {kE, kA, kD, kB}},
        {"capacity two", {kA, kB, kC, kD}, kE, 2, {kE, kA}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(recentfiles::mergedRecentFiles(c.newFile, c.stored, c.capacity), c.expected) << c.name;
}

// A caption gives back exactly the path it lists, blanks at its ends and
// ampersands kept; a caption of another position names none.
TEST(RecentList, ACaptionNamesExactlyThePathListed)
{
    // The last path is a single blank: its caption at position 1 is "&1" followed by two blanks,
    // and just the first of them belongs to the prefix.
    for (const QString& path : {kA, QStringLiteral("/data/A.mdb "), QStringLiteral(" /data/A.mdb"), QStringLiteral("/data/A B &C.trvx\t"),
                                QStringLiteral(" ")})
        for (const int position : {1, 4, 12}) {
            EXPECT_EQ(recentfiles::recentFilePath(position, recentfiles::recentFileCaption(position, path)), path)
                << position << " [" << path.toStdString() << "]";
            // Asked for the next position, the function looks for "&2 " in a caption starting "&1
            // " and returns an empty text.
            EXPECT_EQ(recentfiles::recentFilePath(position + 1, recentfiles::recentFileCaption(position, path)), QString()) << position;
        }
}

TEST_F(RecentFiles, EmptyKeyHidesEveryItem)
{
    component()->GetRecentFiles();
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
    // The captions above show only that the items are hidden; this checks that their old text was
    // cleared as well.
    for (QObject* item : m_items)
        EXPECT_TRUE(qobject_cast<QAction*>(item)->text().isEmpty());
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(RecentFiles, StoredListAfterAnOpen)
{
    struct Case {
        const char* name;
        QStringList before;
        QString opened;
        QStringList after;
    };
    const QString none;
    const Case cases[] = {
        {"new file first, last dropped", {kA, kB, kC, kD}, kE, {kE, kA, kB, kC}},
        {"other letter case", {kA, kB, kC, kD}, kC.toUpper(), {kC.toUpper(), kA, kB, kD}},
        {"short list", {kA, kB}, kB, {kB, kA, none, none}},
        {"a gap never leaves a file twice", {kA, none, none, kD}, kE, {kE, kA, kD, none}},
        {"already first", {kA, kB, kC}, kA, {kA, kB, kC, none}},
    };
    // SetUp runs once for the whole test, so each case removes the values left by the one before.
    for (const Case& c : cases) {
        QFile::remove(qEnvironmentVariable("VANTRY_REGISTRY_USER"));
        storeList(c.before);
        // In the gap case, {A, none, none, D} with E opened becomes {E, A, D}. Position 4 still
        // holds D at that point and has to be deleted, or D would be listed twice.
        component()->SetRecentFiles(c.opened);
        EXPECT_EQ(storedList(), c.after) << c.name;
    }
    EXPECT_TRUE(m_boxes.boxes().isEmpty());
}

TEST_F(RecentFiles, MenuShowsTheListWithAcceleratorNumbers)
{
    storeList({kA, kB});
    // C goes in front and moves A and B down one place, which leaves the fourth item without a
    // file and hidden.
    component()->SetRecentFiles(kC);
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("&1 ") + kC, QStringLiteral("&2 ") + kA,
                                       QStringLiteral("&3 ") + kB, QStringLiteral("-")}));
}

TEST_F(RecentFiles, ValuesAreTextWithOneTerminatingNul)
{
    component()->SetRecentFiles(kA);
    registry::Value value;
    ASSERT_EQ(registry::queryValue(registry::HKEY_CURRENT_USER, kKey, QStringLiteral("mnuFileMRU(1)"), &value), registry::rc::Success);
    // Compares the whole value, so the type and the single NUL at the end count as well as the
    // path.
    EXPECT_EQ(value, registry::Value::string(kA + QChar(0)));
    QStringList names;
    // Positions 2 to 4 have no file, and their names must be absent rather than present with an
    // empty text.
    ASSERT_EQ(registry::enumValueNames(registry::HKEY_CURRENT_USER, kKey, &names), registry::rc::Success);
    EXPECT_EQ(names, QStringList{QStringLiteral("mnuFileMRU(1)")});
}

TEST_F(RecentFiles, OtherKindsCountAsNoEntry)
{
    storeList({kA, kB, kC});
    // Position 2 becomes a number and position 3 an expandable string. The latter still holds a
    // readable path, but the component accepts only the plain string type.
    ASSERT_EQ(registry::setValue(registry::HKEY_CURRENT_USER, kKey, mru(2), registry::Value::dword(7)), registry::rc::Success);
    ASSERT_EQ(registry::setValue(registry::HKEY_CURRENT_USER, kKey, mru(3),
                                 registry::Value::ofType(registry::ValueType::ExpandString, kC)), registry::rc::Success);
    component()->GetRecentFiles();
    EXPECT_EQ(captions(), (QStringList{QStringLiteral("&1 ") + kA, QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-")}));
}

TEST_F(RecentFiles, TwoItemsLeaveHigherPositionsAlone)
{
    storeList({kA, kB, kC, kD});
    // With two items the capacity is 2: E and A are kept and B drops out. Positions 3 and 4 are
    // neither read nor written, so C and D stay.
    component(2)->SetRecentFiles(kE);
    EXPECT_EQ(storedList(), (QStringList{kE, kA, kC, kD}));
}

TEST_F(RecentFiles, DefaultLocationIsTheMachineKeyOfTheComponent)
{
    // Neither root key nor path is set, so the defaults decide where the list is stored.
    CRCFiles files;
    EXPECT_EQ(files.RegistryPath(), QStringLiteral("SOFTWARE\\Ricordo"));
    files.setMenuCollection(m_items);
    files.SetRecentFiles(kA);
    registry::Value value;
    // The key is looked up in lower case and must still be found.
    EXPECT_EQ(registry::queryValue(registry::HKEY_LOCAL_MACHINE, QStringLiteral("software\\ricordo"), mru(1), &value), registry::rc::Success);
    // Nothing may have been created under the user's root key.
    EXPECT_EQ(registry::openKey(registry::HKEY_CURRENT_USER, QStringLiteral("SOFTWARE\\Ricordo")), registry::rc::FileNotFound);
}

TEST_F(RecentFiles, FailuresAreShownTitledWithTheMethod)
{
    // No menu collection is set, so both calls fail.
    CRCFiles files;
    files.GetRecentFiles();
    files.SetRecentFiles(kA);
    // There is one box for each call: SetRecentFiles stops at its own check and never reaches the
    // GetRecentFiles call at its end, which would add a third.
    ASSERT_EQ(m_boxes.boxes().size(), 2);
    EXPECT_EQ(m_boxes.boxes().at(0).title, QStringLiteral("GetRecentFiles"));
    EXPECT_EQ(m_boxes.boxes().at(0).text, QStringLiteral("Error: 91. Object variable or With block variable not set"));
    EXPECT_EQ(m_boxes.boxes().at(0).icon, ui::Icon::None);
    EXPECT_EQ(m_boxes.boxes().at(0).buttons, ui::Buttons::OK);
    EXPECT_EQ(m_boxes.boxes().at(1).title, QStringLiteral("SetRecentFiles"));
    // The check comes before any write, so the failed call has not even created the key.
    EXPECT_EQ(registry::openKey(registry::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Ricordo")), registry::rc::FileNotFound);
}

TEST_F(RecentFiles, ItemWithoutCaptionStopsTheMethodThere)
{
    storeList({kA, kB, kC});
    // A plain QObject has an objectName, so its value can be read, but it has no "text" property,
    // so showing the value fails.
    QObject plain;
    plain.setObjectName(QStringLiteral("mnuFileMRU"));
    auto files = component();
    // Replaces the collection set by component(), with the unsuitable item in the middle.
    files->setMenuCollection({m_items.at(0), &plain, m_items.at(2)});
    files->GetRecentFiles();
    ASSERT_EQ(m_boxes.boxes().size(), 1);
    EXPECT_EQ(m_boxes.boxes().first().text, QStringLiteral("Error: 438. Object doesn't support this property or method"));
    // The first item was filled before the error and keeps its caption; the third was not reached
    // and still has its initial one.
    EXPECT_EQ(qobject_cast<QAction*>(m_items.at(0))->text(), QStringLiteral("&1 ") + kA);
    EXPECT_EQ(qobject_cast<QAction*>(m_items.at(2))->text(), QStringLiteral("placeholder"));
}
