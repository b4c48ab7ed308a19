#pragma once
// The program-wide settings record and its file "Kestrel_Settings.zip": every preference of the
// user, made with its defaults at start, filled from the file once at start-up (Load) and written
// back once when the program ends (Save).
//
// The GUI thread and background tasks share the record. A task that changes a field while others
// may read it does so inside Exclusive, and reads such a field inside Exclusive too; Save writes
// a copy taken under the same lock. Play positions are kept under it by PlayPos and SetPlayPos.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "data/Error.h"
#include "data/Event.h"
#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/common/core/ManageRecords.h"
#include "kestrel/common/core/Program.h"
#include "kestrel/common/core/SettingsRecords.h"
#include "kestrel/common/core/Tool.h"

namespace kestrel {

class Asker;

struct UserSettings {
    std::string FirstName, LastName, Email, Country, Language;
    static constexpr auto Fields() {
        using T = UserSettings;
        return std::tuple{data::Field("FirstName", &T::FirstName),
                          data::Field("LastName", &T::LastName), data::Field("Email", &T::Email),
                          data::Field("Country", &T::Country),
                          data::Field("Language", &T::Language)};
    }
};

// The names of the period folder levels, each a text of blank-separated words.
struct PeriodSettings {
    std::string Years, Quarters, Months, Groups;
    static constexpr auto Fields() {
        using T = PeriodSettings;
        return std::tuple{data::Field("Years", &T::Years), data::Field("Quarters", &T::Quarters),
                          data::Field("Months", &T::Months), data::Field("Groups", &T::Groups)};
    }
};

// Favourite folders (keys F5 to F8) and files (F9 to F12).
struct FavoriteSettings {
    static constexpr std::size_t kCount = 4;
    std::vector<std::string> Dir = std::vector<std::string>(kCount);
    std::vector<std::string> File = std::vector<std::string>(kCount);
    static constexpr auto Fields() {
        return std::tuple{data::Field("Dir", &FavoriteSettings::Dir),
                          data::Field("File", &FavoriteSettings::File)};
    }
};

struct VisualSettings {
    bool KeepSizeAndPos = false, SlenderLayout = false, Center = false, HideBookingTable = false,
         ColorExternalViews = false, ManageExternalViews = false, EditURL = false,
         ShowHiddenFiles = false, EXIF = false, MarkGeoTag = false;
    // The web map site that shows a photo's position (its "/maps?q=" page).
    std::string MapHost = std::string(kDefaultMapHost);
    static constexpr std::string_view kDefaultMapHost = "https://www.google.com";
    static constexpr auto Fields() {
        using T = VisualSettings;
        return std::tuple{data::Field("KeepSizeAndPos", &T::KeepSizeAndPos),
                          data::Field("SlenderLayout", &T::SlenderLayout),
                          data::Field("Center", &T::Center),
                          data::Field("HideBookingTable", &T::HideBookingTable),
                          data::Field("ColorExternalViews", &T::ColorExternalViews),
                          data::Field("ManageExternalViews", &T::ManageExternalViews),
                          data::Field("EditURL", &T::EditURL),
                          data::Field("ShowHiddenFiles", &T::ShowHiddenFiles),
                          data::Field("EXIF", &T::EXIF),
                          data::Field("MarkGeoTag", &T::MarkGeoTag),
                          data::Field("MapHost", &T::MapHost)};
    }
};

struct FilesSettings {
    bool PermanentDelete = false;
    static constexpr auto Fields() {
        return std::tuple{data::Field("PermanentDelete", &FilesSettings::PermanentDelete)};
    }
};

struct EditorSettings {
    bool MultiplePages = false;
    static constexpr auto Fields() {
        return std::tuple{data::Field("MultiplePages", &EditorSettings::MultiplePages)};
    }
};

// Spoken feedback and its switches. Paused and Stopped are never both on.
struct SpeechSettings {
    bool Assist = false, ClipBoard = false, PauseBetweenSentences = false, Punctuation = false,
         Paused = false, Stopped = false;
    static constexpr auto Fields() {
        using T = SpeechSettings;
        return std::tuple{data::Field("Assist", &T::Assist),
                          data::Field("ClipBoard", &T::ClipBoard),
                          data::Field("PauseBetweenSentences", &T::PauseBetweenSentences),
                          data::Field("Punctuation", &T::Punctuation),
                          data::Field("Paused", &T::Paused),
                          data::Field("Stopped", &T::Stopped)};
    }
};

// The sound folder and the sound played for each kind of event.
struct SoundSettings {
    std::string Dir, Query, Announcement, MessageReceived, MessageSend, Done, Error;
    static constexpr auto Fields() {
        using T = SoundSettings;
        return std::tuple{data::Field("Dir", &T::Dir),
                          data::Field("Query", &T::Query),
                          data::Field("Announcement", &T::Announcement),
                          data::Field("MessageReceived", &T::MessageReceived),
                          data::Field("MessageSend", &T::MessageSend),
                          data::Field("Done", &T::Done),
                          data::Field("Error", &T::Error)};
    }
};

struct MailLastUsed {
    std::string Provider, Mailbox, Mail;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Provider", &MailLastUsed::Provider),
                          data::Field("Mailbox", &MailLastUsed::Mailbox),
                          data::Field("Mail", &MailLastUsed::Mail)};
    }
};

