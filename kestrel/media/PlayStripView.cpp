#include "kestrel/media/PlayStripView.h"

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "data/Must.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/WindowsShell.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

constexpr std::uint32_t kStripWhite = 0x00FFFFFF;
constexpr gui::Size kButtonSize{16, 16};  // 1/96 inch
// Wider screens space the buttons further apart.
constexpr int kBigScreenWidth = 1920;

std::size_t IndexOf(std::string_view name) {
    for (std::size_t i = 0; i < media::kPlayStripButtons.size(); ++i) {
        if (media::kPlayStripButtons[i].name == name) return i;
    }
    return media::kPlayStripButtons.size();
}

// Shows or hides a button; one already so is left alone, so that an unchanged refresh lays
// nothing out again. Whether it changed.
bool SetShown(gui::WindowBase& button, bool shown) {
    if (((::GetWindowLongW(button.Handle(), GWL_STYLE) & WS_VISIBLE) != 0) == shown) return false;
    button.SetVisible(shown);
    return true;
}

}  // namespace

std::shared_ptr<PlayStripView> PlayStripView::BuildInto(gui::ContainerBase& parent,
                                                        Commands commands, bool mainWindow) {
    std::shared_ptr<PlayStripView> strip(new PlayStripView(std::move(commands)));
    strip->Build(parent, mainWindow);
    parent.AddDisposable(strip);
    return strip;
}

void PlayStripView::Dispose() {
    all_ = nullptr;
    buttons_ = {};
}

void PlayStripView::Build(gui::ContainerBase& parent, bool mainWindow) {
    std::vector<decl::Widget> row;
    for (std::size_t i = 0; i < media::kPlayStripButtons.size(); ++i) {
        const media::StripButton& kind = media::kPlayStripButtons[i];
        decl::Property icon;
        if (auto image = ResourceIcon(kind.icon)) icon = decl::Property(std::move(image));
        // An icon's size, also while its file is missing.
        row.push_back(
            decl::ImageView{.Window = {.MaxSize = {kButtonSize.Width, kButtonSize.Height},
                                       .MinSize = {kButtonSize.Width, kButtonSize.Height},
                                       .Name = std::string(kind.name),
                                       .OnMouseDown =
                                           [this, i](int, int, gui::MouseButton) {
                                               if (commands_[i]) commands_[i]();
                                           },
                                       .ToolTipText = std::string(kind.tooltip),
                                       .Visible = kind.name != "fullScreen" || mainWindow},
                            .AssignTo = &buttons_[i],
                            .Image = std::move(icon)});
    }
    // Takes what the row has beyond its buttons, which then stand together on its left.
    row.push_back(decl::HSpacer{.GreedyLocallyOnly = true});
    data::Must(decl::BuildInto(
        parent,
        {decl::Composite{
            .Window = {.Background = decl::SolidColorBrush{.Color = gui::Color{kStripWhite}},
                       .Name = "PlayControls",
                       .Visible = false},
            .Layout = decl::HBox{.Spacing = Screensize(0, 0, 0).width > kBigScreenWidth ? 4 : 2},
            .Children = std::move(row),
            .AssignTo = &all_}}));
}

gui::ImageView* PlayStripView::Button(std::string_view name) const {
    if (!all_) return nullptr;
    const std::size_t i = IndexOf(name);
    return i < buttons_.size() ? buttons_[i] : nullptr;
}

void PlayStripView::SetIcon(std::string_view name, std::string_view icon) {
    if (gui::ImageView* button = Button(name)) (void)button->SetImage(ResourceIcon(icon), false);
}

void PlayStripView::Show(const media::StripLook& look) {
    if (!all_) return;
    SetIcon("download", look.downloadIcon);
    SetIcon("startStop", look.startStopIcon);
    SetIcon("pause", look.pauseIcon);
    SetIcon("mute", look.muteIcon);
    const std::pair<std::string_view, bool> shown[] = {
        {"download", look.downloadVisible},     {"pause", look.pauseVisible},
        {"fullScreen", look.fullScreenVisible}, {"mute", look.muteVisible},
        {"speed", look.speedVisible},           {"scale", look.scaleVisible},
        {"volume", look.volumeVisible}};
    bool moved = false;
    {
        const gui::LayoutBatch batch;  // the window around is laid out once, not per button
        for (const auto& [name, visible] : shown)
            moved = SetShown(*Button(name), visible) || moved;
    }
    if (moved) LayOut();
}

void PlayStripView::Track(bool playing, bool seekable, bool frameStepping) {
    if (!all_) return;
    bool moved = false;
    {
        const gui::LayoutBatch batch;  // the window around is laid out once, not per button
        moved = SetShown(*all_, playing);
        for (std::string_view name : {"startFile", "prevMin", "pause", "nextMin", "endFile"})
            moved = SetShown(*Button(name), seekable) || moved;
        for (std::string_view name : {"prevSec", "prevFrame", "nextFrame", "nextSec"})
            moved = SetShown(*Button(name), frameStepping) || moved;
    }
    if (moved) LayOut();
}

void PlayStripView::LayOut() {
    // The row first: a button shown or hidden in a hidden row moved nothing, and the row's
    // measure, which the bar asks for, is taken anew. The bar then gives the row that width.
    if (gui::Layout* layout = all_->Layout()) (void)layout->Update(false);
    if (gui::ContainerBase* parent = all_->Parent()) {
        if (gui::Layout* layout = parent->Layout()) (void)layout->Update(false);
    }
}

}  // namespace kestrel
