/*
 * Puts the program's questions and notes to the user, with a sound and speech around each window.
 * A typical question plays the query sound, speaks the text, waits for the window's answer, speaks
 * the outcome and returns it. The windows come from QuestionWindows, while speech, settings and
 * document types come from the services. Dismissing a window is no error: depending on the method
 * it gives false, the default answer, an empty selection or an empty path.
 */
#include "kestrel/common/core/DialogAsker.h"

#include <algorithm>

#include "data/Path.h"
#include "data/Strings.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace {

// The sound the settings name for a kind of event, read under the record's lock.
std::string SoundOf(KestrelSettings& settings, std::string SoundSettings::*kind) {
    // The lambda returns a copy of the name, so the lock is released before the sound is played.
    return settings.Exclusive([&] { return settings.Sound.*kind; });
}

// An empty text counts as blank too, because all_of is true for an empty range. Tabs and line ends
// don't count as blanks.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

// A blank filter offers the registered document types.
std::string FilterOrDocumentTypes(FileTypeRegistry& types, std::string_view filter) {
    return IsBlank(filter) ? DocumentTypeFileDialogFilter(types) : std::string(filter);
}

}  // namespace

DialogAsker::DialogAsker(std::shared_ptr<QuestionWindows> windows, DialogAskerServices services)
    : windows_(std::move(windows)), services_(std::move(services)) {}

void DialogAsker::PlayQuerySound() {
    services_.speech->SoundAssist(SoundOf(services_.settings, &SoundSettings::Query));
}

// Only the first line is spoken, while the window shows the whole question. An empty question has
// no first line, hence the check before front().
bool DialogAsker::Confirm(std::string_view question) {
    PlayQuerySound();
    const data::Strings lines = data::SplitLines(question);
    services_.speech->SpeakAssist("Confirmation required," +
                                  (lines.empty() ? std::string() : lines.front()) + " ?");
    const bool yes = windows_->ShowMessage(
        {"Confirmation required", std::string(question) + " ?", QuestionWindows::Icon::None, true});
    services_.speech->SpeakAssist(yes ? "Confirmed" : "Denied");
    return yes;
}

void DialogAsker::Note(std::string_view note) {
    if (IsBlank(note)) return;
    // A leading exclamation mark turns the note into a warning and is cut off: !Disk full shows
    // Disk full. A lone mark has no text behind it and is shown as an ordinary note.
    if (note.size() > 1 && note.front() == '!') {
        services_.speech->SoundAssist(SoundOf(services_.settings, &SoundSettings::Error));
        services_.speech->SpeakAssist("Warning");
        windows_->ShowMessage({"Warning \u2757\uFE0F", std::string(note.substr(1)),
                               QuestionWindows::Icon::Warning, false});
        return;
    }
    services_.speech->SoundAssist(SoundOf(services_.settings, &SoundSettings::Announcement));
    services_.speech->SpeakAssist("Info");
    windows_->ShowMessage({"Info", std::string(note), QuestionWindows::Icon::Information, false});
}

// A leading asterisk asks for a password: *PIN shows and speaks PIN and tells the window to treat
// the answer as a password. The mark is removed before the text is used anywhere.
std::string DialogAsker::Question(std::string_view question, std::string_view defaultAnswer) {
    const bool password = !question.empty() && question.front() == '*';
    if (password) question.remove_prefix(1);
    PlayQuerySound();
    services_.speech->SpeakAssist(question);
    const std::optional<std::string> answer =
        windows_->RunQuestion(std::string(question) + " ?", defaultAnswer, password);
    // No value means canceled, which differs from an empty answer that the user entered; that one
    // is returned as it is. After a cancel the caller gets the default and can't tell it from the
    // same text typed in.
    if (!answer) {
        if (!password) services_.speech->SpeakAssist("None");
        return std::string(defaultAnswer);
    }
    if (!password) services_.speech->SpeakAssist(*answer);  // a password is never spoken
    return *answer;
}

// The last parameter is unnamed and has no effect. A canceled choice returns an empty selection,
// not the default answer as Question does.
Selection DialogAsker::Select(std::string_view question, const std::vector<std::string>& answers,
                              std::string_view defaultAnswer, bool) {
    // The answer box is always an editable type-ahead box: the user may type an answer that is
    // in no row.
    PlayQuerySound();
    services_.speech->SpeakAssist("Question, " + std::string(question));
    const std::optional<Selection> chosen =
        windows_->RunSelect(std::string(question) + " ?", answers, defaultAnswer);
    if (!chosen) {
        services_.speech->SpeakAssist("Canceled");
        return {};
    }
    services_.speech->SpeakAssist("OK," + chosen->answer);
    return *chosen;
}

std::string DialogAsker::InputFile(std::string_view question, std::string_view filter) {
    PlayQuerySound();
    services_.speech->SpeakAssist(question);
    std::string path = windows_->OpenFile(question, FilterOrDocumentTypes(services_.types, filter));
    // Speaks the file's name without its folder. An empty path means that nothing was chosen; it
    // is returned without a word.
    if (!path.empty()) services_.speech->SpeakAssist("OK," + data::SplitPath(path).Name);
    return path;
}

std::vector<std::string> DialogAsker::InputFiles(std::string_view question,
                                                 std::string_view filter) {
    std::vector<std::string> paths =
        windows_->OpenFiles(question, FilterOrDocumentTypes(services_.types, filter));
    if (!paths.empty()) {
        std::string spoken;
        // The joining word goes in only once something has been gathered, so two files are spoken
        // as C:\a.pdf and C:\b.pdf, with full paths.
        for (const std::string& path : paths)
            spoken += (spoken.empty() ? "" : " and ") + path;
        services_.speech->SpeakAssist("OK," + spoken);
    }
    return paths;
}

std::string DialogAsker::OutputFile(std::string_view question, std::string_view filter) {
    PlayQuerySound();
    services_.speech->SpeakAssist(question);
    std::string path = windows_->SaveFile(question, FilterOrDocumentTypes(services_.types, filter));
    // Here the whole path is spoken, so the user hears which folder the file goes to.
    if (!path.empty()) services_.speech->SpeakAssist("OK," + path);
    return path;
}

std::string DialogAsker::Dir(std::string_view question, std::string_view startDirName) {
    PlayQuerySound();
    services_.speech->SpeakAssist(question);
    // The start folder is passed on unchecked, so the window decides what to do with one that is
    // empty or doesn't exist.
    std::string folder = windows_->ChooseFolder(question, startDirName);
    if (!folder.empty()) services_.speech->SpeakAssist("OK," + folder);
    return folder;
}

}  // namespace kestrel