// Mail accounts and contacts are kept as the file holds them until the mail engine models them.
struct MailSettings {
    bool Enabled = false;
    JsonNode Providers, Contacts;
    MailLastUsed LastUsed;
    bool SaveMIME = false, SelectDir = false, OpenLinks = false, QuickView = false,
         TextIsMD = false, LocalCache = false, PreFetch = false, FetchImages = false;
    static constexpr auto Fields() {
        using T = MailSettings;
        return std::tuple{
            data::Field("Enabled", &T::Enabled),     data::Field("Providers", &T::Providers),
            data::Field("Contacts", &T::Contacts),   data::Field("LastUsed", &T::LastUsed),
            data::Field("SaveMIME", &T::SaveMIME),   data::Field("SelectDir", &T::SelectDir),
            data::Field("OpenLinks", &T::OpenLinks), data::Field("QuickView", &T::QuickView),
            data::Field("TextIsMD", &T::TextIsMD),   data::Field("LocalCache", &T::LocalCache),
            data::Field("PreFetch", &T::PreFetch),   data::Field("FetchImages", &T::FetchImages)};
    }
};

struct Coordinates {
    double lon = 0, lat = 0;
    static constexpr auto Fields() {
        return std::tuple{data::Field("lon", &Coordinates::lon),
                          data::Field("lat", &Coordinates::lat)};
    }
};

struct WeatherSettings {
    std::string Country, Location;
    Coordinates coordinates;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Country", &WeatherSettings::Country),
                          data::Field("Location", &WeatherSettings::Location),
                          data::Embed(&WeatherSettings::coordinates)};
    }
};

struct DiskUsageSettings {
    std::string Level, What, Procent;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Level", &DiskUsageSettings::Level),
                          data::Field("What", &DiskUsageSettings::What),
                          data::Field("Procent", &DiskUsageSettings::Procent)};
    }
};

struct PhotographSettings {
    std::string ImportDir, StorageDir;
    data::Time Since, Until;
    bool KeepOriginal = false, NoDoubles = false, Confirm = false;
    static constexpr auto Fields() {
        using T = PhotographSettings;
        return std::tuple{data::Field("ImportDir", &T::ImportDir),
                          data::Field("StorageDir", &T::StorageDir),
                          data::Field("Since", &T::Since),
                          data::Field("Until", &T::Until),
                          data::Field("KeepOriginal", &T::KeepOriginal),
                          data::Field("NoDoubles", &T::NoDoubles),
                          data::Field("Confirm", &T::Confirm)};
    }
};

