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
#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"
#include "data/ToolBox.h"
#include "kestrel/common/core/JsonNode.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

using data::Field;

struct UserSettings {
    std::string FirstName, LastName, Email, Country, Language;
    static constexpr auto Fields() {
        using T = UserSettings;
        return std::tuple{Field("FirstName", &T::FirstName), Field("LastName", &T::LastName),
                          Field("Email", &T::Email), Field("Country", &T::Country),
                          Field("Language", &T::Language)};
    }
};

// The names of the period folder levels, each a text of blank-separated words.
struct PeriodSettings {
    std::string Years, Quarters, Months, Groups;
    static constexpr auto Fields() {
        using T = PeriodSettings;
        return std::tuple{Field("Years", &T::Years), Field("Quarters", &T::Quarters),
                          Field("Months", &T::Months), Field("Groups", &T::Groups)};
    }
};

// Favourite folders (keys F5 to F8) and files (F9 to F12).
struct FavoriteSettings {
    static constexpr std::size_t kCount = 4;
    std::vector<std::string> Dir = std::vector<std::string>(kCount);
    std::vector<std::string> File = std::vector<std::string>(kCount);
    static constexpr auto Fields() {
        return std::tuple{Field("Dir", &FavoriteSettings::Dir),
                          Field("File", &FavoriteSettings::File)};
    }
};

struct VisualSettings {
    bool KeepSizeAndPos = false, SlenderLayout = false, Center = false, HideBookingTable = false,
         ColorExternalViews = false, ManageExternalViews = false, EditURL = false,
         ShowHiddenFiles = false, EXIF = false, MarkGeoTag = false;
    static constexpr auto Fields() {
        using T = VisualSettings;
        return std::tuple{Field("KeepSizeAndPos", &T::KeepSizeAndPos),
                          Field("SlenderLayout", &T::SlenderLayout),
                          Field("Center", &T::Center),
                          Field("HideBookingTable", &T::HideBookingTable),
                          Field("ColorExternalViews", &T::ColorExternalViews),
                          Field("ManageExternalViews", &T::ManageExternalViews),
                          Field("EditURL", &T::EditURL),
                          Field("ShowHiddenFiles", &T::ShowHiddenFiles),
                          Field("EXIF", &T::EXIF),
                          Field("MarkGeoTag", &T::MarkGeoTag)};
    }
};

struct FilesSettings {
    bool PermanentDelete = false;
    static constexpr auto Fields() {
        return std::tuple{Field("PermanentDelete", &FilesSettings::PermanentDelete)};
    }
};

struct EditorSettings {
    bool MultiplePages = false;
    static constexpr auto Fields() {
        return std::tuple{Field("MultiplePages", &EditorSettings::MultiplePages)};
    }
};

struct SpeechSettings {
    bool Assist = false, ClipBoard = false, PauseBetweenSentences = false, Punctuation = false,
         Paused = false, Stopped = false;
    static constexpr auto Fields() {
        using T = SpeechSettings;
        return std::tuple{Field("Assist", &T::Assist),
                          Field("ClipBoard", &T::ClipBoard),
                          Field("PauseBetweenSentences", &T::PauseBetweenSentences),
                          Field("Punctuation", &T::Punctuation),
                          Field("Paused", &T::Paused),
                          Field("Stopped", &T::Stopped)};
    }
};

// The sound folder and the sound played for each kind of event.
struct SoundSettings {
    std::string Dir, Query, Announcement, MessageReceived, MessageSend, Done, Error;
    static constexpr auto Fields() {
        using T = SoundSettings;
        return std::tuple{Field("Dir", &T::Dir),
                          Field("Query", &T::Query),
                          Field("Announcement", &T::Announcement),
                          Field("MessageReceived", &T::MessageReceived),
                          Field("MessageSend", &T::MessageSend),
                          Field("Done", &T::Done),
                          Field("Error", &T::Error)};
    }
};

struct MailLastUsed {
    std::string Provider, Mailbox, Mail;
    static constexpr auto Fields() {
        return std::tuple{Field("Provider", &MailLastUsed::Provider),
                          Field("Mailbox", &MailLastUsed::Mailbox),
                          Field("Mail", &MailLastUsed::Mail)};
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
        return std::tuple{Field("Enabled", &T::Enabled),     Field("Providers", &T::Providers),
                          Field("Contacts", &T::Contacts),   Field("LastUsed", &T::LastUsed),
                          Field("SaveMIME", &T::SaveMIME),   Field("SelectDir", &T::SelectDir),
                          Field("OpenLinks", &T::OpenLinks), Field("QuickView", &T::QuickView),
                          Field("TextIsMD", &T::TextIsMD),   Field("LocalCache", &T::LocalCache),
                          Field("PreFetch", &T::PreFetch),   Field("FetchImages", &T::FetchImages)};
    }
};

struct Coordinates {
    double lon = 0, lat = 0;
    static constexpr auto Fields() {
        return std::tuple{Field("lon", &Coordinates::lon), Field("lat", &Coordinates::lat)};
    }
};

