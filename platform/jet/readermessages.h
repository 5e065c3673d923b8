#pragma once
// The helper's report (reader/main.cpp lists its lines) as the program reads
// it: bytes as they arrive, cut into lines, each line taken into the report,
// the table list, progress or the failure.
#include "jeterror.h"
#include "conversionreport.h"
#include "progresssink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vty::jet {

class ReaderMessages {
public:
    // Takes the next bytes the helper wrote; a line without its end waits for
    // the rest. Progress goes on to the sink, which is asked after every
    // report whether to stop: then the answer is false and nothing after
    // that report is taken, however much the helper wrote at once.
    bool take(const QByteArray& bytes, ProgressSink& sink);

    ConversionReport report;
    QStringList tables;
    bool finished = false;
    bool failed = false;
    JetErrorKind errorKind = JetErrorKind::Corrupt;
    QString errorText;

private:
    // True when the line was a progress report.
    bool parse(const QByteArray& line, ProgressSink& sink);

    QByteArray m_pending;
};

} // namespace vty::jet