struct DuplicateSettings {
    data::List<std::string> SearchDirs;
    bool Recursive = false, SearchByName = false, SearchByContent = false,
         EnableDeleteFiles = false;
    static constexpr auto Fields() {
        using T = DuplicateSettings;
        return std::tuple{data::Field("SearchDirs", &T::SearchDirs),
                          data::Field("Recursive", &T::Recursive),
                          data::Field("SearchByName", &T::SearchByName),
                          data::Field("SearchByContent", &T::SearchByContent),
                          data::Field("EnableDeleteFiles", &T::EnableDeleteFiles)};
    }
};

// The file tools' choices and their saved jobs.
struct ManageSettings {
    DiskUsageSettings DiskUsage;
    PhotographSettings Photographs;
    DuplicateSettings Duplicates;
    data::List<DirSearch> DirSearchs;
    data::List<DirRename> DirRenames;
    data::List<Backup> Backups;
    static constexpr auto Fields() {
        using T = ManageSettings;
        return std::tuple{
            data::Field("DiskUsage", &T::DiskUsage),   data::Field("Photographs", &T::Photographs),
            data::Field("Duplicates", &T::Duplicates), data::Field("DirSearchs", &T::DirSearchs),
            data::Field("DirRenames", &T::DirRenames), data::Field("Backups", &T::Backups)};
    }
};

struct UnitSettings {
    bool KB1024 = false, Metric = false, Dollar = false;
    static constexpr auto Fields() {
        return std::tuple{data::Field("KB1024", &UnitSettings::KB1024),
                          data::Field("Metric", &UnitSettings::Metric),
                          data::Field("Dollar", &UnitSettings::Dollar)};
    }
};

struct LastUsedSettings {
    static constexpr std::size_t kRecentCount = 20;  // entries of each recent list after Load
    std::string FileID, FileExt;
    data::List<std::string> Files, Dirs;
    static constexpr auto Fields() {
        using T = LastUsedSettings;
        return std::tuple{data::Field("FileID", &T::FileID), data::Field("FileExt", &T::FileExt),
                          data::Field("Files", &T::Files), data::Field("Dirs", &T::Dirs)};
    }
};

struct MediaPermissions {
    bool Download = false, Cookies = false, Scale = false, Speed = false, Volume = false,
         FrameStepping = false, Extern = false, Mute = false, AnimatedGIF = false,
         AnimatedPNG = false;
    static constexpr auto Fields() {
        using T = MediaPermissions;
        return std::tuple{data::Field("Download", &T::Download),
                          data::Field("Cookies", &T::Cookies),
                          data::Field("Scale", &T::Scale),
                          data::Field("Speed", &T::Speed),
                          data::Field("Volume", &T::Volume),
                          data::Field("FrameStepping", &T::FrameStepping),
                          data::Field("Extern", &T::Extern),
                          data::Field("Mute", &T::Mute),
                          data::Field("AnimatedGIF", &T::AnimatedGIF),
                          data::Field("AnimatedPNG", &T::AnimatedPNG)};
    }
};

struct MediaPlayerSettings {
    bool SharedVolume = false, SharedMute = false, Loop = false;
    MediaPermissions Allow;
    SubtitleAppearance Subtitle, OSD;
    data::Time PrevSRW, PrevSIW;
    bool ShowStat = false, ShowGuide = false, SymmetricalCrop = false;
    static constexpr auto Fields() {
        using T = MediaPlayerSettings;
        return std::tuple{data::Field("SharedVolume", &T::SharedVolume),
                          data::Field("SharedMute", &T::SharedMute),
                          data::Field("Loop", &T::Loop),
                          data::Field("Allow", &T::Allow),
                          data::Field("Subtitle", &T::Subtitle),
                          data::Field("OSD", &T::OSD),
                          data::Field("PrevSRW", &T::PrevSRW),
                          data::Field("PrevSIW", &T::PrevSIW),
                          data::Field("ShowStat", &T::ShowStat),
                          data::Field("ShowGuide", &T::ShowGuide),
                          data::Field("SymmetricalCrop", &T::SymmetricalCrop)};
    }
};

