// The document viewer over real windows: the screen built into a form of its own, pictures from
// the fixtures (a photo the camera turned, a still GIF) and pictures written at sizes measured
// against the viewer's area, PDF documents through the stand-in library, a player that records
// what it was handed. With KESTREL_SHOT set the look tests stay up for a screenshot.

#include "kestrel/common/ServiceWindows_test.cpp"

#include "kestrel/viewer/ViewerScreen.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/FileOps.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "data/Resample.h"
#include "data/SourceFolder.h"
#include "gui/graphics/bitmap.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Current.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ImageCodec.h"
#include "kestrel/shell/InstallerSignature.h"
#include "kestrel/shell/core/AreaContext_test.h"
#include "kestrel/shell/core/Dispatch.h"
#include "kestrel/viewer/ViewerBitmaps.h"
#include "kestrel/viewer/ViewerPoster_test.h"
#include "pdfview/StandInPdf_test.h"

namespace kestrel {
namespace {

using testing::PumpFor;
using testing::PumpUntil;

std::string ViewerFixture(std::string_view name) {
    return data::JoinPath(data::BuildSourceFolder(), "kestrel", "viewer", "testdata", name);
}

// A pixel of a raster as 0xAARRGGBB.
std::uint32_t RasterPixel(const gui::RgbaImage& raster, int x, int y) {
    const std::uint8_t* p = raster.At(x, y);
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
}

// A player that plays on and, once asked, sends a window a message from the tracking loop's thread,
// noting whether it was answered within 5 s.
class SendingPlayer final : public TrackedPlayer {
  public:
    explicit SendingPlayer(HWND window) : window_(window) {}
    TrackedMedia Media() const override {
        if (send.load() && !sending.exchange(true)) {
            DWORD_PTR result = 0;
            answered.store(
                ::SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &result) != 0);
        }
        return {.hasMediaPath = true, .durationSeconds = 60};
    }
    void SetVolume(int) override {}
    void SetSpeed(int) override {}
    void SetPos(std::int64_t) override {}
    void SetPause(bool) override {}

    std::atomic<bool> send = false;
    mutable std::atomic<bool> sending = false, answered = false;

  private:
    const HWND window_;
};

class ViewerScreenTest : public testing::ServiceWindowTest {
  protected:
    void SetUp() override {
        ServiceWindowTest::SetUp();
        previousPoster_ = SetPoster(std::make_shared<testing::SynchronizePoster>());
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            previousMultiple_ = settings.Editor.MultiplePages;
            previousCenter_ = settings.Visual.Center;
            settings.Editor.MultiplePages = false;
            settings.Visual.Center = true;
        });
        auto library = pdfview::PdfLibrary::Load(pdfview::test::StandInPath());
        ASSERT_TRUE(library) << library.error().Text();
        library_ = *library;
        ASSERT_TRUE(form_.Create());
        ASSERT_TRUE(form_.SetLayout(gui::BoxLayout::NewVBoxLayout()));
        ViewerPlayer player;
        player.Exists = [] { return true; };
        player.MediaLoaded = [this] { return !played_.empty(); };
        player.Play = [this](const std::string& path) {
            if (!playable_) return false;
            played_.push_back(path);
            pointerWhileLoading_ = ::GetCursor();
            return true;
        };
        player.Missing = &missing_;
        player.Unload = [this](const std::string&) { played_.clear(); };
        player.ResetWave = [this] { ++waveResets_; };
        player.Resize = [this] { ++playerResizes_; };
        player.Import = [this] { ++imports_; };
        player.Importing = &importing_;
        player.Tracked = [this] { return tracked_; };
        // A look shows the icons and pictures of the resource folder beside the test program,
        // the bar's help icon among them: the folder is set before the bar is built.
        if (gui::testing::Looking()) {
            previousProgramDir_ = ProgramDir();
            SetProgramDir(RunningProgramPath());
        }
        auto& page = *form_.ClientComposite();
        SetBoxLayout(page, gui::Orientation::Vertical, Box::Tight);
        screen_ = &ViewerScreen::BuildInto(page, area_.Context(), library_, player);
        EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 900, 700}));
        form_.Show();
        PumpFor(50);
    }
    void TearDown() override {
        form_.Dispose();
        PumpFor(20);
        KestrelSettings& settings = kestrelSettings();
        settings.Exclusive([&] {
            settings.Editor.MultiplePages = previousMultiple_;
            settings.Visual.Center = previousCenter_;
        });
        (void)SetPoster(previousPoster_);
        if (previousProgramDir_) {
            SetProgramDir(previousProgramDir_->empty()
                              ? std::string()
                              : data::JoinPath(*previousProgramDir_, "x.exe"));
        }
        ServiceWindowTest::TearDown();
    }

    std::string Path(std::string_view name) const {
        const std::u8string folder = folder_.Path().u8string();
        return data::JoinPath(
            {std::string_view(reinterpret_cast<const char*>(folder.data()), folder.size()), name});
    }
    // A picture of one colour (0xAARRGGBB) written as a PNG of that size.
    std::string WritePicture(std::string_view name, int width, int height, std::uint32_t argb) {
        data::PixelImage picture{width, height, {}};
        picture.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
            picture.pixels[i] = static_cast<std::uint8_t>(argb);
            picture.pixels[i + 1] = static_cast<std::uint8_t>(argb >> 8);
            picture.pixels[i + 2] = static_cast<std::uint8_t>(argb >> 16);
            picture.pixels[i + 3] = static_cast<std::uint8_t>(argb >> 24);
        }
        const std::string path = Path(name);
        EXPECT_TRUE(SaveImageToFile(path, picture));
        return path;
    }
    std::string WriteDocument(std::string_view name, std::string_view pageLines) {
        const std::string path = Path(name);
        pdfview::test::WriteToyDocument(path, pageLines);
        return path;
    }
    // What the image view shows.
    gui::RgbaImage Shown() const {
        auto* bitmap = dynamic_cast<gui::Bitmap*>(screen_->View().Image().get());
        if (!bitmap) return {};
        auto raster = bitmap->ToImage();
        return raster ? *raster : gui::RgbaImage{};
    }
    std::string PageLabel() const { return screen_->Bar().pageLabel->Text(); }
    std::string ScaleLabel() const { return screen_->Bar().scaleLabel->Text(); }
    void ClickView(double xPart, double yPart) {
        const gui::Size size = screen_->View().SizePixels();
        screen_->ClickAt(static_cast<int>(size.Width * xPart),
                         static_cast<int>(size.Height * yPart));
        PumpFor(10);
    }

    TestAreaContext area_{kestrelSettings()};  // outlives the form
    gui::Form form_;
    ViewerScreen* screen_ = nullptr;
    std::shared_ptr<pdfview::PdfLibrary> library_;
    std::vector<std::string> played_;
    HCURSOR pointerWhileLoading_ = nullptr;
    int waveResets_ = 0, playerResizes_ = 0, imports_ = 0;
    Current<bool> importing_;  // outlives the screen
    std::shared_ptr<TrackedPlayer> tracked_;
    bool playable_ = true;  // the player takes what it is handed (there is an engine)
    std::vector<std::string> told_;
    MissingLibraries missing_{[this](const std::string& note) { told_.push_back(note); }, "R"};
    std::shared_ptr<Poster> previousPoster_;
    bool previousMultiple_ = false, previousCenter_ = false;
    std::optional<std::string> previousProgramDir_;
};

