#include "kestrel/common/core/DialogAsker.h"

#include <gtest/gtest.h>

#include <deque>

#include "kestrel/common/core/DocumentTypes.h"
#include "kestrel/common/core/RecordingAssist.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {
namespace {

// What the asker spoke and played, from the recording stand-in.
struct RecordedCues {
    std::shared_ptr<RecordingAssist> assist = std::make_shared<RecordingAssist>();
    std::vector<std::string> Spoken() const { return Of("SpeakAssist: "); }
    std::vector<std::string> Played() const { return Of("SoundAssist: "); }
    // Keeps the entries that start with the prefix and cuts it off: "SoundAssist: note" gives
    // "note". Order is kept within one kind, but how speech and sounds interleave is lost.
    std::vector<std::string> Of(std::string_view kind) const {
        std::vector<std::string> texts;
        for (const std::string& entry : assist->Recorded())
            if (entry.starts_with(kind)) texts.push_back(entry.substr(kind.size()));
        return texts;
    }
};

// Windows answered from a script; what they were asked to show is kept.
class ScriptedWindows : public QuestionWindows {
  public:
    bool ShowMessage(const Message& message) override {
        messages.push_back(message);
        return yes;
    }
    // Only the latest password mode and default are kept, while the questions pile up in `asked`.
    std::optional<std::string> RunQuestion(std::string_view question,
                                           std::string_view defaultAnswer, bool password) override {
        asked.emplace_back(question);
        passwordMode = password;
        shownDefault = defaultAnswer;
        return typed;
    }
    // The default answer is not recorded, so no test here can check what was handed on for it.
    std::optional<Selection> RunSelect(std::string_view question,
                                       const std::vector<std::string>& answers,
                                       std::string_view) override {
        asked.emplace_back(question);
        listed = answers;
        return selection;
    }
    std::string OpenFile(std::string_view title, std::string_view filter) override {
        asked.emplace_back(title);
        filters.emplace_back(filter);
        return path;
    }
    // The filter is dropped here and in SaveFile; `filters` holds only those given to OpenFile.
    std::vector<std::string> OpenFiles(std::string_view title, std::string_view) override {
        asked.emplace_back(title);
        return paths;
    }
    std::string SaveFile(std::string_view title, std::string_view) override {
        asked.emplace_back(title);
        return path;
    }
    std::string ChooseFolder(std::string_view title, std::string_view) override {
        asked.emplace_back(title);
        return path;
    }

    // The answers, to be set before the asker is called. Left as they are they stand for a
    // refusal: No to a message, no text, no selection and no path.
    bool yes = false;
    std::optional<std::string> typed;
    std::optional<Selection> selection;
    std::string path;
    std::vector<std::string> paths;

