#pragma once
// A small codebook for the layer's tests: two study trees, a category tree,
// variables, value labels, options, survey data in a second file linked in,
// and the stored queries q, stat, stat2 and qry_TopicVariable.

#include "dao.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace fixture {

// A fresh folder for one test.
QString folder(const QString& name);

// Creates a survey data file holding table <name> with cases 1..n.
void writeDataFile(const QString& path, const QStringList& tables, int cases);

// Creates the codebook file (and its data file beside it) and opens it.
std::shared_ptr<vty::dao::Database> codebook(const QString& folderName);

// Every row of a recordset, cell by cell as text ("NULL" for Null).
std::vector<QStringList> rowsOf(vty::dao::Recordset& rs);
QString cellText(const QVariant& v);

// The Jet error a call raises (its number, description and source); the
// number 0 when it succeeds.
vty::dao::ErrorInfo failureOf(const std::function<void()>& call);
// The Jet error number a call raises; 0 when it succeeds.
int errorOf(const std::function<void()>& call);

} // namespace fixture
