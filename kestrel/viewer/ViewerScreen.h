#pragma once
// The document viewer: one file at a time in an image view inside a scroll view, with the control
// bar below it. Pictures are decoded upright and drawn fitted or at the chosen scale; PDF pages
// are drawn through the PDF library, several side by side when the settings ask for it; sound,
// video and playlist files go to the internal player while the camera picture shows. Pictures and
// PDF files have their note book loaded while shown, and saved or deleted when closed.
//
// The screen is described with gui::decl and built into its page (the View tab's Editor page, or
// the edit window's client area), which then owns it. GUI thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/Event.h"
#include "data/Idle.h"
#include "data/PixelImage.h"
#include "gui/containers/scrollview.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/imageview.h"
#include "gui/controls/label.h"
#include "gui/controls/slider.h"
#include "gui/core/container.h"
#include "gui/core/event.h"
#include "gui/graphics/bitmap.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/viewer/ViewerPlayer.h"
#include "kestrel/viewer/core/NoteBook.h"
#include "kestrel/viewer/core/NotePlacing.h"
#include "kestrel/viewer/core/ViewerControls.h"
#include "kestrel/viewer/core/ViewerNavigation.h"
#include "kestrel/viewer/core/ViewerTracking.h"
#include "pdfview/PdfDocument.h"

namespace kestrel {

// The control bar's widgets.
struct ViewerBar {
    gui::Composite* bar = nullptr;
    gui::ImageView* import = nullptr;  // the stream import's button, shown while one runs
    gui::Label* pageLabel = nullptr;
    gui::Slider* pageSlider = nullptr;
    gui::Label* scaleLabel = nullptr;
    gui::Slider* scaleSlider = nullptr;
    gui::CheckBox* scaleCheckbox = nullptr;
    gui::Label* speedLabel = nullptr;
    gui::Slider* speedSlider = nullptr;
    gui::CheckBox* speedCheckbox = nullptr;
    gui::Label* volumeLabel = nullptr;
    gui::Slider* volumeSlider = nullptr;
};

// How the play controls stand while the viewer follows the internal player.
struct ViewerTrackingLook {
    bool shown = false;  // the play controls show
    TrackingButtons buttons;
    bool operator==(const ViewerTrackingLook&) const = default;
};

// The PDF library of the resource folder, loaded and initialised once for the program's run;
// none, with the reason logged, when it is missing or incomplete.
std::shared_ptr<pdfview::PdfLibrary> LoadProgramPdfLibrary();

class ViewerScreen : public std::enable_shared_from_this<ViewerScreen> {
  public:
    // `pdf` may be null: PDF files then can't be opened.
    ViewerScreen(const AreaContext& context, std::shared_ptr<pdfview::PdfLibrary> pdf,
                 ViewerPlayer player);
    ViewerScreen(const ViewerScreen&) = delete;
    ViewerScreen& operator=(const ViewerScreen&) = delete;
    ~ViewerScreen();

    // Builds the viewer into the container, which then owns the screen.
    static ViewerScreen& BuildInto(gui::ContainerBase& page, const AreaContext& context,
                                   std::shared_ptr<pdfview::PdfLibrary> pdf,
                                   ViewerPlayer player = {});
    // The page lets go of the screen: what is shown is closed, its note book written.
    void Dispose();

    // Shows a file by its extension; true when it is shown or handed to the player. Opening the
    // file already shown does nothing.
    bool Open(std::string_view path);
    // Ends what is shown: the PDF document, the note book, the player's media, the picture;
    // `next` is the file to show after it, whose media the player may keep.
    void Close(std::string_view next = {});
    // Writes the shown file's note book now as closing would: saved when it holds anything, its
    // file deleted when not.
    void SaveNoteBook();

    // Close and show a placeholder picture of the resource folder.
    void ShowNoPage();
    void ShowFolder();
    void ShowCamera(std::string_view next = {});

    // Draws the current PDF page (or page grid) at the current scale.
    void ShowPage();
    // Draws the decoded picture at the current scale, unless that is what shows.
    void ShowImage();

    // The area pictures and pages are fitted into: the page's client size less a horizontal
    // scroll bar and the control bar, in 1/96 inch (the image view's unit for a bitmap pixel).
    gui::Size Area() const;

    // Shows the scale, speed or volume group of the bar (none for null) and focuses the slider.
    void SelectSlider(gui::Slider* slider);

    // A click into the image view at x, y (pixels).
    void ClickAt(int x, int y);

    // The "Note" mode: a click on the picture or page adds a note there, edited at once; a click
    // on a note edits it, a drag moves it, a right click deletes it once the user agrees. The
    // notes stand in the file's note book, drawn over the picture or page. Off: clicks navigate.
    void SetNoteMode(bool on) { noteMode_ = on; }
    bool NoteMode() const { return noteMode_; }
    // How a note is edited: true when the user accepted it. None: the note dialog.
    using NoteEditor = std::function<bool(EditDocument& book, EditNote& note)>;
    void SetNoteEditor(NoteEditor editor) { noteEditor_ = std::move(editor); }
    // A mouse button pressed and let go in the image view at x, y (pixels).
    void Pressed(int x, int y, gui::MouseButton button);
    void Released(int x, int y, gui::MouseButton button);
    // A page command: goes to that page of a PDF document.
    void MovePage(PageMove move);

