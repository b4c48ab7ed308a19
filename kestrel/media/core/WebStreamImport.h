#pragma once
// Importing the stream that plays now into a local video file: with the downloader program
// beside the program when it is there, else with the stream client. One import runs at a time;
// while it runs the import button shows "importing" (the Importing value, set on the GUI thread).
//
// Download blocks until the import has ended: the program runs it as a background task, never
// on the GUI thread, which it posts to.

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Lists.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/core/WebStreamClient.h"
#include "kestrel/shell/core/Navigation.h"

namespace kestrel::media {

// The message of an import asked for while another runs.
inline constexpr std::string_view kImportAlreadyActive = "Webstream import already active";

// Starts the downloader: a program run with a hidden window in `folder`, whose output lines it
// gives once the program has ended. The program's launcher starts a process.
class ProgramLauncher {
  public:
    virtual ~ProgramLauncher() = default;
    [[nodiscard]] virtual data::Strings Run(std::string_view program,
                                            const std::vector<std::string>& arguments,
                                            std::string_view folder) = 0;
};

struct WebStreamImportServices {
    KestrelSettings* settings = nullptr;  // subtitle language, cookies, stream height; none: off
    std::string downloader;               // full path of the downloader program
    std::string converter;                // full path of the media converter it merges with
    Navigation* navigation = nullptr;     // where the imported file is made current
    std::shared_ptr<WebStreamClient> client;  // without the downloader; none: no import then
    // Runs the downloader; none: the downloader is not used, as when it is missing.
    std::shared_ptr<ProgramLauncher> launcher;
};

class WebStreamImport {
  public:
    // The user is told through the asker and speech of `context`, and the import button follows
    // through its hand-over to the GUI thread; the context outlives the import.
    WebStreamImport(const AreaContext& context, WebStreamImportServices services);
    WebStreamImport(const WebStreamImport&) = delete;
    WebStreamImport& operator=(const WebStreamImport&) = delete;

    // Imports the stream at `address` (a web address) into `target`, whose folder is the
    // downloader's working folder. True when the downloader ran (whatever it reported) or the
    // client saved the stream. While another import runs: the note, and false. Not on the GUI
    // thread.
    [[nodiscard]] bool Download(std::string_view address, std::string_view target);

    // Whether an import runs now; any thread.
    bool Active() const { return active_.load(); }
    // Whether the import button shows an import: follows Active on the GUI thread.
    Current<bool>& Importing() { return *importing_; }

  private:
    bool RunDownloader(std::string_view address, std::string_view target);
    bool SaveThroughClient(std::string_view address, std::string_view target);
    void ShowImporting(bool importing);

    Asker& asker_;
    Assist& speech_;
    GuiHandOver& gui_;
    WebStreamImportServices services_;
    std::atomic<bool> active_{false};
    std::shared_ptr<Current<bool>> importing_ = std::make_shared<Current<bool>>(false);
};

}  // namespace kestrel::media
