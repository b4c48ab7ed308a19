#include "kestrel/viewer/ViewerScreen.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "data/FileOps.h"
#include "data/Log.h"
#include "data/Must.h"
#include "data/Path.h"
#include "data/Resample.h"
#include "data/ScopeExit.h"
#include "gui/core/form.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "gui/graphics/bitmap.h"
#include "gui/graphics/brush.h"
#include "gui/graphics/canvas.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/HelpDialog.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ProgramFolder.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/files/ImageCodec.h"
#include "kestrel/files/core/FileNames.h"
#include "kestrel/files/core/ImageFiles.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/viewer/NoteDialog.h"
#include "kestrel/viewer/ViewerBitmaps.h"
#include "kestrel/viewer/core/ViewerFiles.h"
#include "kestrel/viewer/core/ViewerScale.h"
#include "win/sentmessages.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr std::uint32_t kViewerWhite = 0x00FFFFFF;
constexpr auto kResizeDelay = std::chrono::seconds(1);
constexpr gui::Size kHelpIconSize{16, 16};  // 1/96 inch

// The placeholder pictures of the resource folder.
constexpr const char* kNoPageFile = "NoPage.jpg";
constexpr const char* kFolderFile = "Folder.png";
constexpr const char* kCameraFile = "camera.png";

// A slider of the bar: its range, the step of a page, its least size (1/96 inch) and tip.
struct BarSliderSpec {
    const char* name = "";
    int min = 0, max = 0, pageStep = 0;
    gui::Size minSize;
    const char* tip = "";
    int stretch = 0;
};
// The page, scale, speed and volume sliders.
constexpr BarSliderSpec kBarSliders[] = {
    {"PageSlider", 1, 1, 1, {}, "Set position in document", 100},
    {"ScaleSlider", 25, 400, 400, {187, 10}, "Set scale of document"},
    {"", 1, 400, 400, {199, 10}, "Set playback speed"},
    {"", 0, 100, 5, {200, 10}, "Set sound volume"}};

// The control bar: help, import, the page slider and the scale, speed and volume groups, each
// widget assigned to its place in `bar`; a change of a slider or check box is submitted.
decl::Widget ViewerBarDescription(ViewerBar& bar, WindowServices windows,
                                  const std::function<void()>& submitted,
                                  std::function<void()> importStream) {
    const auto label = [](gui::Label** slot, const char* tip) {
        return decl::Label{
            .Window = {.ToolTipText = tip}, .AssignTo = slot, .TextAlignment = gui::AlignFar};
    };
    const auto slider = [&submitted](gui::Slider** slot, const BarSliderSpec& spec) {
        return decl::Slider{.Window = {.MinSize = {spec.minSize.Width, spec.minSize.Height},
                                       .Name = spec.name,
                                       .ToolTipText = spec.tip},
                            .Place = {.StretchFactor = spec.stretch},
                            .AssignTo = slot,
                            .MaxValue = spec.max,
                            .MinValue = spec.min,
                            .OnValueChanged = submitted,
                            .PageSize = spec.pageStep,
                            .Tracking = true};
    };
    const auto checkBox = [&submitted](gui::CheckBox** slot, const char* text, const char* tip) {
        return decl::CheckBox{.Window = {.ToolTipText = tip},
                              .OnCheckedChanged = submitted,
                              .Text = text,
                              .AssignTo = slot};
    };
    const decl::Size icon{kHelpIconSize.Width, kHelpIconSize.Height};
    // The icons keep an icon's size also while one is missing (an empty view asks for 100 by 100).
    return decl::Composite{
        .Window = {.Name = "EditorBar"},
        .Layout = decl::HBox{},
        .Children =
            {decl::ImageView{
                 .Window =
                     {.MaxSize = icon,
                      .MinSize = icon,
                      .Name = "EditorHelp",
                      .OnMouseDown =
                          [windows](int, int, gui::MouseButton) {
                              ShowHelp(windows, {"Editor", "Menu Edit", "Menu View", "Menu Play"});
                          }},
                 .Image = ResourceIconValue("about")},
             decl::ImageView{
                 .Window = {.MaxSize = icon,
                            .MinSize = icon,
                            .Name = "download",
                            .OnMouseDown = [importStream = std::move(importStream)](
                                               int, int, gui::MouseButton) { importStream(); },
                            .ToolTipText = "Import streamed file"},
                 .AssignTo = &bar.import},
             label(&bar.pageLabel, "Position in document"), slider(&bar.pageSlider, kBarSliders[0]),
             label(&bar.scaleLabel, "Scale document"), slider(&bar.scaleSlider, kBarSliders[1]),
             checkBox(&bar.scaleCheckbox, "Auto", "Automatic scale to fit"),
             label(&bar.speedLabel, "Playback speed"), slider(&bar.speedSlider, kBarSliders[2]),
             checkBox(&bar.speedCheckbox, "Norm", "Normal speed (100%)"),
             label(&bar.volumeLabel, "Sound volume"), slider(&bar.volumeSlider, kBarSliders[3])},
        .AssignTo = &bar.bar};
}

