#pragma once
// A generated codebook of one study (20 cases) for the report benchmarks,
// its file kept for the whole process, and the paper printer the reports are
// laid out for made the current one. `prepare` changes the codebook before
// the benchmarks read it (stored tables, say).
#include <QString>
#include <QTemporaryDir>
#include <functional>

#include "dao.h"
#include "document/printerbackend.h"
#include "samplegenerator.h"

namespace vty::bench {

struct ReportCodebook {
    QTemporaryDir dir;
    QString file;
    QString study;
    printctl::PaperPrinter paper;

    explicit ReportCodebook(int variables, const std::function<void(dao::Database&)>& prepare = {})
    {
        samplegen::SampleOptions options;
        options.outDir = dir.path();
        options.studies = 1;
        options.variables = variables;
        options.cases = 20;
        file = samplegen::generateSample(options).codebook;
        auto db = dao::DBEngine::instance().openDatabase(file);
        if (prepare)
            prepare(*db);
        auto first = db->openRecordset(QStringLiteral("SELECT fi_StudyNo FROM tkey_Variable"), dao::dbOpenSnapshot);
        study = first->value(0).toString();
        first->close();
        db->close();
        printctl::setCurrentPrinter(&paper);
    }
};

} // namespace vty::bench