TEST_F(ViewerScreenTest, APhotoTurnedByTheCameraShowsUprightAndFitted) {
    ASSERT_TRUE(screen_->Open(ViewerFixture("turned.jpg")));
    PumpFor(20);
    const gui::Size area = screen_->Area();
    ASSERT_GT(area.Height, 400);
    // Stored 400 x 300, shown 300 wide and 400 high: the area's height over 400 is no enlargement
    // below 1.2, so it fits by the height.
    const gui::Size drawn = screen_->DrawnSize();
    EXPECT_LT(drawn.Width, drawn.Height);
    EXPECT_NEAR(static_cast<double>(drawn.Width) / drawn.Height, 0.75, 0.01);
    EXPECT_TRUE(screen_->ShowsPicture());
    EXPECT_EQ(ScaleLabel(), "Scale " + std::to_string(screen_->Controls().Scale) + "%");
    // The stored upper half (red) stands on the right, the lower half (blue) on the left.
    const gui::RgbaImage shown = Shown();
    ASSERT_EQ(shown.Width, drawn.Width);
    const std::uint32_t left = RasterPixel(shown, shown.Width / 8, shown.Height / 2);
    const std::uint32_t right = RasterPixel(shown, shown.Width * 7 / 8, shown.Height / 2);
    EXPECT_GT(left & 0xFF, 0xC0u) << std::hex << left;
    EXPECT_GT((right >> 16) & 0xFF, 0xC0u) << std::hex << right;
    EXPECT_TRUE(played_.empty());
}

