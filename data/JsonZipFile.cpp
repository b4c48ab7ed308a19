#include "data/JsonZipFile.h"

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Zip.h"

namespace data {

std::string JsonEntryName(std::string_view fileName) {
    return SplitPath(fileName).Name + ".json";
}

Status SaveJSONText(std::string_view fileName, std::string_view json, bool useCompression) {
    if (!useCompression) {
        std::string text;
        text.reserve(json.size() + 1);
        text += json;
        text += '\n';
        return SaveFileAtomically(fileName, text);
    }
    auto archive = ZipSingleEntry(JsonEntryName(fileName), json);
    if (!archive) return Fail(Error("save " + std::string(fileName), archive.error()));
    return SaveFileAtomically(fileName, *archive);
}

Result<std::string> LoadJSONText(std::string_view fileName, bool useCompression) {
    const auto failed = [&](const Error& error) {
        return Fail(Error("load " + std::string(fileName), error));
    };
    auto bytes = ReadWholeFile(fileName, kMaxDataFileSize);
    if (!bytes) return failed(bytes.error());
    if (!useCompression) return bytes;
    auto reader = ZipReader::Open(std::move(*bytes));
    if (!reader) return failed(reader.error());
    const auto& entries = reader->Entries();
    const std::string wanted = JsonEntryName(fileName);
    const ZipEntry* taken = nullptr;
    for (const ZipEntry& entry : entries) {
        if (entry.Name == wanted) {
            taken = &entry;
            break;
        }
    }
    // A file the user renamed still holds its one entry under the old name.
    if (!taken && entries.size() == 1) taken = &entries.front();
    if (!taken) {
        return failed(Error(entries.empty() ? "zip: the archive holds no entry"
                                            : "zip: the archive holds no entry " + wanted));
    }
    auto content = reader->Read(*taken);
    if (!content) return failed(content.error());
    return content;
}

}  // namespace data