struct DesktopPlay {
    bool Use = false;
    std::string File;
    int Pos = 0, Speed = 0;
    bool Mute = false;
    static constexpr auto Fields() {
        using T = DesktopPlay;
        return std::tuple{data::Field("Use", &T::Use), data::Field("File", &T::File),
                          data::Field("Pos", &T::Pos), data::Field("Speed", &T::Speed),
                          data::Field("Mute", &T::Mute)};
    }
};

struct PlayChange {
    bool Speed = false, Volume = false, Scale = false;
    static constexpr auto Fields() {
        return std::tuple{data::Field("Speed", &PlayChange::Speed),
                          data::Field("Volume", &PlayChange::Volume),
                          data::Field("Scale", &PlayChange::Scale)};
    }
};

struct PlayRender {
    std::string Audio, Video;
    int AudioFreq = 0, VideoFreq = 0;
    bool AudioScroll = false, VideoScroll = false, AudioResume = false, VideoResume = false;
    std::string AudioSpectrumColor, VideoSpectrumColor, VideoAspect;
    int Stream = 0;
    bool StreamLowBW = false;
    static constexpr auto Fields() {
        using T = PlayRender;
        return std::tuple{data::Field("Audio", &T::Audio),
                          data::Field("Video", &T::Video),
                          data::Field("AudioFreq", &T::AudioFreq),
                          data::Field("VideoFreq", &T::VideoFreq),
                          data::Field("AudioScroll", &T::AudioScroll),
                          data::Field("VideoScroll", &T::VideoScroll),
                          data::Field("AudioResume", &T::AudioResume),
                          data::Field("VideoResume", &T::VideoResume),
                          data::Field("AudioSpectrumColor", &T::AudioSpectrumColor),
                          data::Field("VideoSpectrumColor", &T::VideoSpectrumColor),
                          data::Field("VideoAspect", &T::VideoAspect),
                          data::Field("Stream", &T::Stream),
                          data::Field("StreamLowBW", &T::StreamLowBW)};
    }
};

struct PlaySettings {
    bool pause = false, mute = false;  // the player's state now, not kept
    int Volume = 0, Speed = 0;
    bool FullScreen = false;
    std::string Method;
    DesktopPlay Desktop;
    PlayChange Change;
    PlayRender Render;
    data::Map<std::int64_t> Resume;  // play positions by file key; negative: cropped
    data::List<std::shared_ptr<MediaPlayListButton>> ListButtons;
    data::Map<std::string> ListButtonAnswers;
    static constexpr auto Fields() {
        using T = PlaySettings;
        return std::tuple{data::Field("Volume", &T::Volume),
                          data::Field("Speed", &T::Speed),
                          data::Field("FullScreen", &T::FullScreen),
                          data::Field("Method", &T::Method),
                          data::Field("Desktop", &T::Desktop),
                          data::Field("Change", &T::Change),
                          data::Field("Render", &T::Render),
                          data::Field("Resume", &T::Resume),
                          data::Field("ListButtons", &T::ListButtons),
                          data::Field("ListButtonAnswers", &T::ListButtonAnswers)};
    }
};

// The font variants derived from the settings' font.
struct FontStyles {
    Font normal, bold, italic, underline, big, small;
};

// The history view's ways of showing balances.
enum HistoryViewMethod : int {
    HVM_Off,
    HVM_Debit,
    HVM_Credit,
    HVM_Start,
    HVM_End,
    HVM_Diff,
    HVM_SinglePeriod,
    HVM_All
};

