// The Diary tab's commands: the tree's on the current topic, the entry table's on its current
// row. Each dialog runs on the record itself and writes it only on OK.

#include <memory>

#include "data/Must.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/diary/DiaryEntryDialog.h"
#include "kestrel/diary/DiaryScreen.h"
#include "kestrel/diary/DiaryTopicDialog.h"
#include "kestrel/diary/core/DiaryCells.h"

namespace kestrel {

int DiaryScreen::RunTopicDialog(DiaryTopic& topic) {
    // A dialog that can't be built counts as cancelled: nothing is added.
    const data::Result<int> result = RunDiaryTopicDialog(topic, settings_, DialogStarted);
    return result ? *result : gui::DlgCmdCancel;
}

void DiaryScreen::EditTopic() {
    if (current_.topic) (void)RunTopicDialog(*current_.topic);
}

void DiaryScreen::InsertTopic() {
    if (!current_.topic) return;
    auto topic = std::make_unique<DiaryTopic>();
    if (RunTopicDialog(*topic) != gui::DlgCmdOK) return;
    if (auto place = kestrel::InsertTopic(current_.topic, std::move(topic))) Goto(*place);
}

void DiaryScreen::AddTopic() {
    if (!CanAddTopic(current_.topic)) return;
    auto topic = std::make_unique<DiaryTopic>();
    if (RunTopicDialog(*topic) != gui::DlgCmdOK) return;
    if (auto place = kestrel::AddTopic(current_.topic, std::move(topic))) Goto(*place);
}

void DiaryScreen::DeleteTopic() {
    if (!diary_ || !CanDeleteTopic(current_.topic)) return;
    if (!asker_.Confirm("Delete topic and all attached sub-topics")) return;
    if (auto place = kestrel::DeleteTopic(*diary_, current_.topic)) Goto(*place);
}

void DiaryScreen::MoveTopic(std::optional<TopicGoto> (*move)(DiaryTopic*)) {
    if (auto place = move(current_.topic)) Goto(*place);
}

void DiaryScreen::EditEntry() {
    DiaryEntry* entry = entryModel_->EntryAt(entryTable_->CurrentIndex());
    if (!entry || !diary_) return;
    const data::Result<int> result = RunDiaryEntryDialog(
        *entry, {settings_, asker_}, [this](std::string_view text) { SetDiaryText(text); },
        DialogStarted);
    // The diary tells the edit: the tree and the table show the entry as it is now.
    if (result && *result == gui::DlgCmdOK) diary_->EntryEdited(*entry);
}

void DiaryScreen::InsertEntry() {
    if (!diary_) return;
    std::unique_ptr<DiaryEntry> entry = NewDiaryEntry(now_());
    const data::Result<int> result = RunDiaryEntryDialog(
        *entry, {settings_, asker_}, [this](std::string_view text) { SetDiaryText(text); },
        DialogStarted);
    if (!result || *result != gui::DlgCmdOK) return;
    // The diary tells the addition: the tree is rebuilt, so the entry shows even under a period
    // that is new at the top.
    DiaryEntry* added = diary_->AddEntry(std::move(entry));
    (void)tree_->SetCurrentItem(treeModel_->ItemOf(added));
}

void DiaryScreen::DeleteEntry() {
    DiaryEntry* entry = entryModel_->EntryAt(entryTable_->CurrentIndex());
    if (!entry || !diary_) return;
    if (!asker_.Confirm(EntryDeleteQuestion(*entry))) return;
    // The diary tells the removal: the tree and the table list the entries left.
    (void)DeleteDiaryEntry(*diary_, entry, current_);
}

}  // namespace kestrel