    // What the windows were given, read after the call.
    std::vector<Message> messages;
    std::vector<std::string> asked, listed, filters;
    bool passwordMode = false;
    std::string shownDefault;
};

class DialogAskerTest : public ::testing::Test {
  protected:
    // Windows and cues must be declared before asker_: members are built in this order, and asker_
    // is built from both.
    std::shared_ptr<ScriptedWindows> windows_ = std::make_shared<ScriptedWindows>();
    RecordedCues cues_;
    DialogAsker asker_{windows_, {kestrelSettings(), cues_.assist, FileTypes()}};
};

using Strings = std::vector<std::string>;
using Message = QuestionWindows::Message;
using Icon = QuestionWindows::Icon;

// The asker adds " ?" even when the question ends in its own mark, so "Delete?" becomes "Delete?
// ?". The speech puts the window title and a comma in front, then names the answer.
TEST_F(DialogAskerTest, ConfirmYes) {
    windows_->yes = true;
    EXPECT_TRUE(asker_.Confirm("Delete?"));
    EXPECT_EQ(cues_.Spoken(), (Strings{"Confirmation required,Delete? ?", "Confirmed"}));
    EXPECT_EQ(cues_.Played(), Strings{"note"});
    const std::vector<Message> shown = {{"Confirmation required", "Delete? ?", Icon::None, true}};
    EXPECT_EQ(windows_->messages, shown);
}

// `yes` keeps its false, so the answer is No and "Denied" is spoken. The speech stops at the line
// break and gets its " ?" there, while the window shows both lines with the " ?" after the last
// one.
TEST_F(DialogAskerTest, ConfirmSpeaksTheFirstLineAndShowsThemAll) {
    EXPECT_FALSE(asker_.Confirm("Delete 3 files?\nThey go to the bin"));
    EXPECT_EQ(cues_.Spoken(), (Strings{"Confirmation required,Delete 3 files? ?", "Denied"}));
    EXPECT_EQ(windows_->messages[0].text, "Delete 3 files?\nThey go to the bin ?");
}

TEST_F(DialogAskerTest, Notes) {
    struct Case {
        std::string note;
        Strings played, spoken;
        std::vector<Message> shown;
    };
    // A leading "!" turns the note into a warning and is cut from the text. A "!" with nothing
    // after it is shown as plain information, mark included. A blank or empty note gives no sound,
    // no speech and no window.
    const std::vector<Case> cases = {
        {"!Disk full", {"axish"}, {"Warning"}, {{"Warning ❗️", "Disk full", Icon::Warning}}},
        {"!", {"blib"}, {"Info"}, {{"Info", "!", Icon::Information}}},
        {"Saved", {"blib"}, {"Info"}, {{"Info", "Saved", Icon::Information}}},
        {"   ", {}, {}, {}},
        {"", {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own windows and cues, since the traces would otherwise carry over
        // from the case before.
        auto windows = std::make_shared<ScriptedWindows>();
        RecordedCues cues;
        DialogAsker(windows, {kestrelSettings(), cues.assist, FileTypes()}).Note(c.note);
        EXPECT_EQ(cues.Played(), c.played) << c.note;
        EXPECT_EQ(cues.Spoken(), c.spoken) << c.note;
        EXPECT_EQ(windows->messages, c.shown) << c.note;
    }
}

TEST_F(DialogAskerTest, PasswordIsNeverSpoken) {
    windows_->typed = "1234";
    // The leading "*" asks for a password and is cut from both texts. The window shows "PIN ?",
    // but the speech says "PIN" without the added mark.
    EXPECT_EQ(asker_.Question("*PIN", ""), "1234");
    EXPECT_TRUE(windows_->passwordMode);
    EXPECT_EQ(windows_->asked, Strings{"PIN ?"});
    EXPECT_EQ(cues_.Spoken(), Strings{"PIN"});

    windows_->typed.reset();  // cancelled: the empty default, and no "None"
    EXPECT_EQ(asker_.Question("*PIN", ""), "");
    EXPECT_EQ(cues_.Spoken(), (Strings{"PIN", "PIN"}));
}

TEST_F(DialogAskerTest, QuestionAnsweredOrCancelled) {
    windows_->typed = "Alice";
    EXPECT_EQ(asker_.Question("Name", "Bob"), "Alice");
    EXPECT_FALSE(windows_->passwordMode);
    EXPECT_EQ(windows_->shownDefault, "Bob");
    windows_->typed.reset();
    // Cancelling returns the default "Bob", yet the speech says "None" and not the default, so the
    // user hears that nothing was typed.
    EXPECT_EQ(asker_.Question("Name", "Bob"), "Bob");
    EXPECT_EQ(cues_.Spoken(), (Strings{"Name", "Alice", "Name", "None"}));
    EXPECT_EQ(cues_.Played(), (Strings{"note", "note"}));
}

TEST_F(DialogAskerTest, SelectionTypedOrCancelled) {
    const Strings fruit = {"Apple", "Apricot", "Banana"};
    // Row -1 marks a text that is no row of the list; it comes back unchanged even though the call
    // passes false for `editable`.
    windows_->selection = Selection{"zzz", -1};
    EXPECT_EQ(asker_.Select("Fruit", fruit, "", false), (Selection{"zzz", -1}));
    EXPECT_EQ(windows_->listed, fruit);
    windows_->selection.reset();
    // Unlike Question, a cancelled Select does not fall back to the default: "Apple" was offered,
    // and the result is an empty text with row -1.
    EXPECT_EQ(asker_.Select("Fruit", fruit, "Apple", true), (Selection{"", -1}));
    EXPECT_EQ(cues_.Spoken(),
              (Strings{"Question, Fruit", "OK,zzz", "Question, Fruit", "Canceled"}));
}

TEST_F(DialogAskerTest, Choosers) {
    windows_->path = "books/Report.pdf";
    EXPECT_EQ(asker_.InputFile("Open report", ""), "books/Report.pdf");
    EXPECT_EQ(asker_.OutputFile("Save as", ""), "books/Report.pdf");
    EXPECT_EQ(asker_.Dir("Folder", ""), "books/Report.pdf");
    windows_->paths = {"a.txt", "b.txt"};
    EXPECT_EQ(asker_.InputFiles("Pick", ""), (Strings{"a.txt", "b.txt"}));
    // Opening one file speaks its bare name, "Report" for "books/Report.pdf", while saving and
    // choosing a folder speak the whole path. InputFiles speaks no question, only its result
    // joined with "and".
    EXPECT_EQ(cues_.Spoken(), (Strings{"Open report", "OK,Report", "Save as", "OK,books/Report.pdf",
                                       "Folder", "OK,books/Report.pdf", "OK,a.txt and b.txt"}));
    EXPECT_EQ(cues_.Played(), (Strings{"note", "note", "note"}));  // the multiple choice is silent

    windows_->path.clear();  // cancelled: nothing spoken after the question
    EXPECT_EQ(asker_.InputFile("Open report", ""), "");
    EXPECT_EQ(cues_.Spoken().back(), "Open report");
}

TEST_F(DialogAskerTest, BlankFilterOffersTheDocumentTypes) {
    // jpg and png share a title and so form one filter entry; raw has a blank title and is left
    // out.
    DocumentTypes types{{"jpg", "Picture"}, {"png", "Picture"}, {"txt", "Text"}, {"raw", " "}};
    FileTypes().SetSettingsList(&types);
    // A filter of nothing but spaces counts as blank and is replaced by the document types; the
    // second call's filter reaches the window unchanged.
    asker_.InputFile("Open", "   ");
    asker_.InputFile("Open", "Books|*.kst");
    // The shared registry points at the local `types`, so it must let go of the list before this
    // test ends, or later tests would reach a destroyed one.
    FileTypes().SetSettingsList(nullptr);
    EXPECT_EQ(windows_->filters,
              (Strings{"Document type|*.*|Picture (*.jpg;*.png)|*.jpg;*.png|Text (*.txt)|*.txt",
                       "Books|*.kst"}));
}

}  // namespace
}  // namespace kestrel