TEST_F(ViewerScreenTest, PictureSizesAgainstTheAreaGiveTheirScales) {
    const gui::Size area = screen_->Area();
    struct Case {
        const char* name;
        int width, height;
        bool autoScale;
        int scale;
        int shownScale;
    } cases[] = {
        // 1.1 times smaller than the area: shown as it is.
        {"near.png", static_cast<int>(area.Width / 1.1), static_cast<int>(area.Height / 1.1), true,
         100, 100},
        // Four times the area each way: a quarter.
        {"large.png", area.Width * 4, area.Height * 4, true, 100, 25},
        // "Auto" off and 100 %: as it is, scrolled.
        {"chosen.png", area.Width * 2, area.Height * 2, false, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = WritePicture(c.name, c.width, c.height, 0xFF336699);
        // The scale the user left is kept across files: set it as the bar does.
        screen_->Bar().scaleCheckbox->SetChecked(c.autoScale);
        ASSERT_TRUE(screen_->Open(path));
        PumpFor(20);
        EXPECT_EQ(screen_->Controls().Scale, c.shownScale);
        EXPECT_EQ(ScaleLabel(), "Scale " + std::to_string(c.shownScale) + "%");
        const gui::Size drawn = screen_->DrawnSize();
        EXPECT_NEAR(drawn.Width, c.width * c.shownScale / 100.0, 1);
        EXPECT_NEAR(drawn.Height, c.height * c.shownScale / 100.0, 1);
        screen_->Close();
    }
}

TEST_F(ViewerScreenTest, SwitchingAutoOffShowsThePictureAtFullSize) {
    const gui::Size area = screen_->Area();
    const std::string path = WritePicture("wide.png", area.Width * 2, area.Height, 0xFF00FF00);
    ASSERT_TRUE(screen_->Open(path));
    // The resize reaction of the form's sizing runs a second later and finds the picture drawn
    // as it is: the switch below is seen all the same.
    PumpFor(1500);
    EXPECT_EQ(screen_->Controls().Scale, 50);
    EXPECT_FALSE(screen_->Bar().scaleSlider->Enabled());
    screen_->Bar().scaleCheckbox->SetChecked(false);
    PumpFor(20);
    EXPECT_EQ(screen_->Controls().Scale, 100);
    EXPECT_EQ(ScaleLabel(), "Scale 100%");
    EXPECT_EQ(screen_->DrawnSize(), (gui::Size{area.Width * 2, area.Height}));
    EXPECT_TRUE(screen_->Bar().scaleSlider->Enabled());
    // The scale slider's group shows for a picture, the speed and volume groups do not.
    EXPECT_TRUE(screen_->Bar().scaleSlider->Visible());
    EXPECT_FALSE(screen_->Bar().speedSlider->Visible());
    EXPECT_FALSE(screen_->Bar().volumeSlider->Visible());
}

TEST_F(ViewerScreenTest, AStillGifIsShownNotPlayedAndMediaGoesToThePlayer) {
    ASSERT_TRUE(screen_->Open(ViewerFixture("still.gif")));
    EXPECT_TRUE(screen_->ShowsPicture());
    EXPECT_TRUE(played_.empty());
    const std::string song = Path("song.mp3");
    ASSERT_TRUE(data::WriteNewFile(song, "ID3"));
    EXPECT_TRUE(screen_->Open(song));
    EXPECT_EQ(played_, std::vector<std::string>{song});
    EXPECT_EQ(screen_->ShownFile(), song);
    EXPECT_FALSE(screen_->ShowsPicture());
    EXPECT_TRUE(screen_->ShowsPlaceholder());
    // Opening the file that is shown does nothing; closing unloads the player.
    EXPECT_TRUE(screen_->Open(song));
    EXPECT_EQ(played_.size(), 1u);
    screen_->Close();
    EXPECT_TRUE(played_.empty());
}

// Without the media engine the player takes nothing: the viewer shows no page, not the camera.
TEST_F(ViewerScreenTest, MediaThePlayerCannotTakeShowsNoPage) {
    playable_ = false;
    const std::string song = Path("song.mp3");
    ASSERT_TRUE(data::WriteNewFile(song, "ID3"));
    EXPECT_FALSE(screen_->Open(song));
    EXPECT_EQ(screen_->ShownFile(), "");
    EXPECT_TRUE(screen_->ShowsPlaceholder());
    EXPECT_TRUE(played_.empty());
}

// Without the PDF library a PDF file shows no page, and the user is told once a run which file is
// missing and where it belongs.
TEST_F(ViewerScreenTest, WithoutThePdfLibraryAPdfShowsNoPageAndTheUserIsToldOnce) {
    gui::Form form;
    ASSERT_TRUE(form.Create());
    ASSERT_TRUE(form.SetLayout(gui::BoxLayout::NewVBoxLayout()));
    auto& page = *form.ClientComposite();
    SetBoxLayout(page, gui::Orientation::Vertical, Box::Tight);
    ViewerPlayer player;
    player.Missing = &missing_;
    ViewerScreen& screen = ViewerScreen::BuildInto(page, area_.Context(), nullptr, player);
    form.Show();
    const std::string first = WriteDocument("first.pdf", "200 300\n");
    const std::string second = WriteDocument("second.pdf", "200 300\n");
    EXPECT_FALSE(screen.Open(first));
    EXPECT_TRUE(screen.ShowsPlaceholder());
    EXPECT_FALSE(screen.ShowsDocument());
    EXPECT_EQ(screen.ShownFile(), "");
    EXPECT_FALSE(screen.Open(second));
    EXPECT_EQ(told_,
              std::vector<std::string>{MissingLibraryNote(ResourceLibrary::PdfLibrary, "R")});
    form.Dispose();
    PumpFor(20);
}

// The engine draws into windows of its own inside the image view: they give way to the pictures
// and pages shown after the media, and show again with the next media.
TEST_F(ViewerScreenTest, ThePlayersWindowsGiveWayToWhatIsShownAfterTheMedia) {
    const std::string song = Path("song.mp3");
    ASSERT_TRUE(data::WriteNewFile(song, "ID3"));
    ASSERT_TRUE(screen_->Open(song));
    HWND picture = ::CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100,
                                     screen_->View().Handle(), nullptr, nullptr, nullptr);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(screen_->Open(WritePicture("after.png", 200, 100, 0xFF00FF00)));
    EXPECT_FALSE(::IsWindowVisible(picture)) << "the media's picture stayed over a picture";
    ASSERT_TRUE(screen_->Open(song));
    EXPECT_TRUE(::IsWindowVisible(picture)) << "the next media's picture stayed hidden";
    ASSERT_TRUE(screen_->Open(WriteDocument("after.pdf", "200 300\n")));
    EXPECT_FALSE(::IsWindowVisible(picture)) << "the media's picture stayed over a page";
    ::DestroyWindow(picture);
}

// Whoever follows the shown file (the menus' "Show EXIF") is told each change once.
TEST_F(ViewerScreenTest, EachChangeOfTheShownFileIsToldOnce) {
    std::vector<std::string> told;
    const data::Subscription followed = screen_->ShownChanged().Subscribe(
        [&told](const std::string& file) { told.push_back(file); });
    const std::string first = WritePicture("first.png", 20, 10, 0xFF00FF00);
    const std::string second = WritePicture("second.png", 20, 10, 0xFF0000FF);
    ASSERT_TRUE(screen_->Open(first));
    ASSERT_TRUE(screen_->Open(first));
    ASSERT_TRUE(screen_->Open(second));
    screen_->Close();
    EXPECT_EQ(told, (std::vector<std::string>{first, "", second, ""}));
}

