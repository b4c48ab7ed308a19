/*
 * Keeps the one installed asker and passes each question on to it. Every function takes its own
 * shared pointer first, so an asker replaced by another thread during a question lives until the
 * answer is back. Without an asker the functions return at once with an empty answer.
 */
#include "kestrel/common/core/Ask.h"

#include "kestrel/common/core/Installed.h"

namespace kestrel {
namespace {

// Made at first use, which the language makes thread-safe, so it also works during the start-up of
// other static objects.
Installed<Asker>& InstalledAsker() {
    static Installed<Asker> service;
    return service;
}

}  // namespace

std::shared_ptr<Asker> SetAsker(std::shared_ptr<Asker> asker) {
    return InstalledAsker().Set(std::move(asker));
}

std::shared_ptr<Asker> CurrentAsker() {
    return InstalledAsker().Current();
}

// No asker counts as No, so a caller must put the action that needs consent behind true.
bool AskConfirm(std::string_view question) {
    auto asker = CurrentAsker();
    return asker && asker->Confirm(question);
}

void AskNote(std::string_view note) {
    if (auto asker = CurrentAsker()) asker->Note(note);
}

// The default answer is only passed on: without an asker the result is empty, not defaultAnswer.
std::string AskQuestion(std::string_view question, std::string_view defaultAnswer) {
    auto asker = CurrentAsker();
    return asker ? asker->Question(question, defaultAnswer) : std::string();
}

Selection AskSelect(std::string_view question, const std::vector<std::string>& answers,
                    std::string_view defaultAnswer, bool editable) {
    auto asker = CurrentAsker();
    return asker ? asker->Select(question, answers, defaultAnswer, editable) : Selection{};
}

std::string AskInputFile(std::string_view question, std::string_view filter) {
    auto asker = CurrentAsker();
    return asker ? asker->InputFile(question, filter) : std::string();
}

std::vector<std::string> AskInputFiles(std::string_view question, std::string_view filter) {
    auto asker = CurrentAsker();
    return asker ? asker->InputFiles(question, filter) : std::vector<std::string>();
}

std::string AskOutputFile(std::string_view question, std::string_view filter) {
    auto asker = CurrentAsker();
    return asker ? asker->OutputFile(question, filter) : std::string();
}

std::string AskDir(std::string_view question, std::string_view startDirName) {
    auto asker = CurrentAsker();
    return asker ? asker->Dir(question, startDirName) : std::string();
}

}  // namespace kestrel