// Every stored field of the settings, in file order; copyable, so Save can write a copy.
struct SettingsFields {
    std::string Saved;  // local time stamp of the last save, 14 digits
    UserSettings User;
    data::List<DocumentType> DocumentTypes;
    data::Map<data::List<Post>> PostSystems;
    PeriodSettings Period;
    FavoriteSettings Favorite;
    bool ShowBalanceTotals = false, GrayBalanceTotals = false;
    bool ViewSettings = false, ViewSelectedFiles = false, ViewFileInEditor = false,
         ViewFileInExplorer = false, ViewNav = false, ViewDeleted = false;
    kestrel::Font Font;
    FontStyles font;  // derived from Font at load
    data::List<Program> Programs;
    data::List<ColorLabel> Labels;
    data::List<std::shared_ptr<EditStyle>> EditStyles;
    Tool Help;
    int HistoryViewMethod = HVM_Off;
    VisualSettings Visual;
    FilesSettings Files;
    EditorSettings Editor;
    SpeechSettings Speech;
    SoundSettings Sound;
    MailSettings Mail;
    WeatherSettings Weather;
    ManageSettings Manage;
    UnitSettings Units;
    LastUsedSettings LastUsed;
    MediaPlayerSettings MediaPlayer;
    PlaySettings Play;
    data::List<NamedStringValue> Calculations;
    static constexpr std::size_t kCustomColorCount = 16;
    std::vector<Color> CustomColors = std::vector<Color>(kCustomColorCount);
    data::Map<std::string> FileLabel;  // colour label by full path, outside any books folder
    data::List<std::string> RTE;       // the last run-time error reports
    data::Time LastSoftwareUpdateCheck;
    SoftwareRelease Software;

    static constexpr auto Fields() {
        using T = SettingsFields;
        return std::tuple{data::Field("Saved", &T::Saved),
                          data::Field("User", &T::User),
                          data::Field("DocumentTypes", &T::DocumentTypes),
                          data::Field("PostSystems", &T::PostSystems),
                          data::Field("Period", &T::Period),
                          data::Field("Favorite", &T::Favorite),
                          data::Field("ShowBalanceTotals", &T::ShowBalanceTotals),
                          data::Field("GrayBalanceTotals", &T::GrayBalanceTotals),
                          data::Field("ViewSettings", &T::ViewSettings),
                          data::Field("ViewSelectedFiles", &T::ViewSelectedFiles),
                          data::Field("ViewFileInEditor", &T::ViewFileInEditor),
                          data::Field("ViewFileInExplorer", &T::ViewFileInExplorer),
                          data::Field("ViewNav", &T::ViewNav),
                          data::Field("ViewDeleted", &T::ViewDeleted),
                          data::Field("Font", &T::Font),
                          data::Field("Programs", &T::Programs),
                          data::Field("Labels", &T::Labels),
                          data::Field("EditStyles", &T::EditStyles),
                          data::Field("Help", &T::Help),
                          data::Field("HistoryViewMethod", &T::HistoryViewMethod),
                          data::Field("Visual", &T::Visual),
                          data::Field("Files", &T::Files),
                          data::Field("Editor", &T::Editor),
                          data::Field("Speech", &T::Speech),
                          data::Field("Sound", &T::Sound),
                          data::Field("Mail", &T::Mail),
                          data::Field("Weather", &T::Weather),
                          data::Field("Manage", &T::Manage),
                          data::Field("Units", &T::Units),
                          data::Field("LastUsed", &T::LastUsed),
                          data::Field("MediaPlayer", &T::MediaPlayer),
                          data::Field("Play", &T::Play),
                          data::Field("Calculations", &T::Calculations),
                          data::Field("CustomColors", &T::CustomColors),
                          data::Field("FileLabel", &T::FileLabel),
                          data::Field("RTE", &T::RTE),
                          data::Field("LastSoftwareUpdateCheck", &T::LastSoftwareUpdateCheck),
                          data::Field("Software", &T::Software)};
    }
};

// A play position as stored: seconds, and whether the picture was cropped.
struct PlayPosition {
    std::int64_t pos = 0;
    bool crop = false;
    bool operator==(const PlayPosition&) const = default;
};

// The parts of the record that a screen shows beside the Settings tab: the play-list buttons
// (Play.ListButtons) and the Media Player group's switches (MediaPlayer, the program guide's
// among them).
enum class SettingsPart { PlayListButtons, MediaPlayer };