// The shown picture's pixels that are not white within the share of it given.
int MarkedPixels(const gui::RgbaImage& shown, const NoteSpan& part) {
    int marked = 0;
    for (int y = static_cast<int>(part.From.Y * shown.Height);
         y < static_cast<int>(part.To.Y * shown.Height); ++y) {
        for (int x = static_cast<int>(part.From.X * shown.Width);
             x < static_cast<int>(part.To.X * shown.Width); ++x) {
            if ((RasterPixel(shown, x, y) & 0xFFFFFF) != 0xFFFFFF) ++marked;
        }
    }
    return marked;
}

// In the "Note" mode a click on the picture adds a note there, a drag moves it, a click on it
// edits it, a right click deletes it once the user agrees; the note book beside the file keeps
// the notes, which show again when the file is opened anew.
TEST_F(ViewerScreenTest, NotesAreAddedMovedEditedAndDeletedAndShowAgainOnReopening) {
    const std::string path = WritePicture("noted.png", 400, 300, 0xFFFFFFFF);
    ASSERT_TRUE(screen_->Open(path));
    PumpFor(20);
    screen_->SetNoteMode(true);
    int edits = 0;
    screen_->SetNoteEditor([&edits](EditDocument&, EditNote& note) {
        note.Title = "Look " + std::to_string(++edits);
        return true;
    });
    // A point of the picture, as shares of it, in the view's pixels (the picture is centred).
    const auto press = [&](double x, double y, double toX, double toY, gui::MouseButton button) {
        const gui::Size view = screen_->View().SizePixels();
        const gui::Size shown = screen_->View().SizeFrom96DPI(screen_->DrawnSize());
        const int left = std::max(0, (view.Width - shown.Width) / 2);
        const int top = std::max(0, (view.Height - shown.Height) / 2);
        screen_->Pressed(left + static_cast<int>(shown.Width * x),
                         top + static_cast<int>(shown.Height * y), button);
        screen_->Released(left + static_cast<int>(shown.Width * toX),
                          top + static_cast<int>(shown.Height * toY), button);
        PumpFor(10);
    };
    const auto notes = [&]() -> std::vector<EditNote> {
        std::vector<EditNote> found;
        const EditDocument* book = screen_->NoteBook();
        const EditPage* page = book ? FindNotePage(*book, 1) : nullptr;
        if (page) {
            for (const auto& note : page->Notes)
                found.push_back(*note);
        }
        return found;
    };
    const NoteSpan first{{0.1f, 0.1f}, {0.35f, 0.2f}}, moved{{0.5f, 0.5f}, {0.75f, 0.6f}};
    EXPECT_EQ(MarkedPixels(Shown(), first), 0);

    press(0.1, 0.1, 0.1, 0.1, gui::LeftButton);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0].Title, "Look 1");
    EXPECT_NEAR(notes()[0].Frame.From.X, 0.1f, 0.01f);
    EXPECT_NEAR(notes()[0].Frame.From.Y, 0.1f, 0.01f);
    EXPECT_GT(MarkedPixels(Shown(), first), 0) << "the note is not drawn";

    press(0.15, 0.15, 0.55, 0.55, gui::LeftButton);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_NEAR(notes()[0].Frame.From.X, 0.5f, 0.01f);
    EXPECT_NEAR(notes()[0].Frame.From.Y, 0.5f, 0.01f);
    EXPECT_EQ(MarkedPixels(Shown(), first), 0) << "the note stayed where it was";
    EXPECT_GT(MarkedPixels(Shown(), moved), 0);

    press(0.6, 0.55, 0.6, 0.55, gui::LeftButton);
    EXPECT_EQ(notes()[0].Title, "Look 2");
    EXPECT_EQ(edits, 2);

    // Closed: the book is written beside the picture, and read again with it.
    screen_->Close();
    EXPECT_TRUE(data::FileExists(NoteBookPath(path)));
    ASSERT_TRUE(screen_->Open(path));
    PumpFor(20);
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_EQ(notes()[0].Title, "Look 2");
    EXPECT_GT(MarkedPixels(Shown(), moved), 0) << "the note is not drawn again";

    // A right click asks; "no" keeps the note, "yes" deletes it, and the empty book's file goes.
    asker_->Push(false);
    asker_->Push(true);
    press(0.6, 0.55, 0.6, 0.55, gui::RightButton);
    EXPECT_EQ(notes().size(), 1u);
    press(0.6, 0.55, 0.6, 0.55, gui::RightButton);
    EXPECT_TRUE(notes().empty());
    EXPECT_EQ(MarkedPixels(Shown(), moved), 0);
    EXPECT_EQ(asker_->Asked(), std::vector<std::string>(2, "Confirm: Delete the note \"Look 2\"?"));
    screen_->Close();
    EXPECT_FALSE(data::FileExists(NoteBookPath(path)));
}

// Another file shown while a note is being written (a step of the slide show): the note goes
// nowhere, and neither file gets a note book.
TEST_F(ViewerScreenTest, ANoteWrittenWhileAnotherFileCameGoesNowhere) {
    const std::string first = WritePicture("first.png", 400, 300, 0xFFFFFFFF);
    const std::string second = WritePicture("second.png", 400, 300, 0xFFFFFFFF);
    ASSERT_TRUE(screen_->Open(first));
    screen_->SetNoteMode(true);
    screen_->SetNoteEditor([&](EditDocument&, EditNote& note) {
        note.Title = "late";
        (void)screen_->Open(second);
        return true;
    });
    const gui::Size view = screen_->View().SizePixels();
    screen_->Pressed(view.Width / 2, view.Height / 2, gui::LeftButton);
    screen_->Released(view.Width / 2, view.Height / 2, gui::LeftButton);
    EXPECT_EQ(screen_->ShownFile(), second);
    ASSERT_NE(screen_->NoteBook(), nullptr);
    EXPECT_EQ(FindNotePage(*screen_->NoteBook(), 1), nullptr);
    screen_->Close();
    EXPECT_FALSE(data::FileExists(NoteBookPath(first)));
    EXPECT_FALSE(data::FileExists(NoteBookPath(second)));
}

