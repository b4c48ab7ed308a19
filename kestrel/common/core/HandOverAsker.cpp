/*
 * Turns each question into an action that a runner executes against the wrapped asker, and brings
 * the answer back to the caller. The public methods pack their arguments into a callable and pass
 * it with an empty answer to HandOver, which calls the runner and chooses between the real answer
 * and the empty one. Texts are copied into owned strings first, because a queued action can run
 * after the caller's string views have died.
 */
#include "kestrel/common/core/HandOverAsker.h"

namespace kestrel {

HandOverAsker::HandOverAsker(std::shared_ptr<Asker> onGuiThread, RunOnGuiThread run)
    : asker_(std::move(onGuiThread)), run_(std::move(run)) {}

template <class Answer, class Ask>
Answer HandOverAsker::HandOver(Answer empty, Ask ask) {
    // Calling a std::function without a target throws, so a missing runner counts as a refusal.
    if (!run_) return empty;
    // The answer lives beside the action, so an action that runs after the caller stopped
    // waiting writes into nothing of the caller's.
    auto answer = std::make_shared<Answer>(empty);
    // The capture copies the shared pointer and not `this`, so a queued action still has its asker
    // after this object is destroyed.
    const bool waited =
        run_([answer, asker = asker_, ask = std::move(ask)] { *answer = ask(*asker); });
    // The answer is read only after a wait. Without one the action may be writing it on the other
    // thread at this moment, so even a look at it would be a data race.
    return waited ? std::move(*answer) : empty;
}

bool HandOverAsker::Confirm(std::string_view question) {
    return HandOver(false, [question = std::string(question)](Asker& asker) {
        return asker.Confirm(question);
    });
}

void HandOverAsker::Note(std::string_view note) {
    // A note has no answer, but HandOver needs a type it can store, so the action returns a bool
    // that is dropped here.
    HandOver(false, [note = std::string(note)](Asker& asker) {
        asker.Note(note);
        return true;
    });
}

std::string HandOverAsker::Question(std::string_view question, std::string_view defaultAnswer) {
    // A question that wasn't run gives an empty string and not defaultAnswer, so a default never
    // passes for a reply.
    return HandOver(std::string(),
                    [question = std::string(question), defaultAnswer = std::string(defaultAnswer)](
                        Asker& asker) { return asker.Question(question, defaultAnswer); });
}

Selection HandOverAsker::Select(std::string_view question, const std::vector<std::string>& answers,
                                std::string_view defaultAnswer, bool editable) {
    return HandOver(Selection{},
                    [question = std::string(question), answers,
                     defaultAnswer = std::string(defaultAnswer), editable](Asker& asker) {
                        return asker.Select(question, answers, defaultAnswer, editable);
                    });
}

std::string HandOverAsker::InputFile(std::string_view question, std::string_view filter) {
    return HandOver(std::string(), [question = std::string(question), filter = std::string(filter)](
                                       Asker& asker) { return asker.InputFile(question, filter); });
}

std::vector<std::string> HandOverAsker::InputFiles(std::string_view question,
                                                   std::string_view filter) {
    return HandOver(std::vector<std::string>(),
                    [question = std::string(question), filter = std::string(filter)](Asker& asker) {
                        return asker.InputFiles(question, filter);
                    });
}

std::string HandOverAsker::OutputFile(std::string_view question, std::string_view filter) {
    return HandOver(std::string(),
                    [question = std::string(question), filter = std::string(filter)](Asker& asker) {
                        return asker.OutputFile(question, filter);
                    });
}

std::string HandOverAsker::Dir(std::string_view question, std::string_view startDirName) {
    return HandOver(std::string(),
                    [question = std::string(question), startDirName = std::string(startDirName)](
                        Asker& asker) { return asker.Dir(question, startDirName); });
}

}  // namespace kestrel
