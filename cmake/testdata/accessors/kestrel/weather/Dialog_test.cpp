// Makes a single AskNote call with a fixed string.
void Test() {
    AskNote("a test passes");
}
