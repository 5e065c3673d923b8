#pragma once
// What the user is told when a read waited for another program's lock on a
// file as long as a read may: that program is writing the file. The
// analysis run says it among its messages, the program's error handling in
// a box of its own.
#include <QString>

#include <functional>

namespace vty::services {

// The text for `file` in the language of `lookUp`, the interface's text
// lookup (without one, in German).
inline QString fileBeingWrittenText(const std::function<QString(const QString&)>& lookUp, const QString& file)
{
    const QString kGerman = QStringLiteral("Ein anderes Programm schreibt gerade in die Datei %1. Bitte versuchen Sie es später noch einmal.");
    return (lookUp ? lookUp(kGerman) : kGerman).arg(file);
}

} // namespace vty::services