struct ViewerSettingsRead {
    bool center = false, multiplePages = false, animatedGIF = false, animatedPNG = false;
    EditStyleList noteStyles;  // read only when `withStyles` asks
};

ViewerSettingsRead ReadViewerSettings(KestrelSettings& settings, bool withStyles = false) {
    return settings.Exclusive([&] {
        return ViewerSettingsRead{.center = settings.Visual.Center,
                                  .multiplePages = settings.Editor.MultiplePages,
                                  .animatedGIF = settings.MediaPlayer.Allow.AnimatedGIF,
                                  .animatedPNG = settings.MediaPlayer.Allow.AnimatedPNG,
                                  .noteStyles = withStyles ? settings.EditStyles : EditStyleList{}};
    });
}

constexpr unsigned kNoteTextFormat = DT_LEFT | DT_TOP | DT_WORDBREAK | DT_NOPREFIX;

// A rectangle of bitmap pixels in the canvas's units (1/96 inch at its DPI).
gui::Rectangle CanvasUnits(const gui::Canvas& canvas, int x, int y, int width, int height) {
    const int dpi = canvas.DPI() > 0 ? canvas.DPI() : 96;
    const auto units = [dpi](int pixels) { return pixels * 96 / dpi; };
    return {units(x), units(y), units(width), units(height)};
}

void FillNoteRectangle(gui::Canvas& canvas, std::uint32_t color, const gui::Rectangle& bounds) {
    auto brush = gui::NewSolidColorBrush(gui::Color{color});
    if (brush) (void)canvas.FillRectangle(**brush, bounds);
}

}  // namespace

// The tracking loop's hold on the screen: it reads the bar as last published and posts every
// change of the widgets; a screen gone by then changes nothing.
class ViewerScreen::TrackingWindows final : public TrackingViewer {
  public:
    TrackingWindows(GuiHandOver& gui, std::weak_ptr<ViewerScreen> screen,
                    std::shared_ptr<TrackedBarBox> bar, ViewerPlayer player)
        : gui_(gui), screen_(std::move(screen)), bar_(std::move(bar)), player_(std::move(player)) {}

    TrackedBar Bar() const override { return bar_->Read(); }
    void PostStarted(const TrackingButtons& buttons) override {
        gui_.PostTo("ViewerScreen.TrackingStarted", screen_, [buttons](ViewerScreen& self) {
            self.SetTrackingLook({.shown = true, .buttons = buttons});
        });
    }
    void PostPositionLabel(std::int64_t seconds) override {
        gui_.PostOnceTo("pageSliderLabel", screen_, [seconds](ViewerScreen& self) {
            if (!self.bar_.bar) return;
            const ViewerControls& controls = self.controls_;
            (void)self.bar_.pageLabel->SetText(
                PositionLabel({.tracking = true,
                               .hasFrames = self.player_.PlayerFigures().durationFrames > 0,
                               .positionSeconds = static_cast<double>(seconds),
                               .currentPage = controls.CurrentPage,
                               .pageCount = controls.PageCount}));
        });
    }
    void PostFormUpdate() override {
        gui_.PostOnceTo("editorFormUpdate", screen_, [](ViewerScreen& self) { self.UpdateBar(); });
    }
    void UpdateStatus() override { player_.UpdateStatus(); }
    void PostEnded(std::function<void()> ended) override {
        gui_.Post([screen = screen_, ended = std::move(ended)] {
            if (auto self = screen.lock()) self->SetTrackingLook({});
            ended();
            if (auto self = screen.lock()) self->UpdateBar();
        });
    }

  private:
    GuiHandOver& gui_;
    const std::weak_ptr<ViewerScreen> screen_;
    const std::shared_ptr<TrackedBarBox> bar_;
    const ViewerPlayer player_;
};

std::shared_ptr<pdfview::PdfLibrary> LoadProgramPdfLibrary() {
    auto library = pdfview::PdfLibrary::Load(ResourceFile(pdfview::kPdfLibraryFileName));
    if (!library) {
        data::Log("PDF library", library.error().Text());
        return nullptr;
    }
    return *library;
}

