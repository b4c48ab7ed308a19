/*
 * Answers questions from a queue and records them, with one mutex guarding the queue, the record
 * and the counter. The question methods differ only in the answer type and the fallback they pass
 * to Next.
 */
#include "kestrel/common/core/ScriptedAsker.h"

namespace kestrel {

ScriptedAsker::ScriptedAsker(std::vector<Answer> answers)
    : answers_(answers.begin(), answers.end()) {}

void ScriptedAsker::Push(Answer answer) {
    std::lock_guard lock(lock_);
    answers_.push_back(std::move(answer));
}

std::vector<std::string> ScriptedAsker::Asked() const {
    std::lock_guard lock(lock_);
    return asked_;
}

int ScriptedAsker::Unexpected() const {
    std::lock_guard lock(lock_);
    return unexpected_;
}

size_t ScriptedAsker::Left() const {
    std::lock_guard lock(lock_);
    return answers_.size();
}

// An answer of another type stays at the front and blocks those behind it. With {true, "a"},
// Question returns its default and Unexpected becomes 1; Left stays 2 until Confirm takes the
// true.
template <class T>
T ScriptedAsker::Next(std::string_view kind, std::string_view question, T empty) {
    std::lock_guard lock(lock_);
    asked_.push_back(std::string(kind) + ": " + std::string(question));
    if (answers_.empty() || !std::holds_alternative<T>(answers_.front())) {
        ++unexpected_;
        return empty;
    }
    // Moved out before pop_front, which destroys the element.
    T answer = std::get<T>(std::move(answers_.front()));
    answers_.pop_front();
    return answer;
}

bool ScriptedAsker::Confirm(std::string_view question) {
    // An unscripted confirmation counts as a no.
    return Next<bool>("Confirm", question, false);
}

void ScriptedAsker::Note(std::string_view note) {
    std::lock_guard lock(lock_);
    // Takes its place among the questions in Asked, but leaves the answers and the counter alone.
    asked_.push_back("Note: " + std::string(note));
}

std::string ScriptedAsker::Question(std::string_view question, std::string_view defaultAnswer) {
    // The fallback here is the caller's default, not an empty text.
    return Next<std::string>("Question", question, std::string(defaultAnswer));
}

Selection ScriptedAsker::Select(std::string_view question, const std::vector<std::string>&,
                                std::string_view, bool) {
    // The scripted Selection is returned without a check against the choices offered.
    return Next<Selection>("Select", question, Selection{});
}

std::string ScriptedAsker::InputFile(std::string_view question, std::string_view) {
    return Next<std::string>("InputFile", question, std::string());
}

std::vector<std::string> ScriptedAsker::InputFiles(std::string_view question, std::string_view) {
    return Next<std::vector<std::string>>("InputFiles", question, {});
}

std::string ScriptedAsker::OutputFile(std::string_view question, std::string_view) {
    return Next<std::string>("OutputFile", question, std::string());
}

std::string ScriptedAsker::Dir(std::string_view question, std::string_view) {
    // Question and the single-path choosers all take a std::string, so a text scripted for one
    // also satisfies another; only the recorded kind tells them apart.
    return Next<std::string>("Dir", question, std::string());
}

}  // namespace kestrel
