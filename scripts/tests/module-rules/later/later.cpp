// Gives its caller the constant 3 and changes nothing.
int later() { return 3; }
