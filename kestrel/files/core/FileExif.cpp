#include "kestrel/files/core/FileExif.h"

#include <map>
#include <mutex>

#include "data/File.h"
#include "data/FileSystem.h"

namespace kestrel {

namespace {

// Photos larger than this are not read for EXIF data.
constexpr std::uint64_t kMaxPhotoBytes = 512ull * 1024 * 1024;

class ExifCache {
  public:
    std::shared_ptr<const EXIF> Find(const data::File* file) {
        std::lock_guard lock(mutex_);
        auto it = records_.find(file);
        return it == records_.end() ? nullptr : it->second;
    }
    void Store(const data::File* file, std::shared_ptr<const EXIF> record) {
        std::lock_guard lock(mutex_);
        records_[file] = std::move(record);
    }

  private:
    std::mutex mutex_;
    // File records are never freed while the program runs, so their addresses are stable keys.
    std::map<const data::File*, std::shared_ptr<const EXIF>> records_;
};

ExifCache& Cache() {
    static ExifCache cache;
    return cache;
}

std::shared_ptr<const EXIF> ReadRecord(data::File& file) {
    auto bytes = data::ReadWholeFile(file.Title.Str(), kMaxPhotoBytes);
    if (!bytes) return EmptyEXIF();
    return std::make_shared<const EXIF>(ReadExifRecord(*bytes, file.LastModified()));
}

}  // namespace

const std::shared_ptr<const EXIF>& EmptyEXIF() {
    static const std::shared_ptr<const EXIF> empty = std::make_shared<const EXIF>();
    return empty;
}

std::shared_ptr<const EXIF> LoadEXIF(data::File* file, bool readExif) {
    if (!file || !readExif || !IsExifFileExt(file->Ext.Str())) return nullptr;
    if (auto record = Cache().Find(file)) return record;
    // The empty record stands in while the file is read.
    Cache().Store(file, EmptyEXIF());
    auto record = ReadRecord(*file);
    Cache().Store(file, record);
    return record;
}

bool HasGeoTag(data::File* file, bool readExif) {
    auto record = LoadEXIF(file, readExif);
    return record && record->lat != 0 && record->long_ != 0;
}

}  // namespace kestrel