// Outside the "Note" mode clicks only move through the pages.
TEST_F(ViewerScreenTest, OutsideTheNoteModeClicksAddNoNotes) {
    const std::string path = WritePicture("plain.png", 400, 300, 0xFFFFFFFF);
    ASSERT_TRUE(screen_->Open(path));
    screen_->SetNoteEditor([](EditDocument&, EditNote&) { return true; });
    const gui::Size view = screen_->View().SizePixels();
    screen_->Pressed(view.Width / 2, view.Height / 2, gui::LeftButton);
    screen_->Released(view.Width / 2, view.Height / 2, gui::LeftButton);
    EXPECT_EQ(FindNotePage(*screen_->NoteBook(), 1), nullptr);
    screen_->Close();
    EXPECT_FALSE(data::FileExists(NoteBookPath(path)));
}

TEST_F(ViewerScreenTest, MediaLoadsUnderTheWaitPointerAndTheArrowComesBackAfter) {
    const std::string song = Path("song.mp3");
    ASSERT_TRUE(data::WriteNewFile(song, "ID3"));
    ASSERT_TRUE(screen_->Open(song));
    EXPECT_EQ(pointerWhileLoading_, ::LoadCursorW(nullptr, IDC_WAIT));
    EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
}

// The tracking loop may send this thread's windows a message just as the screen goes: the screen
// answers it while it waits for the loop to end.
TEST_F(ViewerScreenTest, DisposingAnswersWhatTheTrackingLoopSends) {
    auto player = std::make_shared<SendingPlayer>(form_.Handle());
    tracked_ = player;
    screen_->Track();
    ASSERT_TRUE(screen_->Tracking());
    PumpFor(50);
    // Nothing is answered here: the loop's next pass waits in its message.
    player->send.store(true);
    for (int i = 0; i < 1000 && !player->sending.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(player->sending.load());
    screen_->Dispose();
    EXPECT_TRUE(player->answered.load());
}

TEST_F(ViewerScreenTest, ASettledResizeRebuildsThePlayersPictureAndMinimisingResetsIt) {
    // A picture shown fitted (automatic scale), then the form made smaller.
    ASSERT_TRUE(screen_->Open(WritePicture("fitted.png", 300, 200, 0xFF0000FF)));
    ASSERT_TRUE(screen_->Controls().AutoScale);
    EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 800, 600}));
    EXPECT_TRUE(PumpUntil([&] { return playerResizes_ > 0; }, 5000));
    EXPECT_EQ(waveResets_, 0);
    // Minimised: the picture goes back to a pass-through and nothing is drawn anew.
    const int before = playerResizes_;
    ::ShowWindow(form_.Handle(), SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return waveResets_ > 0; }, 5000));
    EXPECT_EQ(playerResizes_, before);
    ::ShowWindow(form_.Handle(), SW_RESTORE);
}

TEST_F(ViewerScreenTest, ASettledResizeBehindAnotherTabLeavesTheSoundWithoutItsPicture) {
    ASSERT_TRUE(screen_->Open(WritePicture("fitted.png", 300, 200, 0xFF0000FF)));
    // The page hidden as a tab page is when another tab shows, then the form made smaller.
    ::ShowWindow(form_.ClientComposite()->Handle(), SW_HIDE);
    EXPECT_TRUE(form_.SetBoundsPixels({20, 20, 800, 600}));
    EXPECT_TRUE(PumpUntil([&] { return playerResizes_ > 0; }, 5000));
    EXPECT_EQ(waveResets_, 1) << "a resize behind another tab gave the sound its picture back";
    ::ShowWindow(form_.ClientComposite()->Handle(), SW_SHOW);
}

