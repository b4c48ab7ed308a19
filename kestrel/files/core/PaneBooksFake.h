#pragma once
// The books as the panes' tests see them: current or not as a test says, every request recorded,
// the label question answered with the label a test gives.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/files/core/PaneBooks.h"

namespace kestrel {

class RecordingBooks final : public PaneBooks {
  public:
    bool HasBooks() const override { return current; }
    void NewPeriod() override { ++periods; }
    void CreateBooks(data::Dir* dir) override { created.push_back(dir); }
    void AskLabel(std::string_view question, std::string& label) override {
        labelQuestions.emplace_back(question);
        if (labelAnswer) label = *labelAnswer;
    }
    void CleanupComments() override { ++cleanups; }

    bool current = false;                    // whether there are current books
    int periods = 0;                         // the new-period dialogs asked for
    std::vector<data::Dir*> created;         // the folders given to the new-books wizard
    std::optional<std::string> labelAnswer;  // the label chosen; none: cancelled
    std::vector<std::string> labelQuestions;
    int cleanups = 0;
};

}  // namespace kestrel
