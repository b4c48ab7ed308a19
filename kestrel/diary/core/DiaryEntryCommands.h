#pragma once
// What the entry table's commands change in the diary, apart from the windows: the current topic
// and entry that a deletion must move off the deleted entry, and the filing of a new entry. GUI
// thread only.

#include <memory>

#include "kestrel/diary/core/Diary.h"

namespace kestrel {

// The diary tab's current topic and entry; the topic is the catalogue root after loading.
struct DiaryCurrent {
    DiaryTopic* topic = nullptr;
    DiaryEntry* entry = nullptr;
};

// Moves the current topic and entry off an entry that left the diary: when the current entry is
// that entry, or the current topic is its held topic or below it, no entry is current and the
// catalogue root is the current topic.
void LeaveEntry(Diary& diary, const DiaryEntry* entry, DiaryCurrent& current);

// Retires the entry from the diary (which marks it changed and tells it) and leaves it as
// LeaveEntry does. False (nothing changed) when the entry is not the diary's.
bool DeleteDiaryEntry(Diary& diary, const DiaryEntry* entry, DiaryCurrent& current);

}  // namespace kestrel