TEST_F(ViewerScreenTest, FilesThatCannotBeShownReturnFalse) {
    struct Case {
        const char* name;
        const char* content;
    } cases[] = {
        {"missing.jpg", nullptr},
        {"notes.txt", "text"},
        {"broken.jpg", "no picture"},
        {"broken.pdf", "no document"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path(c.name);
        if (c.content) {
            ASSERT_TRUE(data::WriteNewFile(path, c.content));
        }
        EXPECT_FALSE(screen_->Open(path));
        EXPECT_EQ(screen_->ShownFile(), "");
        EXPECT_FALSE(screen_->ShowsPicture());
        EXPECT_FALSE(screen_->ShowsDocument());
    }
}

// Its stored size alone refuses a picture above 256 megapixels: nothing is decoded or shown,
// and the file stays as it was.
TEST_F(ViewerScreenTest, APictureTooLargeToDecodeIsRefusedWithItsSize) {
    const std::string path = ViewerFixture("huge.png");
    const auto before = data::ReadWholeFile(path, 1 << 20);
    ASSERT_TRUE(before);
    EXPECT_FALSE(screen_->Open(path));
    EXPECT_EQ(asker_->Asked(),
              std::vector<std::string>{"Note: !Picture too large: 16384 x 16384 pixels"});
    EXPECT_FALSE(screen_->ShowsPicture());
    EXPECT_EQ(screen_->ShownFile(), "");
    EXPECT_EQ(data::ReadWholeFile(path, 1 << 20).value_or(""), *before);
}

TEST_F(ViewerScreenTest, ClickZonesMoveThroughAFivePageDocument) {
    const std::string path = WriteDocument("report.PDF",
                                           "200 300\n200 300\n200 300\n200 300\n"
                                           "200 300\n");
    ASSERT_TRUE(screen_->Open(path));
    PumpFor(20);
    ASSERT_TRUE(screen_->ShowsDocument());
    EXPECT_EQ(PageLabel(), "Page 1/5");
    EXPECT_TRUE(screen_->Bar().pageSlider->Enabled());
    EXPECT_EQ(screen_->Bar().pageSlider->MaxValue(), 5);
    struct Click {
        double x, y;
        const char* label;
    } clicks[] = {
        {0.5, 0.95, "Page 5/5"},  // the lower fifth: the last page
        {0.5, 0.05, "Page 1/5"},  // the upper fifth: the first page
        {0.75, 0.5, "Page 2/5"},  // the middle band's right half: the next page
        {0.75, 0.5, "Page 3/5"}, {0.25, 0.5, "Page 2/5"},  // its left half: the previous page
    };
    for (const Click& click : clicks) {
        ClickView(click.x, click.y);
        EXPECT_EQ(PageLabel(), click.label);
    }
    screen_->MovePage(PageMove::Last);
    EXPECT_EQ(PageLabel(), "Page 5/5");
    EXPECT_EQ(screen_->Bar().pageSlider->Value(), 5);
    // The slider goes to its page.
    screen_->Bar().pageSlider->SetValue(4);
    PumpFor(10);
    EXPECT_EQ(screen_->Document()->CurrentPage(), 3);
    EXPECT_EQ(PageLabel(), "Page 4/5");
}

TEST_F(ViewerScreenTest, APageAtFullScaleIsDrawnOnWhiteAtItsPointSize) {
    const std::string path = WriteDocument("letter.pdf", "612 792\n");
    ASSERT_TRUE(screen_->Open(path));
    // Fitted at first; switching "Auto" off draws the page at 100 %.
    EXPECT_NE(screen_->DrawnSize(), (gui::Size{612, 792}));
    screen_->Bar().scaleCheckbox->SetChecked(false);
    PumpFor(20);
    EXPECT_EQ(screen_->DrawnSize(), (gui::Size{612, 792}));
    EXPECT_EQ(ScaleLabel(), "Scale 100%");
    const gui::RgbaImage shown = Shown();
    ASSERT_EQ(shown.Width, 612);
    EXPECT_EQ(RasterPixel(shown, 0, 0), pdfview::test::kOpaqueBorder);
    EXPECT_EQ(RasterPixel(shown, 306, 396), pdfview::test::OpaquePage(1));
    EXPECT_EQ(screen_->Bar().pageSlider->Enabled(), false);
}

TEST_F(ViewerScreenTest, AGridFromTheLastPageLeavesTheCellsPastItTransparent) {
    kestrelSettings().Exclusive([] { kestrelSettings().Editor.MultiplePages = true; });
    const gui::Size area = screen_->Area();
    // A page a third of the area wide and as high as it: three cells side by side at ratio 1.
    const int width = area.Width / 3;
    const std::string lines = std::to_string(width) + " " + std::to_string(area.Height) + "\n";
    const std::string path = WriteDocument("two.pdf", lines + lines);
    ASSERT_TRUE(screen_->Open(path));
    PumpFor(20);
    EXPECT_EQ(screen_->DrawnSize(), (gui::Size{width * 3, area.Height}));
    screen_->MovePage(PageMove::Last);
    EXPECT_EQ(PageLabel(), "Page 2/2");
    const gui::RgbaImage shown = Shown();
    ASSERT_EQ(shown.Width, width * 3);
    EXPECT_EQ(RasterPixel(shown, width / 2, area.Height / 2), pdfview::test::OpaquePage(2));
    EXPECT_EQ(RasterPixel(shown, width + width / 2, area.Height / 2) >> 24, 0u);
    EXPECT_EQ(RasterPixel(shown, 2 * width + width / 2, area.Height / 2) >> 24, 0u);
}

TEST_F(ViewerScreenTest, ATinyPageFittedWithSeveralPagesShowsWithoutACrash) {
    kestrelSettings().Exclusive([] { kestrelSettings().Editor.MultiplePages = true; });
    const std::string path = WriteDocument("tiny.pdf", "0.5 0.5\n0.5 0.5\n");
    ASSERT_TRUE(screen_->Open(path));
    PumpFor(20);
    EXPECT_TRUE(screen_->ShowsDocument());
    EXPECT_EQ(PageLabel(), "Page 1/2");
}

TEST_F(ViewerScreenTest, ClosingReleasesTheDocumentAndAUtf8PathReachesTheLibrary) {
    pdfview::test::StandInCounters counters;
    ASSERT_TRUE(counters.Loaded());
    const std::string path = WriteDocument(
        "r\xC3\xBC"
        "ckblick.pdf",
        "100 100\n100 100\n");
    ASSERT_TRUE(screen_->Open(path));
    EXPECT_EQ(counters.LastPath(), path);
    EXPECT_GT(counters.OpenHandles(), 0);
    screen_->Close();
    screen_->Close();
    EXPECT_EQ(counters.OpenHandles(), 0);
    EXPECT_EQ(screen_->ShownFile(), "");
}

TEST_F(ViewerScreenTest, NoteBooksAreLeftAloneWhenEmptyOrUnreadable) {
    const gui::Size area = screen_->Area();
    const std::string picture =
        WritePicture("Holiday.png", area.Width / 2, area.Height / 2, 0xFFFF0000);
    const std::string book = Path("Holiday.NoteBook");
    // Without a book, none is left after the close.
    ASSERT_TRUE(screen_->Open(picture));
    ASSERT_NE(screen_->NoteBook(), nullptr);
    screen_->Close();
    EXPECT_FALSE(data::FileExists(book));
    // A book that is no zip: its error is told, and the file stays as it was.
    ASSERT_TRUE(data::WriteNewFile(book, "not a zip"));
    ASSERT_TRUE(screen_->Open(picture));
    ASSERT_EQ(asker_->Asked().size(), 1u);
    EXPECT_EQ(asker_->Asked()[0].rfind("Note: !ERROR loading " + book + "\n", 0), 0u)
        << asker_->Asked()[0];
    screen_->Close();
    auto content = data::ReadWholeFile(book, 1 << 10);
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, "not a zip");
}