struct WeatherSettings {
    std::string Country, Location;
    Coordinates coordinates;
    static constexpr auto Fields() {
        return std::tuple{Field("Country", &WeatherSettings::Country),
                          Field("Location", &WeatherSettings::Location),
                          data::Embed(&WeatherSettings::coordinates)};
    }
};

struct DiskUsageSettings {
    std::string Level, What, Procent;
    static constexpr auto Fields() {
        return std::tuple{Field("Level", &DiskUsageSettings::Level),
                          Field("What", &DiskUsageSettings::What),
                          Field("Procent", &DiskUsageSettings::Procent)};
    }
};

struct PhotographSettings {
    std::string ImportDir, StorageDir;
    data::Time Since, Until;
    bool KeepOriginal = false, NoDoubles = false, Confirm = false;
    static constexpr auto Fields() {
        using T = PhotographSettings;
        return std::tuple{Field("ImportDir", &T::ImportDir),
                          Field("StorageDir", &T::StorageDir),
                          Field("Since", &T::Since),
                          Field("Until", &T::Until),
                          Field("KeepOriginal", &T::KeepOriginal),
                          Field("NoDoubles", &T::NoDoubles),
                          Field("Confirm", &T::Confirm)};
    }
};

struct DuplicateSettings {
    data::List<std::string> SearchDirs;
    bool Recursive = false, SearchByName = false, SearchByContent = false,
         EnableDeleteFiles = false;
    static constexpr auto Fields() {
        using T = DuplicateSettings;
        return std::tuple{Field("SearchDirs", &T::SearchDirs), Field("Recursive", &T::Recursive),
                          Field("SearchByName", &T::SearchByName),
                          Field("SearchByContent", &T::SearchByContent),
                          Field("EnableDeleteFiles", &T::EnableDeleteFiles)};
    }
};

// The file tools' choices; their saved jobs are kept as the file holds them until the file tools
// model them.
struct ManageSettings {
    DiskUsageSettings DiskUsage;
    PhotographSettings Photographs;
    DuplicateSettings Duplicates;
    JsonNode DirSearchs, DirRenames, Backups;
    static constexpr auto Fields() {
        using T = ManageSettings;
        return std::tuple{
            Field("DiskUsage", &T::DiskUsage),   Field("Photographs", &T::Photographs),
            Field("Duplicates", &T::Duplicates), Field("DirSearchs", &T::DirSearchs),
            Field("DirRenames", &T::DirRenames), Field("Backups", &T::Backups)};
    }
};

struct UnitSettings {
    bool KB1024 = false, Metric = false, Dollar = false;
    static constexpr auto Fields() {
        return std::tuple{Field("KB1024", &UnitSettings::KB1024),
                          Field("Metric", &UnitSettings::Metric),
                          Field("Dollar", &UnitSettings::Dollar)};
    }
};

struct LastUsedSettings {
    static constexpr std::size_t kRecentCount = 20;  // entries of each recent list after Load
    std::string FileID, FileExt;
    data::List<std::string> Files, Dirs;
    static constexpr auto Fields() {
        using T = LastUsedSettings;
        return std::tuple{Field("FileID", &T::FileID), Field("FileExt", &T::FileExt),
                          Field("Files", &T::Files), Field("Dirs", &T::Dirs)};
    }
};

struct MediaPermissions {
    bool Download = false, Cookies = false, Scale = false, Speed = false, Volume = false,
         FrameStepping = false, Extern = false, Mute = false, AnimatedGIF = false,
         AnimatedPNG = false;
    static constexpr auto Fields() {
        using T = MediaPermissions;
        return std::tuple{Field("Download", &T::Download),
                          Field("Cookies", &T::Cookies),
                          Field("Scale", &T::Scale),
                          Field("Speed", &T::Speed),
                          Field("Volume", &T::Volume),
                          Field("FrameStepping", &T::FrameStepping),
                          Field("Extern", &T::Extern),
                          Field("Mute", &T::Mute),
                          Field("AnimatedGIF", &T::AnimatedGIF),
                          Field("AnimatedPNG", &T::AnimatedPNG)};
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
        return std::tuple{Field("SharedVolume", &T::SharedVolume),
                          Field("SharedMute", &T::SharedMute),
                          Field("Loop", &T::Loop),
                          Field("Allow", &T::Allow),
                          Field("Subtitle", &T::Subtitle),
                          Field("OSD", &T::OSD),
                          Field("PrevSRW", &T::PrevSRW),
                          Field("PrevSIW", &T::PrevSIW),
                          Field("ShowStat", &T::ShowStat),
                          Field("ShowGuide", &T::ShowGuide),
                          Field("SymmetricalCrop", &T::SymmetricalCrop)};
    }
};

struct DesktopPlay {
    bool Use = false;
    std::string File;
    int Pos = 0, Speed = 0;
    bool Mute = false;
    static constexpr auto Fields() {
        using T = DesktopPlay;
        return std::tuple{Field("Use", &T::Use), Field("File", &T::File), Field("Pos", &T::Pos),
                          Field("Speed", &T::Speed), Field("Mute", &T::Mute)};
    }
};

