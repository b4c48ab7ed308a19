void Show(Context& context, Assist& speech) {
    AskNote("refused");
    context.asker.Note("passes");
    speech.SpeakAssist("passes");
    // AskNote("a comment passes")
    kestrel::SoundAssist("refused");
    KestrelSettings& settings = kestrelSettings();
    context->speech.Speak("passes");
}
void Speech::SpeakAssist(std::string_view text) {}
