#pragma once
// What the diary's two dialogs edit, apart from their windows: the entry dialog's time, place and
// text of an entry, the topic dialog's ID and text of a topic. Each editor gives the values the
// dialog opens with and writes the values of an OK; a cancelled dialog writes nothing. GUI thread
// only.

#include <string>

#include "data/Time.h"
#include "kestrel/diary/core/Diary.h"

namespace kestrel {

struct DiaryEntryFields {
    data::Time When;
    std::string Where;
    std::string What;  // the held topic's text
};

class DiaryEntryEditor {
  public:
    explicit DiaryEntryEditor(DiaryEntry& entry);

    const DiaryEntryFields& Opening() const { return opening_; }
    // OK. The picker shows whole seconds in local time: a picked time on the very second the
    // entry had keeps the entry's own time, fraction and offset; another one is taken as picked.
    void Accept(const DiaryEntryFields& fields);

  private:
    DiaryEntry& entry_;
    const DiaryEntryFields opening_;
};

struct DiaryTopicFields {
    std::string ID;
    std::string What;
};

class DiaryTopicEditor {
  public:
    explicit DiaryTopicEditor(DiaryTopic& topic);

    const DiaryTopicFields& Opening() const { return opening_; }
    // OK: both values into the topic, blank ones too (whether a new topic is kept is the
    // caller's question).
    void Accept(const DiaryTopicFields& fields);

  private:
    DiaryTopic& topic_;
    const DiaryTopicFields opening_;
};

}  // namespace kestrel
