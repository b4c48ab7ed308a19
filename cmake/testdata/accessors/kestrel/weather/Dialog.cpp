// Sends fixed strings through note and speech calls in turn; Voice overrides SpeechBusy to report
// false whatever it was asked to speak.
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
class Voice : public Assist {
    void SpeakAssist(std::string_view text) override;
    bool SpeechBusy() const override { return false; }
};
