// Returns the constant 2, without input or state.
int neverCompiled() { return 2; }