struct PlayChange {
    bool Speed = false, Volume = false, Scale = false;
    static constexpr auto Fields() {
        return std::tuple{Field("Speed", &PlayChange::Speed), Field("Volume", &PlayChange::Volume),
                          Field("Scale", &PlayChange::Scale)};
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
        return std::tuple{Field("Audio", &T::Audio),
                          Field("Video", &T::Video),
                          Field("AudioFreq", &T::AudioFreq),
                          Field("VideoFreq", &T::VideoFreq),
                          Field("AudioScroll", &T::AudioScroll),
                          Field("VideoScroll", &T::VideoScroll),
                          Field("AudioResume", &T::AudioResume),
                          Field("VideoResume", &T::VideoResume),
                          Field("AudioSpectrumColor", &T::AudioSpectrumColor),
                          Field("VideoSpectrumColor", &T::VideoSpectrumColor),
                          Field("VideoAspect", &T::VideoAspect),
                          Field("Stream", &T::Stream),
                          Field("StreamLowBW", &T::StreamLowBW)};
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
        return std::tuple{Field("Volume", &T::Volume),
                          Field("Speed", &T::Speed),
                          Field("FullScreen", &T::FullScreen),
                          Field("Method", &T::Method),
                          Field("Desktop", &T::Desktop),
                          Field("Change", &T::Change),
                          Field("Render", &T::Render),
                          Field("Resume", &T::Resume),
                          Field("ListButtons", &T::ListButtons),
                          Field("ListButtonAnswers", &T::ListButtonAnswers)};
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
        return std::tuple{Field("Saved", &T::Saved),
                          Field("User", &T::User),
                          Field("DocumentTypes", &T::DocumentTypes),
                          Field("PostSystems", &T::PostSystems),
                          Field("Period", &T::Period),
                          Field("Favorite", &T::Favorite),
                          Field("ShowBalanceTotals", &T::ShowBalanceTotals),
                          Field("GrayBalanceTotals", &T::GrayBalanceTotals),
                          Field("ViewSettings", &T::ViewSettings),
                          Field("ViewSelectedFiles", &T::ViewSelectedFiles),
                          Field("ViewFileInEditor", &T::ViewFileInEditor),
                          Field("ViewFileInExplorer", &T::ViewFileInExplorer),
                          Field("ViewNav", &T::ViewNav),
                          Field("ViewDeleted", &T::ViewDeleted),
                          Field("Font", &T::Font),
                          Field("Programs", &T::Programs),
                          Field("Labels", &T::Labels),
                          Field("EditStyles", &T::EditStyles),
                          Field("Help", &T::Help),
                          Field("HistoryViewMethod", &T::HistoryViewMethod),
                          Field("Visual", &T::Visual),
                          Field("Files", &T::Files),
                          Field("Editor", &T::Editor),
                          Field("Speech", &T::Speech),
                          Field("Sound", &T::Sound),
                          Field("Mail", &T::Mail),
                          Field("Weather", &T::Weather),
                          Field("Manage", &T::Manage),
                          Field("Units", &T::Units),
                          Field("LastUsed", &T::LastUsed),
                          Field("MediaPlayer", &T::MediaPlayer),
                          Field("Play", &T::Play),
                          Field("Calculations", &T::Calculations),
                          Field("CustomColors", &T::CustomColors),
                          Field("FileLabel", &T::FileLabel),
                          Field("RTE", &T::RTE),
                          Field("LastSoftwareUpdateCheck", &T::LastSoftwareUpdateCheck),
                          Field("Software", &T::Software)};
    }
};

// A play position as stored: seconds, and whether the picture was cropped.
struct PlayPosition {
    std::int64_t pos = 0;
    bool crop = false;
    bool operator==(const PlayPosition&) const = default;
};

class KestrelSettings : public SettingsFields {
  public:
    KestrelSettings() = default;
    KestrelSettings(const KestrelSettings&) = delete;
    KestrelSettings& operator=(const KestrelSettings&) = delete;

    // The defaults of a new record (NewKestrelSettings calls it).
    void Init();
    // Derives the font variants from Font.
    void InitFontStyle();

    // Fills the record from the settings file, then repairs it and seeds the lists that are still
    // empty. A file that can't be read shows "ERROR loading <path>" and its error as a note and
    // leaves the defaults (and what was read) in place; a missing file is no error.
    void Load();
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

  private:
    void Repair();
    void SizeRecentLists();
    void SeedDefaults();

    data::Resource resource_;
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

// The document-type index: every type of the settings' list under its extension, later entries
// winning; rebuilt by Load.
void ReloadDocumentTypes(const data::List<DocumentType>& types);
std::optional<DocumentType> FileTypeOf(std::string_view extension);
std::size_t FileTypeCount();
// The file dialogs' filter over the index: "Document type|*.*", then for each title the title
// with its patterns in parentheses and the patterns ("*.jpg;*.png"), all joined by '|'.
std::string DocumentTypeFileDialogFilter();

}  // namespace kestrel
