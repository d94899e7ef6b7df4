// Entry point: hands the command line to the engine's application.
int main() { return 0; }
