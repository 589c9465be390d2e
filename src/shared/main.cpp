// Replaced by the command-line entry.
int main() { return 0; }
