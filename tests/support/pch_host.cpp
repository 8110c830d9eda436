// Builds the precompiled header that the test programs of one kind share.
int main() { return 0; }
