#pragma once
// The program's questions as the user meets them: each plays the sound the settings name for its
// kind of event, speaks the question and the answer (a password never), and shows its window.
// The windows themselves and the hand-over to the GUI thread belong to the toolkit layer, which
// implements QuestionWindows; the cues go through the speech and sound it is given (Assist.h).

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/common/core/Ask.h"

namespace kestrel {

class Assist;
class FileTypeRegistry;
class KestrelSettings;

// The windows behind the questions, shown modal to the current window.
class QuestionWindows {
  public:
    enum class Icon { None, Information, Warning };
    struct Message {
        std::string title, text;
        Icon icon = Icon::None;
        bool yesNo = false;  // Yes and No, No the default; else a single OK
        bool operator==(const Message&) const = default;
    };

    virtual ~QuestionWindows() = default;
    // True when the user answered Yes (or OK).
    virtual bool ShowMessage(const Message& message) = 0;
    // The typed answer after OK; none when cancelled. `question` is shown as given.
    virtual std::optional<std::string> RunQuestion(std::string_view question,
                                                   std::string_view defaultAnswer,
                                                   bool password) = 0;
    // The text typed or chosen and its row after OK; none when cancelled.
    virtual std::optional<Selection> RunSelect(std::string_view question,
                                               const std::vector<std::string>& answers,
                                               std::string_view defaultAnswer) = 0;
    // The chosen paths; empty when cancelled.
    virtual std::string OpenFile(std::string_view title, std::string_view filter) = 0;
    virtual std::vector<std::string> OpenFiles(std::string_view title, std::string_view filter) = 0;
    virtual std::string SaveFile(std::string_view title, std::string_view filter) = 0;
    virtual std::string ChooseFolder(std::string_view title, std::string_view startDirName) = 0;
};

// What the questions' cues and filters come from, each outliving the asker: the settings record's
// sounds, the speech (held, since the program's starts after its questions) and the document
// types a blank filter offers.
struct DialogAskerServices {
    KestrelSettings& settings;
    std::shared_ptr<Assist> speech;
    FileTypeRegistry& types;
};

class DialogAsker : public Asker {
  public:
    DialogAsker(std::shared_ptr<QuestionWindows> windows, DialogAskerServices services);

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
    void PlayQuerySound();

    std::shared_ptr<QuestionWindows> windows_;
    DialogAskerServices services_;
};

}  // namespace kestrel
