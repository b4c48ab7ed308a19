#pragma once
// The questions asked from any thread: each whole question (sound, speech and window) is handed
// to the GUI thread, which runs it there while the caller waits for the answer. When the GUI
// thread can't take it (no window is open yet, or it would only be queued because the GUI thread
// is busy with an earlier hand-over) the caller gets the empty answer at once.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Ask.h"

namespace kestrel {

// Runs the action on the GUI thread (at once when called there) and waits for it. True when it
// ran and was waited for; false when it was refused or only queued. An action queued without
// waiting may still run later: it owns everything it touches.
using RunOnGuiThread = std::function<bool(std::function<void()> action)>;

class HandOverAsker : public Asker {
  public:
    HandOverAsker(std::shared_ptr<Asker> onGuiThread, RunOnGuiThread run);

    bool Confirm(std::string_view question) override;
    void Note(std::string_view note) override;
    std::string Question(std::string_view question, std::string_view defaultAnswer) override;
    Selection Select(std::string_view question, const std::vector<std::string>& answers,
                     std::string_view defaultAnswer, bool editable) override;
    std::string InputFile(std::string_view question, std::string_view filter) override;
    std::vector<std::string> InputFiles(std::string_view question,
                                        std::string_view filter) override;
    std::string OutputFile(std::string_view question, std::string_view filter) override;
    std::string Dir(std::string_view question, std::string_view startDirName) override;

  private:
    // The answer `ask` gives on the GUI thread, or `empty` when it was not run and waited for.
    template <class Answer, class Ask>
    Answer HandOver(Answer empty, Ask ask);

    std::shared_ptr<Asker> asker_;
    RunOnGuiThread run_;
};

}  // namespace kestrel
