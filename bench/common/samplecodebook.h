#pragma once
// A generated sample codebook (100 cases a study) opened once per benchmark
// process and made the browser windows' environment, with scripted message
// boxes so that no benchmark waits for a click.
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "browserenvironment.h"
#include "dao.h"
#include "samplegenerator.h"
#include "scriptedmessageservice.h"

namespace vty::bench {

struct SampleCodebook {
    QTemporaryDir dir;
    std::shared_ptr<dao::Database> db;
    tree::SimpleBrowserEnvironment env;
    ui::ScriptedMessageService boxes;
};

// The first call generates and opens a codebook of `variables` content
// variables per study; later calls return the same one.
inline SampleCodebook& sharedSampleCodebook(int variables)
{
    static SampleCodebook* book = [variables] {
        auto* b = new SampleCodebook;
        samplegen::SampleOptions options;
        options.outDir = b->dir.path();
        options.variables = variables;
        options.cases = 100;
        const auto files = samplegen::generateSample(options);
        b->db = dao::DBEngine::instance().openDatabase(files.codebook);
        b->env.db = b->db;
        b->env.views = tree::readViewTable(*b->db, &b->env.opts);
        b->env.opts.fixedFont = QStringLiteral("Courier New");
        b->env.opts.propFont = QStringLiteral("Arial");
        tree::setBrowserEnvironment(&b->env);
        ui::setMessageService(&b->boxes);
        return b;
    }();
    return *book;
}

} // namespace vty::bench