// The benchmarks under Wine, run with --gtest_also_run_disabled_tests. Each prints the median of
// its runs with the fastest and the slowest.
void PrintMillis(const char* what, std::vector<double> took) {
    std::sort(took.begin(), took.end());
    std::printf("%s: median %.1f ms (%.1f to %.1f, %zu runs)\n", what, took[took.size() / 2],
                took.front(), took.back(), took.size());
}

double MillisSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The form made as large as puts the viewer's area at `wanted`.
gui::Size SizeAreaTo(gui::Form& form, const ViewerScreen& screen, gui::Size wanted) {
    for (int step = 0; step < 3 && screen.Area() != wanted; ++step) {
        const gui::Size area = screen.Area();
        const gui::Rectangle bounds = form.BoundsPixels();
        EXPECT_TRUE(
            form.SetBoundsPixels({bounds.X, bounds.Y, bounds.Width + wanted.Width - area.Width,
                                  bounds.Height + wanted.Height - area.Height}));
        PumpFor(50);
    }
    return screen.Area();
}

// A photo of 6000 x 4000 (24 megapixels, a camera's size), with fine detail as a photo has,
// opened until shown fitted into an area of 1920 x 1080, or as near to it as the display allows;
// the goal is under 1.5 s.
TEST_F(ViewerScreenTest, DISABLED_BenchOpeningA24MegapixelPhotoFittedIntoFullHD) {
    const gui::Size area = SizeAreaTo(form_, *screen_, {1920, 1080});
    data::PixelImage photo{6000, 4000, {}};
    photo.pixels.resize(std::size_t{6000} * 4000 * 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < photo.height; ++y) {
        for (int x = 0; x < photo.width; ++x) {
            noise = noise * 1103515245u + 12345u;
            std::uint8_t* p = &photo.pixels[(std::size_t(y) * photo.width + x) * 4];
            p[0] = static_cast<std::uint8_t>(x / 24 + (noise >> 28));
            p[1] = static_cast<std::uint8_t>(y / 16 + (noise >> 27 & 15));
            p[2] = static_cast<std::uint8_t>((x + y) / 40 + (noise >> 26 & 15));
            p[3] = 255;
        }
    }
    const std::string path = Path("photo.jpg");
    ASSERT_TRUE(SaveImageToFile(path, photo));
    std::vector<double> took;
    for (int run = 0; run < 5; ++run) {
        screen_->Close();
        PumpFor(20);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(screen_->Open(path));
        ::UpdateWindow(screen_->View().Handle());
        took.push_back(MillisSince(start));
    }
    // Beside it, the decoder alone on the same file.
    std::vector<double> decoded;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(LoadImageFromFile(path));
        decoded.push_back(MillisSince(start));
    }
    PrintMillis("the same JPEG decoded alone", decoded);
    // And the other steps of the opening alone: the stored size read, the decoded picture scaled
    // to the drawn size, the scaled picture made a bitmap.
    auto photoDecoded = LoadImageFromFile(path);
    ASSERT_TRUE(photoDecoded);
    const gui::Size drawnSize = screen_->DrawnSize();
    std::vector<double> sized, scaled, bitmaps;
    for (int run = 0; run < 5; ++run) {
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(ImageFileSize(path));
        sized.push_back(MillisSince(start));
        start = std::chrono::steady_clock::now();
        const data::PixelImage fitted =
            data::ResampleLanczos3(*photoDecoded, drawnSize.Width, drawnSize.Height);
        scaled.push_back(MillisSince(start));
        start = std::chrono::steady_clock::now();
        ASSERT_TRUE(gui::NewBitmapFromImage(ViewerRaster(fitted, true)));
        bitmaps.push_back(MillisSince(start));
    }
    PrintMillis("  its stored size read", sized);
    PrintMillis("  the decoded picture scaled to the drawn size", scaled);
    PrintMillis("  the scaled picture made a bitmap", bitmaps);
    const auto bytes = data::ReadWholeFile(path, 1 << 28);
    std::printf("area %d x %d, drawn %d x %d, file %zu bytes\n", area.Width, area.Height,
                screen_->DrawnSize().Width, screen_->DrawnSize().Height, bytes ? bytes->size() : 0);
    PrintMillis("a 6000 x 4000 JPEG opened and shown fitted", took);
}

