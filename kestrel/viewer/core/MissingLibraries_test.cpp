/*
 * Compares both warnings word for word and checks that one MissingLibraries object tells each
 * library once. The callback collects the notes in a vector, so their number, order and text can
 * be compared after a mixed series of attempts.
 */
#include "kestrel/viewer/core/MissingLibraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {
namespace {

TEST(MissingLibraries, NoteNamesTheFileAndTheFolder) {
    const struct {
        ResourceLibrary library;
        const char* note;
    } cases[] = {
        {ResourceLibrary::MediaEngine,
         "!The media engine \"qvn-mp.dll\" is missing or can't be loaded.\n\nSound, video, "
         "playlists and web streams are played through it: put the file in the resource "
         "folder\nC:\\Kestrel\\Resource\nand start the program again."},
        {ResourceLibrary::PdfLibrary,
         "!The PDF library \"qvn-pdf.dll\" is missing or can't be loaded.\n\nPDF pages are drawn "
         "through it: put the file in the resource folder\nC:\\Kestrel\\Resource\nand start the "
         "program again."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MissingLibraryNote(c.library, "C:\\Kestrel\\Resource"), c.note);
}

TEST(MissingLibraries, EachLibraryIsToldOnceARun) {
    std::vector<std::string> told;
    MissingLibraries missing([&told](const std::string& note) { told.push_back(note); }, "R");
    EXPECT_TRUE(missing.Tell(ResourceLibrary::MediaEngine));
    EXPECT_FALSE(missing.Tell(ResourceLibrary::MediaEngine));
    // Telling about the engine must leave the PDF library's flag alone. Told only reads the flag,
    // so the next Tell still reports.
    EXPECT_FALSE(missing.Told(ResourceLibrary::PdfLibrary));
    EXPECT_TRUE(missing.Tell(ResourceLibrary::PdfLibrary));
    EXPECT_FALSE(missing.Tell(ResourceLibrary::PdfLibrary));
    EXPECT_FALSE(missing.Tell(ResourceLibrary::MediaEngine));
    // Five attempts, two notes: one for each library, in the order they were first told.
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[0], MissingLibraryNote(ResourceLibrary::MediaEngine, "R"));
    EXPECT_EQ(told[1], MissingLibraryNote(ResourceLibrary::PdfLibrary, "R"));
}

}  // namespace
}  // namespace kestrel
