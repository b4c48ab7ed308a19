#include "kestrel/diary/core/DiaryEntryCommands.h"

namespace kestrel {

bool DeleteDiaryEntry(Diary& diary, const DiaryEntry* entry, DiaryCurrent& current) {
    if (!entry) return false;
    const bool leavesCurrent = current.entry == entry || EntryOfTopic(current.topic) == entry;
    if (!diary.RemoveEntry(entry)) return false;
    if (leavesCurrent) current = {.topic = &diary.Topic, .entry = nullptr};
    diary.MarkChanged();
    return true;
}

}  // namespace kestrel
