/*
 * Finds the file a step leads to with one shared test, same extension and still existing. Next and
 * previous hand that test to the file's own search; first and last walk a snapshot of the parent's
 * files.
 */
#include "kestrel/viewer/core/FolderSteps.h"

#include <string>

#include "data/Dir.h"

namespace kestrel {

data::File* StepInFolder(const data::File& shown, FileStep step) {
    if (!shown.Parent) return nullptr;
    const std::string ext = shown.Ext.Str();
    const auto sameKind = [&ext](const data::File* file) {
        return file->Exists() && file->Ext == ext;
    };
    data::File* found = nullptr;
    switch (step) {
        case FileStep::Next:
            found = shown.NextFile(true, sameKind);
            break;
        case FileStep::Previous:
            found = shown.PrevFile(true, sameKind);
            break;
        case FileStep::First:
        case FileStep::Last: {
            const data::Snapshot<data::File> list = shown.Parent->Files();
            for (data::File* file : list.Items()) {
                if (!sameKind(file)) continue;
                // Without the break each match replaces the one before, so Last ends on the final
                // match.
                found = file;
                if (step == FileStep::First) break;
            }
            break;
        }
    }
    return found == &shown ? nullptr : found;
}

}  // namespace kestrel