class KestrelSettings : public SettingsFields {
  public:
    KestrelSettings() = default;
    // The document-type registry lets go of the record's list.
    ~KestrelSettings();
    KestrelSettings(const KestrelSettings&) = delete;
    KestrelSettings& operator=(const KestrelSettings&) = delete;

    // The defaults of a new record (NewKestrelSettings calls it).
    void Init();
    // Derives the font variants from Font.
    void InitFontStyle();

    // Fills the record from the settings file, then repairs it and seeds the lists that are still
    // empty. A file that can't be read shows "ERROR loading <path>" and its error as a note of
    // `asker` and leaves the defaults (and what was read) in place; a missing file is no error.
    void Load(Asker& asker);
    // Keeps a copy of the present file under its dated name (the ten newest such copies stay),
    // stamps Saved and writes the record through the atomic replace. A failed write is logged
    // and returned, and leaves the previous file as it was.
    [[nodiscard]] data::Status Save();

    // Runs `action` under the record's lock and returns what it returns.
    template <class Action>
    decltype(auto) Exclusive(Action&& action) {
        return resource_.Exclusive(std::forward<Action>(action));
    }

    // The first note style of that ID, or null.
    std::shared_ptr<EditStyle> GetStyle(std::string_view name) const;
    // Keeps a style: nothing when that very style is listed; else it replaces the last listed
    // style equal to it in every field, or is appended.
    void SaveStyle(const std::shared_ptr<EditStyle>& style);
    // The first unlocked mail account while mail is enabled; null otherwise.
    const JsonNode* DefaultMailProvider() const;
    bool IsEmailEnabled() const;

    // The stored play position of a file given by its full path (none: no file).
    PlayPosition PlayPos(std::optional<std::string_view> filePath);
    void SetPlayPos(std::optional<std::string_view> filePath, std::int64_t pos,
                    std::int64_t duration, bool crop);

    // The folder and file to reopen after start-up, from the GUI settings (the shell fills them).
    std::string prevDataDirName, prevDataFileName;

    // Told after the Settings tab changed a part of the record that another screen shows, so
    // that the screen follows at once. GUI thread.
    data::EventT<SettingsPart>& PartChanged() { return partChanged_.Event(); }
    void TellChanged(SettingsPart part) { partChanged_.Publish(part); }

  private:
    void Repair();
    void SizeRecentLists();
    void SeedDefaults();

    data::Resource resource_;
    data::PublisherT<SettingsPart> partChanged_;
};

// A new record with its defaults.
std::unique_ptr<KestrelSettings> NewKestrelSettings();
// The program's one settings record, made with its defaults on first use.
KestrelSettings& kestrelSettings();

// Debug mode: a switch read once at start-up, off by default. It turns the program's assertions
// on, and features offer their developer variants while it is on.
void SetDebugMode(bool on);
bool IsDebugMode();

// The full path of the settings file, fixed at start-up.
void SetSettingsFileName(std::string fileName);
std::string SettingsFileName();
// The name of the settings file in the settings folder, and the number of dated copies kept.
inline constexpr std::string_view kSettingsFileName = "Kestrel_Settings.zip";
inline constexpr int kSettingsCopiesKept = 10;

// The key of a file's play position: the file's name hash in base 36.
std::uint64_t NameHash(std::string_view fullPath);
std::string PlayPosKey(std::string_view fullPath);

// The money sign and the resource number of the window icon, as the units setting chose them.
std::string AppMoneySign();
int AppIconResource();

// Where Save writes the record; tests put a failing writer here. The previous writer is
// returned; an empty one restores the data file writer.
using SettingsWriter =
    std::function<data::Status(std::string_view fileName, const SettingsFields& fields)>;
SettingsWriter SetSettingsWriter(SettingsWriter writer);

// The resource folder beside the executable, which the default play-list buttons point into;
// the shell sets it before Load.
void SetSettingsResourceFolder(std::string folder);

}  // namespace kestrel
