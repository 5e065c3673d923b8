#pragma once
// What makes a database a codebook, for every road a file opens by (a
// codebook of this system, a Jet codebook before it is taken over). Plain
// code: the tools without windows use it too.
#include <QString>
#include <QStringList>

namespace vty::services {

// A codebook holds an options table (tsys_Options) or a study table
// (tkey_Study); any other database (an Access sample, a survey data file) is
// refused when it is opened as a codebook, before anything is written.
bool isCodebookTableList(const QStringList& tables);
// The message for such a file, naming it.
QString notACodebookText(const QString& fileName);

} // namespace vty::services