// A document of 200 letter-sized pages at 100 %, paged through to its end and back, each page
// drawn and painted; the goal is under 50 ms a page.
TEST_F(ViewerScreenTest, DISABLED_BenchPagingA200PageDocumentAtFullScale) {
    SizeAreaTo(form_, *screen_, {1280, 900});
    std::string pages;
    for (int page = 0; page < 200; ++page)
        pages += "612 792\n";
    ASSERT_TRUE(screen_->Open(WriteDocument("long.pdf", pages)));
    screen_->Bar().scaleCheckbox->SetChecked(false);
    PumpFor(20);
    ASSERT_EQ(screen_->DrawnSize(), (gui::Size{612, 792}));
    std::vector<double> took;
    for (PageMove move : {PageMove::Next, PageMove::Previous}) {
        for (int page = 1; page < 200; ++page) {
            const auto start = std::chrono::steady_clock::now();
            screen_->MovePage(move);
            ::UpdateWindow(screen_->View().Handle());
            took.push_back(MillisSince(start));
        }
    }
    EXPECT_EQ(PageLabel(), "Page 1/200");
    PrintMillis("a page of 612 x 792 at 100 % shown", took);
    // What a page costs, step by step, on a second document of the same file: drawn by the
    // library and converted to a picture; the picture made a bitmap; the bitmap handed to the view
    // and painted. The rest of a page move is the bar brought up to date.
    auto document = pdfview::Document::Load(library_, screen_->ShownFile());
    ASSERT_TRUE(document) << document.error().Text();
    std::vector<double> drawing, bitmaps, painting;
    for (int page = 0; page < 200; ++page) {
        auto start = std::chrono::steady_clock::now();
        auto drawn = (*document)->ImageOfPage(page, 612, 792, 1, 1, 64'000'000);
        drawing.push_back(MillisSince(start));
        ASSERT_TRUE(drawn) << drawn.error().Text();
        start = std::chrono::steady_clock::now();
        auto bitmap = gui::NewBitmapFromImage(ViewerRaster(*drawn, false));
        bitmaps.push_back(MillisSince(start));
        ASSERT_TRUE(bitmap) << bitmap.error().Text();
        start = std::chrono::steady_clock::now();
        ASSERT_TRUE(screen_->View().SetImage(*bitmap, true));
        ::UpdateWindow(screen_->View().Handle());
        painting.push_back(MillisSince(start));
    }
    PrintMillis("  of it, drawn and converted", drawing);
    PrintMillis("  of it, made a bitmap", bitmaps);
    PrintMillis("  of it, handed to the view and painted", painting);
}

TEST_F(ViewerScreenTest, TheImportButtonShowsOnlyWhileAnImportRuns) {
    gui::ImageView& button = *screen_->Bar().import;
    EXPECT_EQ(button.Name(), "download");
    EXPECT_FALSE(button.Visible());
    screen_->ShowImport(true);
    PumpFor(10);
    EXPECT_TRUE(button.Visible());
    EXPECT_GT(button.SizePixels().Width, 0);
    screen_->ShowImport(false);
    PumpFor(10);
    EXPECT_FALSE(button.Visible());
}

// The button follows the player's imports as they start and end, and a click on it imports.
TEST_F(ViewerScreenTest, TheImportButtonFollowsTheImportsAndAClickImports) {
    gui::ImageView& button = *screen_->Bar().import;
    (void)importing_.Set(true);
    PumpFor(10);
    EXPECT_TRUE(button.Visible());
    EXPECT_EQ(button.Image(), ResourceIcon("importing"));
    ::SendMessageW(button.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
    ::SendMessageW(button.Handle(), WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(imports_, 1);
    (void)importing_.Set(false);
    PumpFor(10);
    EXPECT_FALSE(button.Visible());
    EXPECT_EQ(button.Image(), ResourceIcon("import"));
}

// For a look (KESTREL_SHOT): a stream being imported while the camera picture shows.
TEST_F(ViewerScreenTest, LookAtAnImport) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "KESTREL_SHOT not set";
    screen_->ShowCamera();
    screen_->ShowImport(true);
    gui::testing::KeepUpForLooking();
}

// For a look (KESTREL_SHOT): the turned photo fitted.
TEST_F(ViewerScreenTest, LookAtAFittedPhoto) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "KESTREL_SHOT not set";
    ASSERT_TRUE(screen_->Open(ViewerFixture("turned.jpg")));
    gui::testing::KeepUpForLooking();
}

// For a look (KESTREL_SHOT): a grid of PDF pages at 100 %, several pages side by side.
TEST_F(ViewerScreenTest, LookAtAPageGrid) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "KESTREL_SHOT not set";
    kestrelSettings().Exclusive([] { kestrelSettings().Editor.MultiplePages = true; });
    ASSERT_TRUE(screen_->Open(WriteDocument("grid.pdf",
                                            "150 200\n150 200\n150 200\n150 200\n"
                                            "150 200\n150 200\n150 200\n")));
    screen_->Bar().scaleCheckbox->SetChecked(false);
    gui::testing::KeepUpForLooking();
}

// For a look (KESTREL_SHOT): a PDF page with a note of its note book.
TEST_F(ViewerScreenTest, LookAtANoteOnAPage) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "KESTREL_SHOT not set";
    const std::string path = WriteDocument("noted.pdf", "612 792\n");
    EditDocument book(path);
    auto note = std::make_shared<EditNote>(NewNoteAt({0.1f, 0.1f}));
    note->Title = "Paid";
    note->Text = "on 3 December, by transfer";
    NotePage(book, 1).Notes.push_back(note);
    ASSERT_TRUE(SaveNoteBook(book, *asker_));
    ASSERT_TRUE(screen_->Open(path));
    gui::testing::KeepUpForLooking();
}

// For a look (KESTREL_SHOT): the bar's speed group and its volume group, as a played file shows
// them.
TEST_F(ViewerScreenTest, LookAtTheSpeedGroup) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "KESTREL_SHOT not set";
    screen_->SelectSlider(screen_->Bar().speedSlider);
    gui::testing::KeepUpForLooking();
}

TEST_F(ViewerScreenTest, LookAtTheVolumeGroup) {
    if (!gui::testing::Looking()) GTEST_SKIP() << "KESTREL_SHOT not set";
    screen_->SelectSlider(screen_->Bar().volumeSlider);
    gui::testing::KeepUpForLooking();
}

}  // namespace
}  // namespace kestrel
