#include "kestrel/diary/core/DiaryEntryCommands.h"

namespace kestrel {

void LeaveEntry(Diary& diary, const DiaryEntry* entry, DiaryCurrent& current) {
    // A retired entry's held topic keeps its link back to it.
    if (entry && (current.entry == entry || EntryOfTopic(current.topic) == entry))
        current = {.topic = &diary.Topic, .entry = nullptr};
}

bool DeleteDiaryEntry(Diary& diary, const DiaryEntry* entry, DiaryCurrent& current) {
    if (!entry || !diary.RemoveEntry(entry)) return false;
    LeaveEntry(diary, entry, current);
    return true;
}

}  // namespace kestrel
