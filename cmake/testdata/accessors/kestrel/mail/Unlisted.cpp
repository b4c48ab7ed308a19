// Hands one fixed string to AskNote and does nothing else.
void Unlisted() {
    AskNote("an area not listed passes");
}