ViewerScreen::ViewerScreen(const AreaContext& context, std::shared_ptr<pdfview::PdfLibrary> pdf,
                           ViewerPlayer player)
    : library_(std::move(pdf)),
      player_(std::move(player)),
      idleResize_(std::make_unique<data::Idle>()),
      settings_(context.settings),
      asker_(context.asker),
      gui_(context.gui) {}

ViewerScreen::~ViewerScreen() = default;

ViewerScreen& ViewerScreen::BuildInto(gui::ContainerBase& page, const AreaContext& context,
                                      std::shared_ptr<pdfview::PdfLibrary> pdf,
                                      ViewerPlayer player) {
    auto screen = std::make_shared<ViewerScreen>(context, std::move(pdf), std::move(player));
    screen->Build(page);
    page.AddDisposable(screen);
    return *screen;
}

void ViewerScreen::Dispose() {
    // The loop may be sending this thread's windows a message (the status line, the player's
    // window): those are answered until it has ended.
    tracking_.RequestStop();
    win::AnswerSentMessagesUntil([this] { return tracking_.Ended(); });
    tracking_.Stop();
    // A pending resize reaction finds no screen any more; the widgets go with the page.
    idleResize_.reset();
    importing_ = {};
    if (pdf_) pdf_->Close();
    pdf_.reset();
    if (book_) (void)CloseNoteBook(*book_, asker_);
    book_.reset();
    picture_.reset();
    file_.clear();
}

void ViewerScreen::Build(gui::ContainerBase& page) {
    page_ = &page;
    const decl::SolidColorBrush white{gui::Color{kViewerWhite}};
    const auto mouse = [this](void (ViewerScreen::*handler)(int, int, gui::MouseButton)) {
        return [this, handler](int x, int y, gui::MouseButton button) {
            (this->*handler)(x, y, button);
        };
    };
    data::Must(decl::BuildInto(
        page, {decl::ScrollView{.Window = {.Background = white,
                                           .Name = "EditorScroll",
                                           .OnSizeChanged = [this] { Resized(); }},
                                .Place = {.StretchFactor = 1},
                                .Layout = decl::VBox{.MarginsZero = true, .SpacingZero = true},
                                .Children = {decl::ImageView{
                                    .Window = {.Background = white,
                                               .Name = "EditorImage",
                                               .OnMouseDown = mouse(&ViewerScreen::Pressed),
                                               .OnMouseUp = mouse(&ViewerScreen::Released)},
                                    .AssignTo = &view_,
                                    .Margin = 0,
                                    .Mode = gui::ImageViewModeCenter}},
                                .AssignTo = &scroll_},
               ViewerBarDescription(
                   bar_, {settings_, asker_}, [this] { Submitted(); },
                   [this] { player_.ImportStream(); })}));
    // The page slider's range until a document gives it its pages.
    bar_.pageSlider->SetRange(1, 1);
    ShowImport(player_.Importing && player_.Importing->Get());
    if (player_.Importing) {
        importing_ = player_.Importing->Changed().Subscribe(
            [this](const bool& importing) { ShowImport(importing); });
    }
    UpdateBar();
    SelectSlider(nullptr);
}

