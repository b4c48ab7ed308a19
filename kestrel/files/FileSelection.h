#pragma once
// What the file panes need of the shell: the current folder and file, and the ways to change
// them. The shell implements it over its own selection; PlainFileSelection keeps the two itself
// and tells a listener, for a program part or a test that has no shell.

#include <functional>

namespace data {
class Dir;
class File;
}  // namespace data

namespace kestrel {

class FileSelection {
  public:
    virtual ~FileSelection() = default;
    virtual data::Dir* DataDir() const = 0;
    // Makes the folder current (nothing when it already is).
    virtual void SetDataDir(data::Dir* dir) = 0;
    virtual data::File* DataFile() const = 0;
    virtual void SetDataFile(data::File* file) = 0;
    // A folder switch is in progress.
    virtual bool DuringSetDataDir() const { return false; }
    // The shell is making a file current.
    virtual bool DuringSetDataFile() const { return false; }
};

class PlainFileSelection : public FileSelection {
  public:
    data::Dir* DataDir() const override { return dir_; }
    void SetDataDir(data::Dir* dir) override {
        if (dir == dir_) return;
        dir_ = dir;
        file_ = nullptr;
        if (dirChanged) dirChanged(dir);
    }
    data::File* DataFile() const override { return file_; }
    void SetDataFile(data::File* file) override {
        if (file == file_) return;
        file_ = file;
        if (fileChanged) fileChanged(file);
    }

    std::function<void(data::Dir*)> dirChanged;
    std::function<void(data::File*)> fileChanged;

  private:
    data::Dir* dir_ = nullptr;
    data::File* file_ = nullptr;
};

}  // namespace kestrel
