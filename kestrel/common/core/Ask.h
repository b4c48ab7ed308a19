#pragma once
// The program's questions to the user: confirmations, notes, typed answers, choices from a list
// and file choosers. Every feature asks through these functions, from any thread; the windowed
// program installs the dialogs behind them at start-up, tests install a scripted asker. With no
// asker installed (no window open yet) each returns its empty answer at once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Installed.h"

namespace kestrel {

// The answer of AskSelect: the text typed or chosen, and its row in the list (-1 when the text is
// in no row, or when the question was cancelled).
struct Selection {
    std::string answer;
    int index = -1;
    bool operator==(const Selection&) const = default;
};

// What answers the questions. Implementations may be called from any thread.
class Asker {
  public:
    virtual ~Asker() = default;
    // True when the user answered Yes.
    virtual bool Confirm(std::string_view question) = 0;
    // A note that begins with '!' is a warning, otherwise information.
    virtual void Note(std::string_view note) = 0;
    // A question that begins with '*' asks for a password. Cancelled: defaultAnswer.
    virtual std::string Question(std::string_view question, std::string_view defaultAnswer) = 0;
    virtual Selection Select(std::string_view question, const std::vector<std::string>& answers,
                             std::string_view defaultAnswer, bool editable) = 0;
    virtual std::string InputFile(std::string_view question, std::string_view filter) = 0;
    virtual std::vector<std::string> InputFiles(std::string_view question,
                                                std::string_view filter) = 0;
    virtual std::string OutputFile(std::string_view question, std::string_view filter) = 0;
    virtual std::string Dir(std::string_view question, std::string_view startDirName) = 0;
};

// Installs the program's asker (null removes it) and returns the one it replaces.
std::shared_ptr<Asker> SetAsker(std::shared_ptr<Asker> asker);
std::shared_ptr<Asker> CurrentAsker();

bool AskConfirm(std::string_view question);
void AskNote(std::string_view note);
std::string AskQuestion(std::string_view question, std::string_view defaultAnswer);
Selection AskSelect(std::string_view question, const std::vector<std::string>& answers,
                    std::string_view defaultAnswer, bool editable);
std::string AskInputFile(std::string_view question, std::string_view filter);
std::vector<std::string> AskInputFiles(std::string_view question, std::string_view filter);
std::string AskOutputFile(std::string_view question, std::string_view filter);
std::string AskDir(std::string_view question, std::string_view startDirName);

using ScopedAsker = ScopedService<Asker, SetAsker>;

}  // namespace kestrel
