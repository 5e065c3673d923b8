#pragma once
// The form names by which windows find each other. The Qt object name of a
// window is its form name; names are compared exactly.
#include <QString>

namespace vty::windows {

inline const QString kFrmMain = QStringLiteral("frmMain");
inline const QString kFrmExplorer = QStringLiteral("frmExplorer");
inline const QString kFrmAuswertung = QStringLiteral("frmAuswertung");
inline const QString kFrmDocument = QStringLiteral("frmDocument");
inline const QString kFrmFind = QStringLiteral("frmFind");
inline const QString kFrmFragebogen = QStringLiteral("frmFragebogen");
inline const QString kFrmDatensatz = QStringLiteral("frmDatensatz");
inline const QString kFrmOptions = QStringLiteral("frmOptions");
inline const QString kFrmGraphicOptions = QStringLiteral("frmGraphicOptions");
inline const QString kFrmPrint = QStringLiteral("frmPrint");
inline const QString kFrmEdit = QStringLiteral("frmEdit");

} // namespace vty::windows