void ViewerScreen::ShowImport(bool importing) {
    data::Must(bar_.import->SetImage(ResourceIcon(importing ? "importing" : "import"), false));
    bar_.import->SetVisible(importing);
    // The bar paints beneath its widgets, and the button's coming or going moves the page label
    // over what the bar then paints: the bar and all it holds are painted anew.
    ::RedrawWindow(bar_.bar->Handle(), nullptr, nullptr,
                   RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void ViewerScreen::SelectSlider(gui::Slider* slider) {
    const bool scale = slider && slider == bar_.scaleSlider;
    const bool speed = slider && slider == bar_.speedSlider;
    const bool volume = slider && slider == bar_.volumeSlider;
    bar_.scaleLabel->SetVisible(scale);
    bar_.scaleSlider->SetVisible(scale);
    bar_.scaleCheckbox->SetVisible(scale);
    bar_.speedLabel->SetVisible(speed);
    bar_.speedSlider->SetVisible(speed);
    bar_.speedCheckbox->SetVisible(speed);
    bar_.volumeLabel->SetVisible(volume);
    bar_.volumeSlider->SetVisible(volume);
    if (slider && slider->Visible() && slider->Handle()) (void)slider->SetFocus();
}

gui::Size ViewerScreen::Area() const {
    if (!page_) return {};
    const gui::Rectangle client = page_->ClientBoundsPixels();
    const int bar = bar_.bar ? bar_.bar->HeightPixels() : 0;
    const int width = client.Width;
    const int height = client.Height - ::GetSystemMetrics(SM_CYHSCROLL) - bar;
    // The image view draws a bitmap's pixel as 1/96 inch: the area is counted in those.
    return page_->SizeTo96DPI({std::max(width, 0), std::max(height, 0)});
}

gui::ImageViewMode ViewerScreen::FittedMode() const {
    return ReadViewerSettings(settings_).center ? gui::ImageViewModeCenter
                                                : gui::ImageViewModeIdeal;
}

bool ViewerScreen::Open(std::string_view path) {
    if (!file_.empty() && file_ == path) return true;
    Close(path);
    ControlsAtOpen(controls_);
    file_ = std::string(path);
    const bool shown = [&] {
        if (!data::FileExists(file_)) {
            ShowNoPage();
            return false;
        }
        const std::string ext = data::SplitPath(file_).Extension;
        const ViewerSettingsRead settings = ReadViewerSettings(settings_);
        const bool isVideo = IsVideoFile(ext, settings.animatedGIF, settings.animatedPNG);
        const std::int64_t frames = isVideo ? FilePageCount(file_) : 0;
        switch (KindOfViewedFile(ext, isVideo, frames, pdfview::IsDocument(file_))) {
            case ViewedKind::Media: {
                const std::string media = file_;
                ShowCamera(media);
                file_ = media;
                showsMediaFile_ = true;
                PublishBar();
                // The wait pointer while the player loads; the arrow again however that ends.
                ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
                const data::ScopeExit arrow([] { ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW)); });
                if (player_.PlayFile(media)) return true;
                // No engine to play it: the user was told, and the viewer shows no page.
                ShowNoPage();
                return false;
            }
            case ViewedKind::Picture:
                SelectSlider(bar_.scaleSlider);
                return OpenPicture();
            case ViewedKind::Document:
                SelectSlider(bar_.scaleSlider);
                return OpenDocument();
            case ViewedKind::Other:
                break;
        }
        SelectSlider(nullptr);
        ShowNoPage();
        return false;
    }();
    if (!shown && !picture_ && !pdf_ && !player_.HasMedia()) file_.clear();
    TellShown();
    gui_.PostTo("ViewerScreen.UpdateBar", weak_from_this(),
                [](ViewerScreen& screen) { screen.UpdateBar(); });
    return shown;
}

bool ViewerScreen::OpenPicture() {
    // The stored size first: a picture too large to decode is refused before its pixels are read.
    if (auto size = ImageFileSize(file_); size && !IsDecodablePicture(*size)) {
        asker_.Note(PictureTooLargeNote(*size));
        return false;
    }
    auto decoded = LoadImageFromFile(file_);
    if (!decoded) {
        data::Log("Editor.Open", file_, decoded.error().Text());
        return false;
    }
    picture_ = std::move(*decoded);
    showing_ = {};
    // The book first: its notes are drawn with the picture.
    book_ = LoadNoteBook(file_, asker_);
    ShowImage();
    return true;
}

bool ViewerScreen::OpenDocument() {
    if (!library_) {
        player_.TellMissing(ResourceLibrary::PdfLibrary);
        ShowNoPage();
        return false;
    }
    auto loaded = pdfview::Document::Load(library_, file_);
    if (!loaded) {
        data::Log("Editor.Open", file_, loaded.error().Text());
        return false;
    }
    pdf_ = std::move(*loaded);
    book_ = LoadNoteBook(file_, asker_);
    ShowPage();
    return true;
}

void ViewerScreen::Close(std::string_view next) {
    if (pdf_) pdf_->Close();
    pdf_.reset();
    if (book_) (void)CloseNoteBook(*book_, asker_);
    book_.reset();
    player_.UnloadMedia(std::string(next));
    if (bar_.bar) SelectSlider(nullptr);
    picture_.reset();
    file_.clear();
    showing_ = {};
    showsMediaFile_ = false;
    ControlsAtClose(controls_);
    PublishBar();
    TellShown();
    gui_.PostOnceTo("editorFormUpdate", weak_from_this(),
                    [](ViewerScreen& screen) { screen.UpdateBar(); });
}

void ViewerScreen::TellShown() {
    if (file_ == toldShown_) return;
    toldShown_ = file_;
    shownChanged_.Publish(toldShown_);
}

