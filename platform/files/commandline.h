#pragma once
// The command line of the developer tools as the system gives it. A file
// name is a string of bytes; Qt holds file names as text and turns them into
// bytes as UTF-8, so a name whose bytes are not UTF-8 (a file written under
// a Latin-1 locale, say "\xe4.trvx") cannot be opened through its decoded
// text: the bytes that are no UTF-8 become U+FFFD, which names another file.
#include <QString>
#include <QStringList>

namespace vty::files {

// The arguments after the program's name, each decoded as the system's file
// names are (QFile::decodeName). An argument whose bytes that text cannot
// give back, and that names an existing file or follows one of
// `outputOptions` (its value a file to be written, e.g. "--out"), becomes a
// name Qt can open for the same file: a link to it in a folder of the run
// (in the temporary folder, removed at exit), where links to everything
// beside the file stand under their own names too, so that files looked for
// beside it are found. A file written through the link is written under the
// name given. Every other argument is its decoded text.
//
// The run holds its folder of links locked while it lasts. A run that makes
// links removes the folders of this user's runs that were killed before they
// could remove theirs: only folders of exactly the form a run makes
// ("vty-links-" and mkdtemp's six characters, the user's own, mode 0700),
// and in them only the numbered folders a run makes and the links in those.
QStringList commandLineArguments(int argc, char** argv, const QStringList& outputOptions = {});

// A text the program writes out (a message naming files), as bytes (UTF-8),
// with every path through a link of the run written as the user gave it: a
// file named on the command line by the bytes given there (a relative name
// stays relative), a file beside it by the bytes of its folder and name. An
// argument that Qt's text cannot hold and that got no link (a file that is
// not there) is written as its bytes too, wherever its decoded text stands,
// as given or made absolute.
QByteArray withGivenNames(const QString& text);

} // namespace vty::files
