// Every seed input and every input that once crashed a fuzz target, replayed
// through the target's own entry point: a fixed finding stays fixed.
#include "fuzztargets.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

QStringList inputsOf(const QString& folder)
{
    QStringList paths;
    const QDir dir(QStringLiteral(VTY_FUZZ_DIR) + QLatin1Char('/') + folder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

TEST(FuzzReplay, EveryCorpusAndPastCrashRunsThroughItsTarget)
{
    for (const vty::fuzz::Target& target : vty::fuzz::kTargets) {
        const QString name = QString::fromLatin1(target.name);
        const QStringList corpus = inputsOf(QStringLiteral("corpus/") + name);
        EXPECT_FALSE(corpus.isEmpty()) << "no corpus for " << target.name;
        for (const QString& path : corpus + inputsOf(QStringLiteral("crashes/") + name)) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            SCOPED_TRACE(path.toStdString());
            EXPECT_EQ(target.entry(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())), 0);
        }
    }
}

TEST(FuzzReplay, PastCrashesAreKept)
{
    // The inputs of the findings mended so far must stay in the repository.
    for (const char* target : {"jetsql", "hive", "inifile"})
        EXPECT_FALSE(inputsOf(QStringLiteral("crashes/") + QLatin1String(target)).isEmpty()) << target;
}