void ViewerScreen::ShowPlayerWindows(bool shown) {
    // The engine draws into windows of its own inside the image view; they would stay over the
    // pictures and pages shown after the media.
    const HWND view = view_ ? view_->Handle() : nullptr;
    if (!view) return;
    for (HWND child = ::GetWindow(view, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
        ::ShowWindow(child, shown ? SW_SHOWNA : SW_HIDE);
}

void ViewerScreen::SaveNoteBook() {
    if (book_) (void)CloseNoteBook(*book_, asker_);
}

void ViewerScreen::ShowPlaceholder(const char* fileName, gui::ImageViewMode mode, bool media) {
    // The player's picture, hidden while pictures and pages show, shows again with the media.
    ShowPlayerWindows(media);
    auto image = gui::NewImageFromFile(ResourceFile(fileName));
    view_->SetMode(mode);
    (void)view_->SetImage(image ? *image : nullptr, false);
    drawn_ = image && *image ? (*image)->Size() : gui::Size{};
    placeholder_ = true;
    showing_ = {};
}

void ViewerScreen::ShowNoPage() {
    Close();
    ShowPlaceholder(kNoPageFile, FittedMode());
}

void ViewerScreen::ShowFolder() {
    Close();
    ShowPlaceholder(kFolderFile, FittedMode());
}

void ViewerScreen::ShowCamera(std::string_view next) {
    Close(next);
    ShowPlaceholder(kCameraFile, gui::ImageViewModeCenter, true);
}

void ViewerScreen::ShowDrawn(const data::PixelImage& pixels, bool bgra, gui::Size cell) {
    auto bitmap = gui::NewBitmapFromImage(ViewerRaster(pixels, bgra));
    if (!bitmap) {
        data::Log("Editor.Show", file_, bitmap.error().Text());
        return;
    }
    noteCell_ = cell;
    PaintNotes(**bitmap, cell);
    ShowPlayerWindows(false);
    view_->SetMode(controls_.AutoScale ? FittedMode() : gui::ImageViewModeIdeal);
    (void)view_->SetImage(*bitmap, true);
    drawn_ = {pixels.width, pixels.height};
    placeholder_ = false;
}

void ViewerScreen::ShowPage() {
    if (!pdf_) return;
    const gui::Size area = Area();
    const pdfview::PageSize size = pdf_->SizeOf(pdf_->CurrentPage());
    const PageFit fit =
        FitPages({size.Width, size.Height}, {area.Width, area.Height}, controls_.AutoScale,
                 controls_.Scale, ReadViewerSettings(settings_).multiplePages);
    controls_.Scale = fit.scale;
    auto drawn = pdf_->ImageOfPage(pdf_->CurrentPage(), static_cast<int>(fit.cell.width),
                                   static_cast<int>(fit.cell.height), fit.columns, fit.rows,
                                   static_cast<std::int64_t>(kMaxShownPixels));
    if (drawn) {
        ShowDrawn(*drawn, false,
                  {static_cast<int>(fit.cell.width), static_cast<int>(fit.cell.height)});
        showing_ = {};
    } else {
        data::Log("Editor.ShowPage", file_, drawn.error().Text());
    }
    UpdateBar();
}

void ViewerScreen::ShowImage() {
    if (!picture_) return;
    const gui::Size area = Area();
    if (showing_.picture && showing_.scale == controls_.Scale &&
        showing_.autoScale == controls_.AutoScale && showing_.area == area) {
        return;
    }
    const PictureFit fit =
        FitPicture({picture_->width, picture_->height}, {area.Width, area.Height},
                   controls_.AutoScale, controls_.Scale);
    controls_.Scale = fit.scale;
    if (fit.resize) {
        const int width = static_cast<int>(fit.size.width);
        const int height = static_cast<int>(fit.size.height);
        ShowDrawn(data::ResampleLanczos3(*picture_, width, height), true, {width, height});
    } else {
        ShowDrawn(*picture_, true, {picture_->width, picture_->height});
    }
    showing_ = {
        .picture = true, .scale = controls_.Scale, .autoScale = controls_.AutoScale, .area = area};
    UpdateBar();
}

void ViewerScreen::ClickAt(int x, int y) {
    const gui::Size size = view_->SizePixels();
    switch (ClickInView(x, y, size.Width, size.Height, player_.HasMedia())) {
        case ViewClick::FirstPage:
            return MovePage(PageMove::First);
        case ViewClick::LastPage:
            return MovePage(PageMove::Last);
        case ViewClick::NextPage:
            return MovePage(PageMove::Next);
        case ViewClick::PreviousPage:
            return MovePage(PageMove::Previous);
        case ViewClick::None:
        case ViewClick::PreviousMinute:
        case ViewClick::TogglePause:
        case ViewClick::NextMinute:
            // The player's commands, once the player exists.
            return;
    }
}

std::int64_t ViewerScreen::NotePageNumber() const {
    return pdf_ ? pdf_->CurrentPage() + 1 : 1;
}

void ViewerScreen::Pressed(int x, int y, gui::MouseButton button) {
    if (!noteMode_) {
        if (button == gui::LeftButton) ClickAt(x, y);
        return;
    }
    pressed_.reset();
    const std::optional<NotePoint> at = NotePointAt(x, y);
    if (!at || !book_ || (!picture_ && !pdf_)) return;
    const EditPage* page = FindNotePage(*book_, NotePageNumber());
    pressed_ = NotePress{x, y, page ? NoteAt(*page, *at) : std::nullopt};
}

void ViewerScreen::Released(int x, int y, gui::MouseButton button) {
    if (!noteMode_ || !pressed_ || !book_) return;
    const NotePress press = *std::exchange(pressed_, std::nullopt);
    const std::optional<NotePoint> from = NotePointAt(press.x, press.y);
    if (!from) return;
    // The question and the dialog below let other work run meanwhile (a step to another file):
    // their outcome goes only to the book and page still shown.
    const EditDocument* book = book_.get();
    const std::string shownFile = file_;
    const std::int64_t number = NotePageNumber();
    const auto stillShown = [this, book, shownFile, number] {
        return book_.get() == book && file_ == shownFile && NotePageNumber() == number;
    };
    const bool click =
        std::abs(x - press.x) <= kNoteClickSlack && std::abs(y - press.y) <= kNoteClickSlack;
    EditPage* page = FindNotePage(*book_, number);
    const std::shared_ptr<EditNote> held =
        press.note && page && *press.note < page->Notes.size() ? page->Notes[*press.note] : nullptr;
    if (held) {
        if (button == gui::RightButton) {
            if (!DeleteAgreed(*held) || !stillShown()) return;
            EditPage* now = FindNotePage(*book_, number);
            if (!now) return;
            const auto found = std::ranges::find(now->Notes.Items(), held);
            if (found == now->Notes.Items().end()) return;
            DeleteNote(*now, static_cast<std::size_t>(found - now->Notes.Items().begin()));
        } else if (click) {
            EditNote changed = *held;
            if (!NoteEdited(changed)) return;
            *held = std::move(changed);
            if (!stillShown()) return;
        } else {
            // Moved by the pointer's way over the page, in shares of the page.
            const gui::Size shown = view_->SizeFrom96DPI(noteCell_);
            if (shown.Width <= 0 || shown.Height <= 0) return;
            MoveNote(*held, static_cast<float>(x - press.x) / static_cast<float>(shown.Width),
                     static_cast<float>(y - press.y) / static_cast<float>(shown.Height));
        }
        Redraw();
        return;
    }
    if (button != gui::LeftButton || !click) return;
    auto note = std::make_shared<EditNote>(NewNoteAt(*from));
    if (!NoteEdited(*note) || !stillShown()) return;
    NotePage(*book_, number).Notes.push_back(std::move(note));
    Redraw();
}

bool ViewerScreen::DeleteAgreed(const EditNote& note) {
    return asker_.Confirm(note.Title.empty() ? std::string("Delete this note?")
                                             : "Delete the note \"" + note.Title + "\"?");
}

bool ViewerScreen::NoteEdited(EditNote& note) {
    // Held while the dialog runs: a step to another file meanwhile lets go of the viewer's hold.
    const std::shared_ptr<EditDocument> book = book_;
    if (!book) return false;
    if (noteEditor_) return noteEditor_(*book, note);
    auto result = RunEditNoteDialog({settings_, asker_}, gui_, *book, note);
    if (!result) {
        data::Log("EditNoteDialog", result.error().Text());
        return false;
    }
    return *result == gui::DlgCmdOK;
}

std::optional<NotePoint> ViewerScreen::NotePointAt(int x, int y) const {
    if (placeholder_) return std::nullopt;
    const gui::Size drawn = view_->SizeFrom96DPI(drawn_);
    const gui::Size cell = view_->SizeFrom96DPI(noteCell_);
    const gui::Size size = view_->SizePixels();
    const bool centred = view_->Mode() == gui::ImageViewModeCenter;
    NoteArea area = PictureInView(size.Width, size.Height, drawn.Width, drawn.Height, centred);
    // The notes belong to the current page: the drawing's first cell.
    area.width = std::min(area.width, cell.Width);
    area.height = std::min(area.height, cell.Height);
    return NotePointIn(area, x, y);
}

void ViewerScreen::Redraw() {
    showing_ = {};
    if (pdf_) {
        ShowPage();
    } else if (picture_) {
        ShowImage();
    }
}

void ViewerScreen::PaintNotes(gui::Bitmap& bitmap, gui::Size cell) {
    const EditPage* page = book_ ? FindNotePage(*book_, NotePageNumber()) : nullptr;
    if (!page || page->Notes.empty() || cell.Width <= 0 || cell.Height <= 0) return;
    auto canvas = gui::NewCanvasFromImage(bitmap);
    if (!canvas) {
        data::Log("Editor.Notes", canvas.error().Text());
        return;
    }
    const EditStyleList styles = ReadViewerSettings(settings_, true).noteStyles;
    for (const auto& note : page->Notes) {
        if (!note) continue;
        const NoteSpan& f = note->Frame;
        const int left = static_cast<int>(std::min(f.From.X, f.To.X) * cell.Width);
        const int top = static_cast<int>(std::min(f.From.Y, f.To.Y) * cell.Height);
        const int width = static_cast<int>(std::abs(f.To.X - f.From.X) * cell.Width);
        const int height = static_cast<int>(std::abs(f.To.Y - f.From.Y) * cell.Height);
        if (width <= 0 || height <= 0) continue;
        const std::shared_ptr<EditStyle> style = book_->GetStyle(styles, note->Style);
        const int line = std::max(style->LineThickness, 1);
        FillNoteRectangle(**canvas, style->LineColor,
                          CanvasUnits(**canvas, left, top, width, height));
        FillNoteRectangle(
            **canvas, style->Text.FillColor,
            CanvasUnits(**canvas, left + line, top + line, width - 2 * line, height - 2 * line));
        gui::Rectangle inside =
            CanvasUnits(**canvas, left + 2 * line, top + line, width - 4 * line, height - 2 * line);
        // The title in the title's font and colour, the text below it in the text's.
        if (!note->Title.empty()) {
            gui::Font* font = ToolkitFont(style->Title.Font);
            (void)(*canvas)->DrawText(note->Title, font, gui::Color{style->Title.TextColor}, inside,
                                      kNoteTextFormat);
            if (auto measured =
                    (*canvas)->MeasureText(note->Title, font, inside, kNoteTextFormat)) {
                const int used = std::min(measured->bounds.Height, inside.Height);
                inside.Y += used;
                inside.Height -= used;
            }
        }
        if (!note->Text.empty() && inside.Height > 0) {
            (void)(*canvas)->DrawText(note->Text, ToolkitFont(style->Text.Font),
                                      gui::Color{style->Text.TextColor}, inside, kNoteTextFormat);
        }
    }
}

void ViewerScreen::MovePage(PageMove move) {
    if (!pdf_) return;
    if (auto page = PageAfterMove(pdf_->CurrentPage(), pdf_->PageCount(), move)) {
        if (pdf_->GotoPage(*page)) ShowPage();
    }
}

void ViewerScreen::Submitted() {
    if (updating_ || !bar_.bar) return;
    controls_.CurrentPage = bar_.pageSlider->Value();
    controls_.Scale = bar_.scaleSlider->Value();
    controls_.AutoScale = bar_.scaleCheckbox->Checked();
    controls_.Speed = bar_.speedSlider->Value();
    controls_.NormalSpeed = bar_.speedCheckbox->Checked();
    controls_.Volume = bar_.volumeSlider->Value();
    const SubmitContext context{
        .documentShown = pdf_ != nullptr,
        .documentPages = pdf_ ? pdf_->PageCount() : 0,
        .documentCurrent = pdf_ ? pdf_->CurrentPage() : 0,
        .trackingMedia = Tracking() && player_.HasPlayer(),
    };
    const SubmitOutcome outcome = ControlsSubmitted(controls_, context);
    if (outcome.gotoPage && pdf_) (void)pdf_->GotoPage(*outcome.gotoPage);
    if (outcome.showPage) {
        ShowPage();
    } else if (outcome.showImage) {
        ShowImage();
    }
    // Also when the picture needed no new drawing: the bar's used values catch up, or a later
    // switch of "Auto" would not be seen as one.
    UpdateBar();
    // A thumb taken or let go is told here too.
    PublishBar();
}

void ViewerScreen::PublishBar() {
    if (!bar_.bar) return;
    barBox_->Publish({.holdingPosition = bar_.pageSlider->Holding(),
                      .holdingVolume = bar_.volumeSlider->Holding(),
                      .holdingSpeed = bar_.speedSlider->Holding(),
                      .currentPage = controls_.CurrentPage,
                      .pageCount = controls_.PageCount,
                      .volume = controls_.Volume,
                      .speed = controls_.Speed,
                      .showsMediaFile = showsMediaFile_});
}

void ViewerScreen::Track() {
    if (tracking_.Running()) return;
    std::shared_ptr<TrackedPlayer> player = player_.TrackedInternalPlayer();
    if (!player) return;
    // Fitted while the player draws; the box stays checked until the loop ends.
    controls_.AutoScale = true;
    PublishBar();
    (void)tracking_.Start(
        std::move(player),
        std::make_shared<TrackingWindows>(gui_, weak_from_this(), barBox_, player_), player_.Pace);
    UpdateBar();
}

void ViewerScreen::SetTrackingLook(const ViewerTrackingLook& look) {
    trackingLook_ = look;
    if (bar_.bar) {
        (void)bar_.scaleCheckbox->SetChecked(controls_.AutoScale);
        bar_.scaleCheckbox->SetEnabled(!look.shown);
        if (gui::Layout* layout = bar_.bar->Layout()) (void)layout->Update(false);
    }
    trackingChanged_.Publish(trackingLook_);
}

void ViewerScreen::Resized() {
    if (!idleResize_) return;
    auto self = weak_from_this();
    idleResize_->Call(kResizeDelay, [self, &gui = gui_] {
        gui.PostOnceTo("Editor.delayedResize", self, [](ViewerScreen& screen) {
            if (!screen.bar_.bar) return;
            if (gui::FormBase* form = screen.view_->Form(); form && ::IsIconic(form->Handle())) {
                screen.player_.ResetWaveDisplay();
                return;
            }
            if (!screen.controls_.AutoScale) return;
            data::Log("Editor.delayedResize");
            screen.player_.UpdateSize();
            screen.controls_.AutoScaleUsed = false;
            screen.Submitted();
            // Behind another tab the sound keeps no picture: the watch gives it back with the page.
            if (!::IsWindowVisible(screen.view_->Handle())) screen.player_.ResetWaveDisplay();
        });
    });
}

void ViewerScreen::UpdateBar() {
    if (!bar_.bar || bar_.pageSlider->Holding()) return;
    const bool tracking = Tracking() && player_.HasPlayer();
    const ViewerPlayerFigures figures =
        player_.HasPlayer() ? player_.PlayerFigures() : ViewerPlayerFigures{};
    const RefreshContext context{
        .trackingMedia = tracking,
        .durationFrames = figures.durationFrames,
        .durationSeconds = figures.durationSeconds,
        .positionFrames = figures.positionFrames,
        .positionSeconds = figures.positionSeconds,
        .displayScale = figures.displayScale,
        .documentShown = pdf_ != nullptr,
        .documentPages = pdf_ ? pdf_->PageCount() : 0,
        .documentCurrent = pdf_ ? pdf_->CurrentPage() : 0,
        .playerMissingIdleOrSeekable = figures.idleOrSeekable,
    };
    const SliderStates states = RefreshControls(controls_, context);
    updating_ = true;
    (void)bar_.pageLabel->SetText(controls_.PageLabel);
    (void)bar_.scaleLabel->SetText(controls_.ScaleLabel);
    (void)bar_.speedLabel->SetText(controls_.SpeedLabel);
    (void)bar_.volumeLabel->SetText(controls_.VolumeLabel);
    bar_.pageSlider->SetRange(1, states.pageMaximum);
    bar_.pageSlider->SetValue(controls_.CurrentPage);
    bar_.pageSlider->SetEnabled(states.pageEnabled);
    if (!bar_.scaleSlider->Holding()) {
        bar_.scaleSlider->SetValue(controls_.Scale);
        bar_.scaleSlider->SetEnabled(states.scaleEnabled);
    }
    (void)bar_.scaleCheckbox->SetChecked(controls_.AutoScale);
    bar_.speedSlider->SetValue(controls_.Speed);
    bar_.speedSlider->SetEnabled(states.speedEnabled);
    (void)bar_.speedCheckbox->SetChecked(controls_.NormalSpeed);
    bar_.volumeSlider->SetValue(controls_.Volume);
    updating_ = false;
    PublishBar();
    if (gui::Layout* layout = bar_.bar->Layout()) (void)layout->Update(false);
}

}  // namespace kestrel
