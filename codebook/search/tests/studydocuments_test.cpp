// The rows of the questionnaire and data-set windows, and where their files
// are: only ordinary files inside the folder the options name.
#include "searchfixture.h"

#include "studydocuments.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace vty::search;

namespace {

std::optional<QString> n() { return std::nullopt; }

QStringList texts(const std::vector<StudyDocumentRow>& rows)
{
    QStringList t;
    for (const auto& row : rows)
        t << row.text + " | " + row.fileName;
    return t;
}

} // namespace

TEST(StudyDocumentRows, QuestionnairesPerPartDataSetsPerStudy)
{
    const std::vector<StudyRecord> studies = {
        {"S1", "Titel", "Title"}, {"S2", "Zwei", n()}, {"S3", n(), "Three"}, {"S4", "Vier", "Four"}};
    const std::vector<PartRecord> parts = {
        {"S1", "S1-1", "West"}, {"s1", "S1-2", ""}, {"S3", "S3-1", "Teil"}, {"S4", n(), "Alles"}, {"S4", "S4-2", "Rest"}};
    EXPECT_EQ(texts(studyDocumentRows(StudyDocument::Questionnaire, studies, parts, true)),
              QStringList({"S1: Titel - West | S1-1.pdf", "S1: Titel -  | S1-2.pdf", // an empty part name ends in " - "
                           "S2: Zwei | S2.pdf",                                     // no parts: the study
                           "S3:  - Teil | S3-1.pdf",                                // parts even without a title
                           "S4: Vier | S4.pdf"}));                                  // first part without a number
    EXPECT_EQ(texts(studyDocumentRows(StudyDocument::DataSet, studies, parts, false)),
              QStringList({"S1: Titel | S1.sav", "S2: Zwei | S2.sav", "S4: Vier | S4.sav"}));
    // English titles: a study without one is left out.
    EXPECT_EQ(texts(studyDocumentRows(StudyDocument::DataSet, studies, parts, true)),
              QStringList({"S1: Title | S1.sav", "S3: Three | S3.sav", "S4: Four | S4.sav"}));
}

TEST(StudyDocumentRows, ReadFromTheStudyTreesOfACodebook)
{
    auto db = fixture::makeCodebook(fixture::testName());
    const auto parts = vty::codebookdb::readParts(*db);
    ASSERT_EQ(parts.size(), 5u);
    // Group rows (dt_IsGroup not 0, or Null) never appear.
    const auto studies = vty::codebookdb::readStudies(*db, {"Study"});
    ASSERT_EQ(studies.size(), 3u);
    EXPECT_EQ(texts(studyDocumentRows(StudyDocument::Questionnaire, studies, parts, false)),
              QStringList({"S1: Welle Eins | S1.pdf", "S2: Welle Zwei - West | S2-1.pdf", "S2: Welle Zwei - Ost | S2-2.pdf",
                           "S2: Welle Zwei -  | S2-3.pdf", "S4: Welle Vier | S4.pdf"}));
    EXPECT_EQ(texts(studyDocumentRows(StudyDocument::DataSet, vty::codebookdb::readStudies(*db, {"Archive"}), parts, false)),
              QStringList({"S3: Archivwelle | S3.sav", "s1: Welle Eins im Archiv | s1.sav"}));

    // A codebook without a parts table has no parts (no error).
    auto plain = fixture::makeCodebook(fixture::testName() + "-plain", false);
    EXPECT_TRUE(vty::codebookdb::readParts(*plain).empty());
    EXPECT_THROW(vty::codebookdb::readStudies(*db, {"x; DROP TABLE tkey_Study"}), std::exception);
}

class DocumentLocationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = vty::test::scratchDir(fixture::testName());
        folder = root + "/pdf";
        vty::test::writeFile(folder + "/S1.pdf", "%PDF");
        vty::test::writeFile(folder + "/s2-1.PDF", "%PDF");
        vty::test::writeFile(folder + "/.pdf", "%PDF");
        vty::test::writeFile(root + "/secret.pdf", "%PDF");
        QDir(folder).mkdir("S3.pdf"); // a folder of that name
        QFile::link(root + "/secret.pdf", folder + "/link.pdf");
    }
    QString root;
    QString folder;
};

TEST_F(DocumentLocationTest, OnlyOrdinaryFilesInsideTheFolder)
{
    using Status = DocumentLocation::Status;
    const struct {
        QString folder;
        QString name;
        Status status;
    } cases[] = {
        {folder, "S1.pdf", Status::Found},
        {folder + "/", "S1.pdf", Status::Found},
        {folder, "S2-1.pdf", Status::Found},           // letter case forgiven
        {folder, "S9.pdf", Status::Missing},
        {folder, "S3.pdf", Status::Missing},           // a folder is no document
        {folder, ".pdf", Status::Missing},             // a hidden name
        {folder, "../secret.pdf", Status::Missing},    // no way out of the folder
        {folder, "link.pdf", Status::Missing},         // nor through a link
        {folder, root + "/secret.pdf", Status::Missing},
        {"", "S1.pdf", Status::BadFolder},             // no folder set
        {root + "/nowhere", "S1.pdf", Status::BadFolder},
        {folder + "/S1.pdf", "S1.pdf", Status::BadFolder},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locateDocument(c.folder, c.name).status, c.status) << c.folder.toStdString() << " " << c.name.toStdString();
    const DocumentLocation found = locateDocument(folder, "s1.PDF");
    EXPECT_EQ(found.file, QFileInfo(folder + "/S1.pdf").canonicalFilePath());
    EXPECT_EQ(locateDocument(folder, "S9.pdf").shownPath, folder + "/S9.pdf");
    // A folder stored with backslashes names the same folder.
    QString windowsStyle = folder;
    windowsStyle.replace('/', '\\');
    EXPECT_EQ(locateDocument(windowsStyle, "S1.pdf").status, Status::Found);
}
