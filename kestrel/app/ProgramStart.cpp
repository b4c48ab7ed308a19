#include "kestrel/app/ProgramStart.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "data/Diagnostics.h"
#include "data/FileOps.h"
#include "data/Fonts.h"
#include "data/Log.h"
#include "data/Path.h"
#include "gui/core/inifilesettings.h"
#include "kestrel/app/EditWindow.h"
#include "kestrel/app/GuiSettings.h"
#include "kestrel/app/MainWindow.h"
#include "kestrel/app/ProgramMail.h"
#include "kestrel/app/ProgramServices.h"
#include "kestrel/app/ProgramSession.h"
#include "kestrel/app/ProgramTasks.h"
#include "kestrel/app/ProgramUpdates.h"
#include "kestrel/books/core/BooksFile.h"
#include "kestrel/books/core/BooksSettings.h"
#include "kestrel/common/Process.h"
#include "kestrel/common/WindowsShell.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/Assist.h"
#include "kestrel/common/core/InstalledServices.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/ProgramState.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/diary/core/DiaryFile.h"
#include "kestrel/files/OutsidePrograms.h"
#include "kestrel/files/core/FileModel.h"
#include "kestrel/shell/CrashFile.h"
#include "kestrel/shell/FormPoster.h"
#include "kestrel/shell/InitGui.h"
#include "kestrel/shell/ThrownStacks.h"
#include "kestrel/shell/core/MenuActions.h"
#include "kestrel/shell/core/ProgramValues.h"
#include "kestrel/shell/core/RunTimeError.h"
#include "kestrel/shell/core/Startup.h"
#include "kestrel/viewer/ViewerScreen.h"
#include "kestrel/weather/ProgramWeather.h"
#include "win/win.h"

namespace kestrel {
namespace {

ProgramPaths SetUpPaths(std::string_view programPath) {
    SetProgramDir(programPath);
    auto appData = gui::AppDataPath();
    ProgramPaths paths = MakeProgramPaths(appData ? *appData : std::string());
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(win::Wide(paths.SettingsDir)),
                                        ignored);
    SetSettingsFileName(paths.SettingsFile);
    SetSettingsResourceFolder(ResourceFile(""));
    return paths;
}

void StartLogging(const ProgramPaths& paths) {
    if (auto started = data::StartLog(paths.LogFile, std::chrono::hours(24), 10, IsDebugMode());
        !started) {
        data::Log("StartLog", "ERROR", started.error().Text());
    }
}

// The settings record, then the GUI settings with the selection to restore, then a crash of the
// previous run.
void LoadSettings(const ProgramPaths& paths, const std::vector<std::string>& arguments,
                  GuiSettingsFile& guiFile) {
    KestrelSettings& settings = kestrelSettings();
    InstalledAsker asker;
    settings.Load(asker);
    // The books read their words, totals and labels from the record at each use.
    SetBooksSettingsSource([] { return BooksSettingsOf(kestrelSettings()); });
    bool keep = settings.Exclusive([&] { return settings.Visual.KeepSizeAndPos; });
    std::string dir, file;
    guiFile.Load(keep, arguments, dir, file);
    settings.Exclusive([&] {
        settings.prevDataDirName = dir;
        settings.prevDataFileName = file;
    });
    (void)TakeCrashFile(paths.SettingsDir, SettingsRunTimeErrors(settings), asker);
}

void SaveGuiSettings(GuiSettingsFile& guiFile) {
    if (auto saved = guiFile.Save(); !saved) {
        data::Log("GuiSettings", "ERROR", saved.error().Text());
    }
}

// The recent lists of the main window's run, kept for the shutdown.
struct RecentLists {
    std::shared_ptr<MenuActions> files, dirs;
};

// The recent lists back into the record, the GUI settings file, then the record.
void SaveSettings(GuiSettingsFile& guiFile, const RecentLists& recent) {
    KestrelSettings& settings = kestrelSettings();
    settings.Exclusive([&] {
        if (recent.files) {
            settings.LastUsed.Files.Items() = recent.files->Values();
        }
        if (recent.dirs) {
            settings.LastUsed.Dirs.Items() = recent.dirs->Values();
        }
    });
    SaveGuiSettings(guiFile);
    if (auto saved = settings.Save(); !saved) {
        AskNote("!ERROR saving " + SettingsFileName() + "\n" + saved.error().Text());
    }
}

// "Kestrel" in the user's Downloads folder, where the TV guide, the weather charts and the web
// pictures go, made when missing before the main window opens; a failure is only logged.
// The folder "Kestrel" in the user's Downloads folder; empty when the system names none.
std::string DownloadsFolder() {
    const std::string downloads = SystemFolder(FOLDERID_Downloads);
    return downloads.empty() ? std::string() : data::JoinPath(downloads, "Kestrel");
}

void MakeDownloadsFolder() {
    const std::string folder = DownloadsFolder();
    if (folder.empty()) {
        data::Log("MakeDownloadsFolder", "ERROR", "no Downloads folder");
        return;
    }
    if (!FileTree().MakeDirs(folder)) {
        data::Log("MakeDownloadsFolder", "ERROR", folder);
    }
}

int RunEditOnly(const ProgramPaths& paths, const std::vector<std::string>& arguments,
                const std::string& file, ProgramTasks& tasks) {
    InitGui();
    GuiSettingsFile guiFile;
    LoadSettings(paths, arguments, guiFile);
    InstalledAsker questions;  // the speech's: it outlives the speech
    std::unique_ptr<ProgramSpeechUi> speech = StartProgramSpeech(questions);
    (void)speech->LoadSoundFiles();
    {
        // The viewer plays sound and video through the program's players, which end with it.
        ProgramAreaServices area(tasks.Spawner(), nullptr);
        ProgramMedia media(area.Context(), DownloadsFolder(), tasks);
        RunEditWindow(file, tasks, &media);
    }
    // Only the GUI settings are written: the settings record is not saved in this mode.
    SaveGuiSettings(guiFile);
    SetPsMain(ProgramState::Stopped);
    tasks.RequestStop();
    tasks.Join();
    speech.reset();
    data::StopLog();
    return 0;
}

}  // namespace

