#pragma once
// Reads what the print command and the report request need of a window,
// through the window interfaces of the registry of open windows.
#include "printoffer.h"
#include "reportrequest.h"

class QWidget;

namespace vty::printing {

// The active child window as the print command sees it (nullptr: none).
PrintSource readPrintSource(QWidget* activeChild);

// The window the print command was given from, as the request reads it.
RequestSource readRequestSource(QWidget* source);

} // namespace vty::printing
