// Returns the constant 1 and needs no header.
int inLib() { return 1; }
