#pragma once
// The list arithmetic of the recent-files component, apart from registry and
// menus.
#include <QString>
#include <QStringList>

#include "ricordo_export.h"

namespace vty::recentfiles {

// The list after newFile was opened: newFile first, then the stored entries
// in their order without empty ones, without earlier copies of newFile and
// without repeats (paths compared in upper case), cut to capacity entries.
// stored holds one entry per position; an empty text is no entry.
RICORDO_EXPORT QStringList mergedRecentFiles(const QString& newFile, const QStringList& stored, int capacity);

// The caption of the menu item at position (1-based): "&", position, a blank, path.
RICORDO_EXPORT QString recentFileCaption(int position, const QString& path);

// The path a menu item's caption names, exactly as it was listed (blanks at
// its ends kept); empty when the caption is no caption of that position.
RICORDO_EXPORT QString recentFilePath(int position, const QString& caption);

} // namespace vty::recentfiles
