/*
 * Builds the warning for a library that couldn't be loaded and lets it through once: Tell looks up
 * the library's flag, sets it and passes the note to the callback given at construction.
 */
#include "kestrel/viewer/core/MissingLibraries.h"

namespace kestrel {

std::string_view ResourceLibraryFile(ResourceLibrary library) {
    return library == ResourceLibrary::MediaEngine ? "qvn-mp.dll" : "qvn-pdf.dll";
}

std::string MissingLibraryNote(ResourceLibrary library, std::string_view folder) {
    const bool engine = library == ResourceLibrary::MediaEngine;
    std::string note = "!";
    note += engine ? "The media engine" : "The PDF library";
    note += " \"";
    note += ResourceLibraryFile(library);
    note += "\" is missing or can't be loaded.\n\n";
    note += engine ? "Sound, video, playlists and web streams are played through it"
                   : "PDF pages are drawn through it";
    note += ": put the file in the resource folder\n";
    note += folder;
    note += "\nand start the program again.";
    return note;
}

bool MissingLibraries::Tell(ResourceLibrary library) {
    bool& told = told_[Index(library)];
    if (told) return false;
    // Set before the callback runs, so another attempt made while the note is showing stays
    // silent.
    told = true;
    if (tell_) tell_(MissingLibraryNote(library, folder_));
    return true;
}

}  // namespace kestrel
