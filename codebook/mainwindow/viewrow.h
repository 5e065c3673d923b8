#pragma once
// One row of the view table as the main window reads it: a tree type of the
// open database.
#include <QList>
#include <QString>

namespace vty::mainwindow {

struct ViewRow {
    QString name;            // Name
    QString table;           // Table (suffix of tkey_<T>)
    QString type;            // Type: "1" a study tree
    QString nameEnglish;     // NameEnglish
    QString descName;        // DescName; empty: no description window
    QString descNameEnglish; // DescNameEnglish
    QString compAnalysis;    // CompAnalysis: "1" comparison mode

    bool isStudyTree() const { return type == QLatin1String("1"); }
    bool hasDescription() const { return !descName.isEmpty(); }
    // The name / description name in the UI language (0 German).
    QString caption(int uiLanguage) const { return uiLanguage == 0 ? name : nameEnglish; }
    QString descCaption(int uiLanguage) const { return uiLanguage == 0 ? descName : descNameEnglish; }
};

using ViewTableRows = QList<ViewRow>; // row n (1-based) at index n - 1

} // namespace vty::mainwindow
