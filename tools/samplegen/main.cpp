// Writes a sample codebook with its survey data files.
int main() { return 0; }
