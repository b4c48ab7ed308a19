#include "kestrel/common/core/Ask.h"

#include <mutex>

namespace kestrel {
namespace {

std::mutex askerLock;
std::shared_ptr<Asker>& InstalledAsker() {
    static std::shared_ptr<Asker> asker;
    return asker;
}

}  // namespace

std::shared_ptr<Asker> SetAsker(std::shared_ptr<Asker> asker) {
    std::lock_guard lock(askerLock);
    InstalledAsker().swap(asker);
    return asker;
}

std::shared_ptr<Asker> CurrentAsker() {
    std::lock_guard lock(askerLock);
    return InstalledAsker();
}

bool AskConfirm(std::string_view question) {
    auto asker = CurrentAsker();
    return asker && asker->Confirm(question);
}

void AskNote(std::string_view note) {
    if (auto asker = CurrentAsker()) asker->Note(note);
}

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
