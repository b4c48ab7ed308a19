#include "kestrel/common/core/Settings.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "data/Assert.h"
#include "data/File.h"
#include "data/FileSystem.h"
#include "data/Format.h"
#include "data/JsonZipFile.h"
#include "data/Log.h"
#include "data/Path.h"
#include "data/Strings.h"
#include "data/TimeHelpers.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/DocumentTypes.h"

namespace kestrel {

namespace {

std::mutex globalsMutex;  // guards the program-wide values below
std::string settingsFileName;
SettingsWriter settingsWriter;
bool dollar = false;

data::Status WriteSettingsFile(std::string_view fileName, const SettingsFields& fields) {
    return data::SaveJSON(fileName, fields, true);
}

// The dated copies of a settings file: its name with "#" and a stamp before the extension.
std::string DatedCopyPattern(std::string_view fileName) {
    return data::TimeStampPath(fileName, "*");
}

// A stamp as Save writes it: 14 digits. The stamp comes from the file, so anything else (a
// separator could lead the copy out of its folder) is replaced by the current one.
bool IsSavedStamp(std::string_view stamp) {
    return stamp.size() == 14 &&
           std::all_of(stamp.begin(), stamp.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keeps the present file under its dated name; the file itself stays where it is, so a failed
// write later still leaves it.
void KeepDatedCopy(const std::string& fileName, std::string_view stamp) {
    if (data::StatPath(fileName) != data::PathState::Exists) return;
    auto bytes = data::ReadWholeFile(fileName, data::kMaxDataFileSize);
    if (!bytes) {
        data::Log("Settings.Save", "ERROR", bytes.error().Text());
        return;
    }
    // An older copy of the same stamp is never replaced.
    if (auto copied = data::SaveDatedCopy(
            fileName, IsSavedStamp(stamp) ? std::string(stamp) : data::TimeStampNow(), *bytes);
        !copied) {
        data::Log("Settings.Save", "ERROR", copied.error().Text());
        return;
    }
    const std::string pattern = DatedCopyPattern(fileName);
    if (std::count(pattern.begin(), pattern.end(), '*') == 1)
        if (auto purged = data::PurgeFiles(pattern, kSettingsCopiesKept); !purged)
            data::Log("Settings.Save", "ERROR", purged.error().Text());
}

}  // namespace

void SetDebugMode(bool on) {
    data::UseAssert.store(on);
}

bool IsDebugMode() {
    return data::UseAssert.load();
}

void SetSettingsFileName(std::string fileName) {
    std::lock_guard lock(globalsMutex);
    settingsFileName = std::move(fileName);
}

std::string SettingsFileName() {
    std::lock_guard lock(globalsMutex);
    return settingsFileName;
}

SettingsWriter SetSettingsWriter(SettingsWriter writer) {
    std::lock_guard lock(globalsMutex);
    return std::exchange(settingsWriter, std::move(writer));
}

std::string AppMoneySign() {
    std::lock_guard lock(globalsMutex);
    return dollar ? "$" : "€";
}

int AppIconResource() {
    std::lock_guard lock(globalsMutex);
    return dollar ? 15 : 8;
}

std::uint64_t NameHash(std::string_view fullPath) {
    return data::FoldHash(fullPath);
}

std::string PlayPosKey(std::string_view fullPath) {
    return data::Base36(NameHash(fullPath));
}

std::unique_ptr<KestrelSettings> NewKestrelSettings() {
    // The settings' destructor lets go of the file-type registry. Made first, the registry is
    // destroyed after the program's settings at exit, whichever of them was used first.
    (void)FileTypes();
    auto settings = std::make_unique<KestrelSettings>();
    settings->Init();
    return settings;
}

KestrelSettings& kestrelSettings() {
    static const std::unique_ptr<KestrelSettings> settings = NewKestrelSettings();
    return *settings;
}

KestrelSettings::~KestrelSettings() {
    FileTypes().ForgetSettingsList(&DocumentTypes);
}

void KestrelSettings::Load(Asker& asker) {
    // Listings append to the list the registry holds: it lets go of the record's list while the
    // file is read into it.
    FileTypes().ForgetSettingsList(&DocumentTypes);
    const std::string fileName = SettingsFileName();
    if (!fileName.empty()) {
        SettingsFields& fields = *this;
        if (auto loaded = data::LoadJSON(fileName, fields, true);
            !loaded && !loaded.error().IsNotFound()) {
            asker.Note("ERROR loading " + fileName + "\n" + loaded.error().Text());
        }
    }
    Repair();
    SizeRecentLists();
    SeedDefaults();
    // The registry indexes the record's list and appends the types that listings meet.
    FileTypes().SetSettingsList(&DocumentTypes);
}

data::Status KestrelSettings::Save() {
    const std::string fileName = SettingsFileName();
    if (fileName.empty()) return data::Fail(data::Error("Settings.Save: no settings file name"));
    KeepDatedCopy(fileName, Saved);

    const std::string previousStamp = Saved;
    SettingsWriter writer;
    {
        std::lock_guard lock(globalsMutex);
        writer = settingsWriter ? settingsWriter : WriteSettingsFile;
    }
    // Tasks may still change fields: the file gets a copy taken under the lock.
    const SettingsFields snapshot = Exclusive([&] {
        Saved = data::TimeStampNow();
        // Listings append document types under the registry's own lock.
        return FileTypes().resourceFileTypes.Exclusive(
            [&] { return static_cast<const SettingsFields&>(*this); });
    });
    const data::Status written = writer(fileName, snapshot);
    if (!written) {
        // The file on disk still holds the previous save, so its stamp stays the record's too.
        Exclusive([&] { Saved = previousStamp; });
        data::Log("Settings.Save", "ERROR", written.error().Text());
    }
    return written;
}

std::shared_ptr<EditStyle> KestrelSettings::GetStyle(std::string_view name) const {
    return FindEditStyle(EditStyles, name);
}

void KestrelSettings::SaveStyle(const std::shared_ptr<EditStyle>& style) {
    PutEditStyle(EditStyles, style);
}

const JsonNode* KestrelSettings::DefaultMailProvider() const {
    if (!Mail.Enabled) return nullptr;
    for (const JsonNode& provider : Mail.Providers.Items()) {
        const JsonNode* locked = provider.Find("Locked");
        if (!locked || !locked->AsBool()) return &provider;
    }
    return nullptr;
}

bool KestrelSettings::IsEmailEnabled() const {
    return DefaultMailProvider() != nullptr;
}

PlayPosition KestrelSettings::PlayPos(std::optional<std::string_view> filePath) {
    if (!filePath) return {};
    const std::string key = PlayPosKey(*filePath);
    return Exclusive([&] {
        const auto found = Play.Resume.find(key);
        if (found == Play.Resume.end()) return PlayPosition{};
        const std::int64_t stored = found->second;
        return PlayPosition{stored < 0 ? -stored : stored, stored < 0};
    });
}

void KestrelSettings::SetPlayPos(std::optional<std::string_view> filePath, std::int64_t pos,
                                 std::int64_t duration, bool crop) {
    static constexpr std::size_t kMaxPositions = 1000;
    static constexpr std::int64_t kMargin = 10;  // seconds at either end that count as no position
    if (!filePath) return;
    const std::string key = PlayPosKey(*filePath);
    Exclusive([&] {
        if (Play.Resume.IsNull() || Play.Resume.size() > kMaxPositions) Play.Resume.MakeEmpty();
        if (pos > kMargin && pos < duration - kMargin) {
            Play.Resume[key] = crop ? -pos : pos;
        } else {
            Play.Resume.erase(key);
        }
    });
}

void KestrelSettings::SizeRecentLists() {
    LastUsed.Files.resize(LastUsedSettings::kRecentCount);
    LastUsed.Dirs.resize(LastUsedSettings::kRecentCount);
}

void KestrelSettings::Repair() {
    Play.Render.AudioFreq = std::clamp(Play.Render.AudioFreq, 4000, 20000);
    Play.Render.VideoFreq = std::clamp(Play.Render.VideoFreq, 4000, 20000);
    Play.Render.Stream = std::clamp(Play.Render.Stream, 240, 2160);
    if (Play.Render.Stream > 720) {
        Play.Render.Stream = 720;
        Play.Render.StreamLowBW = true;
    }
    if (Play.ListButtonAnswers.IsNull() || Play.ListButtonAnswers.size() > 100)
        Play.ListButtonAnswers.MakeEmpty();
    MediaPlayer.Allow.Download = false;
    InitFontStyle();
    Manage.Duplicates.EnableDeleteFiles = false;
    if (data::StringIsEmpty(Visual.MapHost)) Visual.MapHost = VisualSettings::kDefaultMapHost;
    {
        std::lock_guard lock(globalsMutex);
        dollar = Units.Dollar;
    }
    data::SetBytesPerKB(Units.KB1024 ? 1024 : 1000);
    // Fixed-length lists keep their length whatever the file held.
    Favorite.Dir.resize(FavoriteSettings::kCount);
    Favorite.File.resize(FavoriteSettings::kCount);
    CustomColors.resize(kCustomColorCount);
}

}  // namespace kestrel
