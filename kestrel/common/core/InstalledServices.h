/*
 * Two adapters that hold no service and no state: each method passes its arguments to a free
 * function and returns what that gives. An object made early therefore follows a service installed
 * later, and code written against the Asker or Assist interface needn't know the free functions.
 */
#pragma once
// The asker and the speech installed at the moment of each call (SetAsker, SetAssist), as the
// program context hands them to the areas while start-up and tests still install theirs.

#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"

namespace kestrel {

class InstalledAsker final : public Asker {
  public:
    // The free functions have names of their own here (AskConfirm for Confirm), so they can be
    // called without a qualifier, unlike those in InstalledAssist.
    bool Confirm(std::string_view question) override { return AskConfirm(question); }
    void Note(std::string_view note) override { AskNote(note); }
    std::string Question(std::string_view question, std::string_view defaultAnswer) override {
        return AskQuestion(question, defaultAnswer);
    }
    Selection Select(std::string_view question, const std::vector<std::string>& answers,
                     std::string_view defaultAnswer, bool editable) override {
        return AskSelect(question, answers, defaultAnswer, editable);
    }
    std::string InputFile(std::string_view question, std::string_view filter) override {
        return AskInputFile(question, filter);
    }
    std::vector<std::string> InputFiles(std::string_view question,
                                        std::string_view filter) override {
        return AskInputFiles(question, filter);
    }
    std::string OutputFile(std::string_view question, std::string_view filter) override {
        return AskOutputFile(question, filter);
    }
    std::string Dir(std::string_view question, std::string_view startDirName) override {
        return AskDir(question, startDirName);
    }
};

class InstalledAssist final : public Assist {
  public:
    // The `kestrel::` is needed: inside the class the bare name finds the member first, which
    // would call itself without end.
    void SpeakAssist(std::string_view text) override { kestrel::SpeakAssist(text); }
    void Speak(std::string_view text) override { kestrel::Speak(text); }
    void SoundAssist(std::string_view soundID) override { kestrel::SoundAssist(soundID); }
    bool SpeechBusy() const override { return kestrel::SpeechBusy(); }
};

}  // namespace kestrel
