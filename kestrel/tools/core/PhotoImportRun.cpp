/*
 * Carries out a photograph import from the first question to the closing note. Photographs are
 * selected and, once the count is confirmed, planned one by one; each is stored at once or becomes
 * a row of the check list, whose ticked rows are stored afterwards. Both ways go through
 * PhotoRun::Store, which counts a photograph as soon as it is handed to the batch, and Settle
 * later takes back those that failed to reach the disk. Only then are old originals offered for
 * delete and the photographs left behind named.
 */
#include "kestrel/tools/core/PhotoImportRun.h"

#include <memory>

#include "data/Diagnostics.h"
#include "data/Format.h"
#include "data/Log.h"
#include "data/Path.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/tools/core/DuplicatesEditor.h"
#include "kestrel/tools/core/PhotoPlanner.h"

namespace kestrel {

namespace {

constexpr std::int64_t kPhotoPlanRefreshMs = 250;
constexpr std::int64_t kPhotoStoreRefreshMs = 200;
constexpr const char* kPhotoNameTaken = "a different file holds its name";

// What one run shares between its steps.
struct PhotoRun {
    data::DirTree& tree;
    const PhotographSettings& settings;
    const PhotoRunHooks& hooks;
    Asker& asker;
    Assist& speech;
    const std::atomic<bool>& cancel;
    PhotoSelection selection;
    std::int64_t handled = 0;
    // Time base of the progress lines, which AfterTickCount is given to update.
    std::int64_t refreshBase = 0;
    std::string currentDir;
    PhotoRunResult result;
    // The photographs stored so far reach the disk together at the end (Settle): waiting for each
    // in turn made the import wait on the disk once a photograph.
    DocumentBatch batch;
    struct Stored {
        std::string from, to;
        std::int64_t size;
        // Null when stored without the check list. Otherwise it points into the rows the caller
        // owns, which must live until Settle has run.
        FileConfirmation* row;
    };
    // What Store has counted and Settle may still have to take back.
    std::vector<Stored> unsettled;

    void Progress(int position, const std::string& from, const std::string& to,
                  std::int64_t period) {
        const int count = static_cast<int>(selection.photos.size());
        // Lines are held back to one per period, but the one whose position equals the count is
        // let through whatever the time, so that the display ends on the last photograph.
        if (!data::AfterTickCount(period, &refreshBase) && position != count) return;
        if (hooks.progress)
            hooks.progress(from, to, PhotoDoneText(position, count, handled, selection.totalSize));
    }

    // Stores one photograph; a failure is logged and named at the end, and does not count.
    bool Store(const std::string& from, const std::string& to, std::int64_t size,
               FileConfirmation* row = nullptr) {
        const std::string folder = data::SplitPath(to).Folder;
        // On failure this returns before any count changes, so there is nothing to undo.
        if (auto stored = StorePhotograph(tree, batch, from, to, settings.KeepOriginal); !stored) {
            data::Log("Photograph not stored", from, stored.error().Message());
            result.left.push_back({from, stored.error().Message()});
            return false;
        }
        // Photographs stored one after another in the same folder make it current once, not once
        // each.
        if (folder != currentDir) {
            currentDir = folder;
            if (hooks.makeCurrent) hooks.makeCurrent(folder);
        }
        // Counted before the file is known to be on the disk; size and row are kept in unsettled
        // so that Settle can reverse exactly this.
        handled += size;
        ++result.stored;
        unsettled.push_back({from, to, size, row});
        return true;
    }

