// The shared library that carries the print-and-preview control.
namespace vty::printctl { int libraryRevision() { return 13; } }
