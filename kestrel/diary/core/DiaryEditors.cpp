/*
 * Copies a record's values when an editor is made and writes to the record only in Accept; the
 * record is held by reference and must outlive its editor.
 */
#include "kestrel/diary/core/DiaryEditors.h"

namespace kestrel {

DiaryEntryEditor::DiaryEntryEditor(DiaryEntry& entry)
    : entry_(entry), opening_{entry.When, entry.Where, entry.topic.What} {}

void DiaryEntryEditor::Accept(const DiaryEntryFields& fields) {
    // An entry at 14:03:00.5+01:00 given 14:03:00 of the same offset has equal Unix seconds and so
    // keeps its half second.
    if (fields.When.UnixSeconds() != entry_.When.UnixSeconds()) entry_.When = fields.When;
    entry_.Where = fields.Where;
    entry_.topic.What = fields.What;
}

DiaryTopicEditor::DiaryTopicEditor(DiaryTopic& topic)
    : topic_(topic), opening_{topic.ID, topic.What} {}

void DiaryTopicEditor::Accept(const DiaryTopicFields& fields) {
    topic_.ID = fields.ID;
    topic_.What = fields.What;
}

}  // namespace kestrel