int RunKestrel(std::string_view programPath, const std::vector<std::string>& arguments) {
    ProgramPaths paths = SetUpPaths(programPath);
    InstallCrashFilter(CrashFileName(paths.SettingsDir));
    RecordThrownStacks();
    StartLogging(paths);
    (void)ProgramPoster();
    InstallProgramQuestions();
    // Deletes go to the shell's recycle bin, where the drive has one.
    FileRules().recycler = RecyclePath;
    // The program's tasks, joined before it ends.
    ProgramTasks tasks;

    if (std::optional<std::string> file =
            EditOnlyFile(arguments, IsDebugMode(),
                         [](std::string_view path) { return data::FileExists(path); })) {
        return RunEditOnly(paths, arguments, *file, tasks);
    }

    SetPsMain(ProgramState::Starting);
    InitGui();
    // Another copy is asked about before the speech and the start's tasks begin: a copy that
    // ends here has nothing to wait for (a task of its start could wait on what the first copy
    // holds, such as the sound device).
    InstalledAsker questions;  // the speech's: it outlives the speech
    if (auto active = CheckProcessActive(questions); !active) {
        data::Log("exe already running");
        ShowOtherCopy();
        data::StopLog();
        return 1;
    }
    std::unique_ptr<ProgramSpeechUi> speech = StartProgramSpeech(questions);
    tasks.Start([] { Speak("Starting"); });
    tasks.Start(PrepareSystemImageList);
    GuiSettingsFile guiFile;
    LoadSettings(paths, arguments, guiFile);
    // The cues know their files from here on; the IDs are for the sound settings' choosers.
    (void)speech->LoadSoundFiles();
    // The font choosers' entries, read beside the window's build.
    tasks.Start(data::LoadFontNames);
    MakeDownloadsFolder();
    // What the areas made here take; its tasks are the program's, joined before the end. The
    // mail accounts join it once the mail engine is made.
    ProgramAreaServices areaServices(tasks.Spawner(), nullptr);
    AreaContext& area = areaServices.Context();
    auto updates = std::make_unique<ProgramUpdates>(area, paths.SettingsDir);
    // Loaded before the main window exists; a file that can't be read is set aside first.
    const std::unique_ptr<Diary> diary = LoadDiary(kDiaryFolder, area.clock(), area.asker);
    ProgramMedia media(area, DownloadsFolder(), tasks);
    // The accounts' caches are read before the main window exists; their servers are asked once
    // it runs.
    ProgramMail mail(paths.SettingsDir, area);
    mail.Connect();
    area.mail = &mail.Engine().Model();
    ProgramWeather weather(area);
    // Kept for the whole run: PDF pages are drawn through it until the end.
    const std::shared_ptr<pdfview::PdfLibrary> pdf = LoadProgramPdfLibrary();
    RecentLists recent;
    {
        ProgramPaneBooks paneBooks(&mail.Engine().Model());
        ProgramSession session({.updates = *updates,
                                .speech = *speech,
                                .weather = weather,
                                .paneBooks = paneBooks,
                                .tasks = tasks,
                                .diary = diary.get(),
                                .mail = &mail.Engine().Model(),
                                .mailEngine = &mail.Engine(),
                                .media = &media,
                                .pdf = pdf});
        RunMainWindow(session.Context());
        recent = {session.Context().window.actionRecentFiles,
                  session.Context().window.actionRecentDirs};
    }
    mail.StoreAccounts();

    ShutdownSteps steps;
    steps.SpeakAssist = [&speech](std::string_view text) {
        // A text spoken before returning waits for the cues already on their way, so they are
        // heard in the order they were given ("Stopping" before "Stopped").
        if (text.starts_with("...")) {
            speech->SpeechEngine().WaitForTasks();
        }
        SpeakAssist(text);
    };
    steps.SaveBooks = [] { SaveAccounts(AccountRegistry()); };
    steps.SaveDiary = [&diary, &area] { SaveDiary(diary.get(), area.asker); };
    steps.ExitMediaGuide = [&media] { media.ExitMediaGuide(); };
    steps.ExitMediaPlayer = [&media] { media.ExitMediaPlayer(); };
    steps.SaveMails = [&mail] { mail.SaveCaches(); };
    steps.SaveSettings = [&guiFile, &recent] { SaveSettings(guiFile, recent); };
    steps.PrintMemUsage = data::PrintMemUsage;
    steps.StartPendingUpdate = [&updates] { updates->StartPendingUpdate(); };
    steps.StopLog = data::StopLog;
    tasks.RequestStop();
    tasks.Join();
    RunShutdown(steps);
    // A check still waiting to reach the network ends without it.
    updates.reset();
    tasks.Join();
    // The clipboard reader stops, the speech is taken out and its tasks end.
    speech.reset();
    return 0;
}

}  // namespace kestrel