    // Brings the bar up to date with what is shown (and, while tracking, with the player).
    void UpdateBar();

    // Follows the internal player on the bar while it plays what the viewer shows; returns at
    // once while a loop runs.
    void Track();
    // A tracking loop runs (until its end has been shown).
    bool Tracking() const { return tracking_.Running(); }
    const ViewerTrackingLook& TrackingLook() const { return trackingLook_; }
    // Told on the GUI thread when the play controls show or hide.
    data::EventT<const ViewerTrackingLook&>& TrackingChanged() { return trackingChanged_.Event(); }
    // Shows the import button with the icon "importing" while a stream import runs, and hides it
    // with the icon "import" when none does.
    void ShowImport(bool importing);

    const std::string& ShownFile() const { return file_; }
    // Told the shown file (empty: none) each time it changes.
    data::EventT<const std::string&>& ShownChanged() { return shownChanged_.Event(); }
    bool ShowsDocument() const { return pdf_ != nullptr; }
    bool ShowsPicture() const { return picture_.has_value(); }
    const pdfview::Document* Document() const { return pdf_.get(); }
    const EditDocument* NoteBook() const { return book_.get(); }
    // The number of the page notes go on: the PDF's current page, 1 for a picture.
    std::int64_t NotePageNumber() const;
    const ViewerControls& Controls() const { return controls_; }
    const ViewerPlayer& Player() const { return player_; }
    gui::ImageView& View() const { return *view_; }
    const ViewerBar& Bar() const { return bar_; }
    // The size of the last picture or page grid drawn.
    gui::Size DrawnSize() const { return drawn_; }
    // Whether the last drawing was a placeholder picture.
    bool ShowsPlaceholder() const { return placeholder_; }

  private:
    void Build(gui::ContainerBase& page);
    bool OpenPicture();
    bool OpenDocument();
    // `media`: the picture shown while the player plays, whose windows then show.
    void ShowPlaceholder(const char* fileName, gui::ImageViewMode mode, bool media = false);
    // Shows or hides the player's windows in the image view.
    void ShowPlayerWindows(bool shown);
    // `cell`: the size of the current page (or the picture) within the drawing, where its notes
    // are drawn.
    void ShowDrawn(const data::PixelImage& rgba, bool bgra, gui::Size cell);
    void PaintNotes(gui::Bitmap& bitmap, gui::Size cell);
    // The point of the view as shares of the shown page or picture; none outside it.
    std::optional<NotePoint> NotePointAt(int x, int y) const;
    // Draws the picture or page again, with its notes.
    void Redraw();
    // Whether the user agrees to delete the note.
    bool DeleteAgreed(const EditNote& note);
    // The note edited by the user; true when accepted.
    bool NoteEdited(EditNote& note);
    // The bar's controls were changed by the user.
    void Submitted();
    void Resized();
    gui::ImageViewMode FittedMode() const;
    // The bar as the tracking loop reads it.
    void PublishBar();
    void SetTrackingLook(const ViewerTrackingLook& look);
    // Tells ShownChanged when the shown file is another than last told.
    void TellShown();
    class TrackingWindows;

    std::shared_ptr<pdfview::PdfLibrary> library_;
    ViewerPlayer player_;
    gui::ContainerBase* page_ = nullptr;
    gui::ScrollView* scroll_ = nullptr;
    gui::ImageView* view_ = nullptr;
    ViewerBar bar_;
    data::Subscription importing_;  // the import button follows the player's imports
    ViewerControls controls_;
    bool updating_ = false;  // the bar is being set from the state: no submit

    std::string file_;
    std::optional<data::PixelImage> picture_;  // as decoded, BGRA
    std::unique_ptr<pdfview::Document> pdf_;
    // Shared with a note dialog that runs, which the book outlives.
    std::shared_ptr<EditDocument> book_;
    gui::Size drawn_;
    gui::Size noteCell_;  // the current page's (or the picture's) part of the drawing
    bool placeholder_ = false;
    bool noteMode_ = false;
    NoteEditor noteEditor_;
    // Where a button went down in note mode, and the note it went down on.
    struct NotePress {
        int x = 0, y = 0;
        std::optional<std::size_t> note;
    };
    std::optional<NotePress> pressed_;
    // What the view shows of the picture, so that a redraw of the same is skipped.
    struct Showing {
        bool picture = false;
        int scale = 0;
        bool autoScale = false;
        gui::Size area;
    } showing_;
    std::unique_ptr<data::Idle> idleResize_;
    KestrelSettings& settings_;  // read on the GUI thread
    Asker& asker_;
    GuiHandOver& gui_;             // the hand-over of the tracking loop's and the timers' work
    bool showsMediaFile_ = false;  // a sound, video, playlist or link file was handed to the player
    std::shared_ptr<TrackedBarBox> barBox_ = std::make_shared<TrackedBarBox>();
    ViewerTrackingLook trackingLook_;
    data::PublisherT<const ViewerTrackingLook&> trackingChanged_;
    data::PublisherT<const std::string&> shownChanged_;
    std::string toldShown_;
    ViewerTracking tracking_{settings_};  // last: its loop ends before the rest goes
};

}  // namespace kestrel