    // Waits until every photograph stored is on the disk, and only then are moved originals that
    // had to be copied removed. One that is not safe at its target stops counting: its row is
    // undone, it is logged and named at the end, and its original stays.
    void Settle() {
        for (const data::CopyBatch::Failure& failure : batch.Flush()) {
            data::Log("Photograph not stored", failure.from, failure.error.Message());
            result.left.push_back({failure.from, failure.error.Message()});
            // The batch knows only paths, so the target is what leads back from a failure to its
            // size and its row.
            for (const Stored& stored : unsettled) {
                if (stored.to != failure.to) continue;
                handled -= stored.size;
                --result.stored;
                if (stored.row) stored.row->Done = false;
            }
        }
        unsettled.clear();
    }
};

void CarryOutConfirmed(PhotoRun& run, const FileConfirmations& rows) {
    // Planning may have added the bytes of photographs that needed no storing. This pass counts
    // from zero, so the handled bytes are those of the rows it stores.
    run.handled = 0;
    run.refreshBase = 0;
    int position = 0;
    for (const auto& row : rows) {
        ++position;
        // Returning here still leads to Settle in the caller, so rows stored before the cancel are
        // completed.
        if (run.cancel.load()) return;
        if (!row->Confirmed || row->Done) continue;
        run.Progress(position, row->From, row->To, kPhotoStoreRefreshMs);
        // An earlier row of this run may have stored a photograph of the same name there.
        if (data::FileExists(row->To) || data::DirExists(row->To)) {
            run.result.left.push_back({row->From, kPhotoNameTaken});
            continue;
        }
        // Done is provisional: Settle sets it back to false through the row pointer if the copy
        // fails to reach the disk.
        row->Done = run.Store(row->From, row->To, row->Size, row.get());
    }
}

void OfferOldOriginals(PhotoRun& run, const std::vector<OldOriginal>& oldOriginals) {
    // When originals are to be kept there is nothing to offer, even though planning has listed
    // those already stored.
    if (run.settings.KeepOriginal || oldOriginals.empty()) return;
    std::vector<std::string> paths;
    for (const OldOriginal& old : oldOriginals)
        paths.push_back(old.path);
    if (!run.asker.Confirm(OldOriginalsQuestion(paths))) return;
    const RemoveFile remove = MirrorRemover(run.tree);
    const auto reader = NewDiskReader();
    // Each delete is logged before it is tried. Files that were kept come back with a reason and
    // join the list for the end note.
    const auto kept = DeleteOldOriginals(oldOriginals, *reader, [&remove](std::string_view path) {
        data::Log("Delete old original", path);
        return remove(path);
    });
    for (const KeptFile& file : kept)
        run.result.left.push_back({file.path, file.reason});
    run.speech.SoundAssist(run.hooks.doneSound);
    run.speech.SpeakAssist("Delete done");
}

}  // namespace

std::string PhotoDoneText(int position, int count, std::int64_t handled, std::int64_t total) {
    return std::to_string(position) + " of " + std::to_string(count) + " files, " +
           data::MemSizeString(handled) + " of " + data::MemSizeString(total);
}

PhotoRunResult RunPhotoImport(data::DirTree& tree, const PhotographSettings& settings,
                              const PhotoRunHooks& hooks, Asker& asker, Assist& speech,
                              const std::atomic<bool>& cancel) {
    // Settings, hooks and the rest are held by reference, so the run must not outlive this call.
    PhotoRun run{.tree = tree,
                 .settings = settings,
                 .hooks = hooks,
                 .asker = asker,
                 .speech = speech,
                 .cancel = cancel};
    data::Dir* import = tree.MakeDirs(settings.ImportDir);
    data::Dir* storage = tree.MakeDirs(settings.StorageDir);
    if (!import || !storage) {
        run.result.declined = true;
        return run.result;
    }
    if (hooks.progress) hooks.progress("", "", "Searching photographs...");
    run.selection =
        SelectPhotographs(*import, settings.Since, settings.Until, cancel, hooks.readExif);
    const int count = static_cast<int>(run.selection.photos.size());
    // The question is asked even when no photograph was found; the count then reads 0.
    if (!asker.Confirm(PhotoCountQuestion(settings.KeepOriginal, count, import->Title.View(),
                                          storage->Title.View(), run.selection.totalSize))) {
        run.result.declined = true;
        return run.result;
    }
    PhotoPlanner planner(tree, *storage, import->Title.Str(), settings.NoDoubles, hooks.readExif);
    FileConfirmations planned;
    std::vector<OldOriginal> oldOriginals;
    int position = 0;
    for (data::File* photo : run.selection.photos) {
        // A cancel ends the planning only. What was stored so far is still settled below, and the
        // result still reports it.
        if (cancel.load()) break;
        ++position;
        // Path and size are copied here, and photo is not used again after Plan, so storing does
        // not depend on the File still being as it was.
        const std::string from = photo->Title.Str();
        const std::int64_t size = photo->Size();
        const PhotoDecision decision = planner.Plan(*photo);
        data::Log("import", "photograph", from, "->", decision.target);
        run.Progress(position, from, decision.target, kPhotoPlanRefreshMs);
        if (decision.oldOriginal) oldOriginals.push_back({from, decision.twin});
        // Three cases end here without a store: an old original, which was listed above for the
        // delete offer; a photograph that counts as handled but is no old original, which is named
        // as left because its name is taken; and one that doesn't count, which is passed over
        // without a note.
        if (!decision.store) {
            if (decision.countsHandled) run.handled += size;
            if (decision.countsHandled && !decision.oldOriginal)
                run.result.left.push_back({from, kPhotoNameTaken});
            continue;
        }
        data::Log("export", "photograph", decision.target);
        if (settings.Confirm) {
            // Rows start ticked, so the user only has to untick what should stay.
            planned.push_back(std::make_shared<FileConfirmation>(FileConfirmation{
                .From = from, .To = decision.target, .Confirmed = true, .Size = size}));
            continue;
        }
        (void)run.Store(from, decision.target, size);
    }
    // Without a confirm hook, or when the list is not left with OK, none of the planned rows is
    // stored.
    if (settings.Confirm && !planned.empty() && hooks.confirm && hooks.confirm(planned))
        CarryOutConfirmed(run, planned);
    // Settle must come before the offer, the note and the final byte count: it can still add to
    // left and lower both stored and handled.
    run.Settle();
    OfferOldOriginals(run, oldOriginals);
    if (const std::string note = PhotoEndNote(run.result.left); !note.empty()) asker.Note(note);
    run.result.handled = run.handled;
    return run.result;
}

}  // namespace kestrel
