/*
 * Saves JSON text to a file and reads it back, either as it stands or inside a zip archive. Saving
 * lets the caller's function fill a JsonWriter, whose errors surface only when it is finished, and
 * touches the target file last, once the whole output is in memory. Loading looks for the entry
 * under the name that saving would have given it.
 */
#include "data/JsonZipFile.h"

#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Zip.h"

namespace data {

std::string JsonEntryName(std::string_view fileName) {
    return SplitPath(fileName).Name + ".json";
}

Status SaveJSONWith(std::string_view fileName, bool useCompression,
                    const std::function<void(JsonWriter&)>& write) {
    const auto failed = [&](const Error& error) {
        return Fail(Error("save " + std::string(fileName), error));
    };
    if (!useCompression) {
        JsonWriter writer;
        write(writer);
        auto text = std::move(writer).Finish();
        if (!text) return failed(text.error());
        *text += '\n';
        return SaveFileAtomically(fileName, *text);
    }
    // The writer's callback refers to the deflater, so the deflater is declared first and outlives
    // the writer.
    ZipDeflater deflater(JsonEntryName(fileName));
    JsonWriter writer([&deflater](std::string_view chunk) { deflater.Write(chunk); });
    write(writer);
    // The writer is finished before the deflater, so a refused value ends the save before an
    // archive is made.
    if (auto finished = std::move(writer).Finish(); !finished) return failed(finished.error());
    auto archive = std::move(deflater).Finish();
    if (!archive) return failed(archive.error());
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
    // Points into the reader's own entries, so it is valid only while the reader lives.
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
