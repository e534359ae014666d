// Entry point of the zorvane program.
int main() { return 0; }
