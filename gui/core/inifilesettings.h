#pragma once
// The GUI settings file ("GUI_Settings.ini" in the settings folder): window placements, splitter
// positions, table layouts and the last selected directory and file, one line per key. Entries
// stamped with their last use expire when they are not used for the expiry duration.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/IniFile.h"
#include "data/Time.h"

namespace gui {

// A settings store.
class Settings {
  public:
    virtual ~Settings() = default;
    virtual std::optional<std::string> Get(std::string_view key) const = 0;
    virtual std::optional<data::Time> Timestamp(std::string_view key) const = 0;
    // Stores an entry that never expires.
    virtual data::Status Put(std::string_view key, std::string value) = 0;
    // Stores an entry stamped with the current time.
    virtual data::Status PutExpiring(std::string_view key, std::string value) = 0;
    virtual void Remove(std::string_view key) = 0;
    virtual data::Duration ExpireDuration() const = 0;
    virtual void SetExpireDuration(data::Duration d) = 0;
    virtual data::Status Load() = 0;
    virtual data::Status Save() = 0;
};

class IniFileSettings : public Settings {
  public:
    explicit IniFileSettings(std::string fileName) : fileName_(std::move(fileName)) {}

    std::optional<std::string> Get(std::string_view key) const override;
    std::optional<data::Time> Timestamp(std::string_view key) const override;
    data::Status Put(std::string_view key, std::string value) override;
    data::Status PutExpiring(std::string_view key, std::string value) override;
    void Remove(std::string_view key) override;
    data::Duration ExpireDuration() const override { return expireDuration_; }
    void SetExpireDuration(data::Duration d) override { expireDuration_ = d; }
    bool Portable() const { return portable_; }
    void SetPortable(bool portable) { portable_ = portable; }

    // The file's full path: the application-data folder, the organization and product names and
    // the file name; in portable mode the file name taken from the working directory. Empty when
    // the folder cannot be found.
    std::string FilePath() const;

    // Reads the file; a missing file loads nothing. Bad lines are skipped and logged, the lines
    // after them still load.
    data::Status Load() override;
    // Writes the file through a temporary file beside it that then replaces it, so a failed save
    // leaves the previous file whole.
    data::Status Save() override;

  private:
    std::string fileName_;
    data::IniEntries entries_;
    data::Duration expireDuration_{0};
    bool portable_ = false;
};

// The user's roaming application-data folder.
data::Result<std::string> AppDataPath();
// A shell folder by its CSIDL.
data::Result<std::string> KnownFolderPath(int csidl);
// The logical drive roots ("C:\", "D:\") in the order Windows lists them.
data::Result<std::vector<std::string>> DriveNames();

}  // namespace gui
