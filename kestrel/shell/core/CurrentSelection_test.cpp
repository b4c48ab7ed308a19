/*
 * Pins the exact window titles, pane labels and comment looks, and also the paths that
 * MakeProgramPaths derives from a roaming data folder. The structs are compared as a whole, so a
 * wrong value in one field fails the case.
 */
#include "kestrel/shell/core/CurrentSelection.h"

#include <gtest/gtest.h>

#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {
namespace {

TEST(CurrentSelection, Titles) {
    EXPECT_EQ(MainWindowTitle(std::nullopt, std::nullopt), "QVN Kestrel");
    EXPECT_EQ(MainWindowTitle("Invoices", std::nullopt), "QVN Kestrel - Invoices");
    EXPECT_EQ(MainWindowTitle("Invoices", "bill.pdf"), "QVN Kestrel - Invoices - bill.pdf");
}

TEST(CurrentSelection, PaneLabels) {
    // Without a company the labels are those outside books, and the empty label leaves no blank
    // after "#".
    EXPECT_EQ(PaneLabelsFor("", std::nullopt),
              (PaneLabels{"Bookings #", "Files #", "Directories"}));
    EXPECT_EQ(PaneLabelsFor("QVN 2024", "QVN"),
              (PaneLabels{"Bookings # QVN 2024", "Documents # QVN 2024", "Periods # QVN"}));
}

TEST(CurrentSelection, CommentLooks) {
    EXPECT_EQ(CommentLookFor("~"), (CommentLook{false, palette::lyellow, ""}));
    EXPECT_EQ(CommentLookFor("  "), (CommentLook{true, palette::lgray, ""}));
    // An empty comment counts as blank: the pane stays enabled, unlike with "~".
    EXPECT_EQ(CommentLookFor(""), (CommentLook{true, palette::lgray, ""}));
    EXPECT_EQ(CommentLookFor("paid"), (CommentLook{true, palette::white, "paid"}));
}

TEST(ProgramValues, SettingsFolderFiles) {
    // Raw strings keep the backslashes single. The settings folder is the given one plus
    // QVN\Kestrel, and the other paths lie directly in it.
    ProgramPaths paths = MakeProgramPaths(R"(C:\Users\ann\AppData\Roaming)");
    EXPECT_EQ(paths.SettingsDir, R"(C:\Users\ann\AppData\Roaming\QVN\Kestrel)");
    EXPECT_EQ(paths.SettingsFile,
              R"(C:\Users\ann\AppData\Roaming\QVN\Kestrel\Kestrel_Settings.zip)");
    EXPECT_EQ(paths.GuiSettingsFile,
              R"(C:\Users\ann\AppData\Roaming\QVN\Kestrel\GUI_Settings.ini)");
    EXPECT_EQ(paths.InstallFile, R"(C:\Users\ann\AppData\Roaming\QVN\Kestrel\KestrelSetup.exe)");
    EXPECT_EQ(paths.LogFile, R"(C:\Users\ann\AppData\Roaming\QVN\Kestrel\Kestrel *.log)");
}

}  // namespace
}  // namespace kestrel
