#pragma once
// One file record of the utility library's folder tree.

#include <atomic>
#include <cstdint>
#include <string>

#include "data/Time.h"

namespace data {

class Dir;

class File {
  public:
    std::string ID;     // the file name without extension
    std::string Title;  // the full path
    std::string Ext;    // the extension without dot, lower case ("tool.kst" for notes.Tool.kst)
    std::int64_t Size = 0;
    Time Modified;
    Dir* Parent = nullptr;  // the folder that holds the record
    std::string Label;      // stays empty in this tree

    // Found by the last listing of its folder.
    bool Exists() const { return exists_.load(); }
    void SetExists(bool exists) { exists_.store(exists); }

    // The whole file, read afresh at every call; empty when it can't be read.
    std::string Content() const;

  private:
    std::atomic<bool> exists_{false};
};

}  // namespace data
