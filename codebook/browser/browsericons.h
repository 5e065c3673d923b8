#pragma once
// The pictures of the browser windows' image lists, drawn by the program:
// a folder per tree type in its own colour, closed and open, with an "i" in
// front for entries that have a description, and the document icon of the
// list items. Images are addressed by their number in the tree's image list.
#include <QIcon>

namespace vty::browser {

// Image n (1..42) of the tree's image list; a null icon outside that range.
QIcon treeImage(int index);
// A node's icon: the image, with the selected image shown while selected.
QIcon nodeIcon(int image, int selectedImage);
// The window icon of a browser window of tree type t (the closed folder).
QIcon browserWindowIcon(int treeType);
// The window icon of a description window (tree type t, or 0 for the database).
QIcon descriptionWindowIcon(int treeType);

} // namespace vty::browser
