#pragma once
// An asker that answers from a script, for tests: each question takes the next answer in line and
// is written down, so a test can check both what was asked and what the code did with the answer.
// A question with no answer left gets the empty answer and counts as unexpected.

#include <deque>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include "kestrel/common/core/Ask.h"

namespace kestrel {

class ScriptedAsker : public Asker {
  public:
    // One scripted answer: a flag for Confirm, a text for Question and the choosers, a Selection
    // for Select, a list for InputFiles. Note takes no answer.
    using Answer = std::variant<bool, std::string, Selection, std::vector<std::string>>;

    ScriptedAsker() = default;
    explicit ScriptedAsker(std::vector<Answer> answers);

    void Push(Answer answer);
    // Each question as "Kind: text", in the order asked, e.g. "Confirm: Delete?".
    std::vector<std::string> Asked() const;
    // Questions asked with no answer left, or whose answer had the wrong kind.
    int Unexpected() const;
    // Answers never used.
    size_t Left() const;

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
    template <class T>
    T Next(std::string_view kind, std::string_view question, T empty);

    mutable std::mutex lock_;
    std::deque<Answer> answers_;
    std::vector<std::string> asked_;
    int unexpected_ = 0;
};

}  // namespace kestrel
