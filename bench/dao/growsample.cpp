// Writes the generated sample grown as the check-at-open bench grows it, so
// that a program (vty-analyse) can be measured opening the same codebook:
//   bench_growsample OUT TREES [short|own|long|readsaquery] [none|unread|read|eachtree]
// OUT/Sample.trvx: 4 studies of 70 variables, 100 cases each (their survey
// data beside it), with TREES category trees more and the link asked for.
#include "benchcodebooks.h"
#include "samplegenerator.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>

using namespace vty;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QStringList queries = {QStringLiteral("short"), QStringLiteral("own"), QStringLiteral("long"), QStringLiteral("readsaquery")};
    const QStringList links = {QStringLiteral("none"), QStringLiteral("unread"), QStringLiteral("read"), QStringLiteral("eachtree")};
    bool whole = false;
    const int trees = args.value(2).toInt(&whole);
    const qsizetype query = queries.indexOf(args.value(3, QStringLiteral("short")));
    const qsizetype link = links.indexOf(args.value(4, QStringLiteral("none")));
    if (args.size() < 3 || !whole || trees < 0 || query < 0 || link < 0) {
        std::fprintf(stderr, "usage: bench_growsample OUT TREES [%s] [%s]\n", qPrintable(queries.join(QLatin1Char('|'))),
                     qPrintable(links.join(QLatin1Char('|'))));
        return 2;
    }
    samplegen::SampleOptions options;
    options.outDir = args.at(1);
    options.variables = 70;
    options.cases = 100;
    options.dataFolderName.clear(); // beside the codebook, where the analysis finds them
    const samplegen::SampleFiles files = samplegen::generateSample(options);
    bench::addCategoryTrees(files.codebook, trees, static_cast<bench::TreeQuery>(query));
    bench::addLink(files.codebook, static_cast<bench::TreeLink>(link), trees);
    std::printf("%s\n", qPrintable(files.codebook));
    return 0;
}
