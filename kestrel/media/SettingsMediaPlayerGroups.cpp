/*
 * Describes the media player groups of the settings page as declarative widgets, most of them
 * bound by field name to the live settings. Once built, the bound groups submit each change at
 * once, and a callback then passes the news on. The two appearance groups share one builder and
 * differ by an AppearanceGroup. Their data binders land in members of the object, where the colour
 * and restore buttons find them later, since both change the look without going through the bound
 * controls.
 */
#include "kestrel/media/SettingsMediaPlayerGroups.h"

#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "data/Fonts.h"
#include "gui/core/form.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/ColorChooser.h"
#include "kestrel/common/PlayListButtonTable.h"
#include "kestrel/common/SettingsGroupFrame.h"
#include "kestrel/common/TypeAheadComboBox.h"
#include "kestrel/common/WhileAlive.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/common/core/ComboBox.h"
#include "kestrel/common/core/MediaAppearance.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/common/core/ViewTab.h"
#include "kestrel/shell/core/GuiHandOver.h"
#include "kestrel/speech/core/Language.h"

namespace kestrel {

namespace {

namespace decl = gui::decl;

using ColorOf = Color SubtitleAppearance::Colors::*;

constexpr decl::Size kGroupMax{400, 100}, kGroupMin{200, 100};

decl::Widget Caption(std::string text) {
    return decl::Label{.Text = std::move(text)};
}

// `field` is a path into the data source of the group the slider stands in, such as
// "Font.PointSize"; the compiler does not check it.
decl::Widget Slider(int least, int most, std::string field) {
    return decl::Slider{.MaxValue = most, .MinValue = least, .Value = decl::Bind(std::move(field))};
}

// A row's control: the widgets side by side, then a spacer that takes the spare width.
decl::Widget Row(std::vector<decl::Widget> widgets) {
    widgets.push_back(decl::HSpacer{});
    return decl::Composite{.Layout = decl::HBox{.MarginsZero = true},
                           .Children = std::move(widgets)};
}

// The colour chooser on one colour of the look; the binder is submitted whatever the answer, so
// the players get the look again.
void ChooseAppearanceColor(KestrelSettings& settings, SubtitleAppearance& appearance, ColorOf which,
                           const std::shared_ptr<gui::DataBinder>& binder) {
    // A reference into the look, so the answer is stored in place before the submit. No control of
    // the group is bound to a colour, so submitting the controls does not write over it.
    Color& color = appearance.Color.*which;
    color = ChooseColor(gui::Color{color}, gui::CurrentForm(), settings).value;
    if (binder) (void)binder->Submit();
}

void RestoreAppearance(Asker& asker, std::string_view question, SubtitleAppearance& appearance,
                       const std::shared_ptr<gui::DataBinder>& binder) {
    if (!asker.Confirm(question)) return;
    // The look is reset first because the binder then reloads the controls from it. The other way
    // round the controls would keep the old values and the next automatic submit would write them
    // back.
    appearance.Reset();
    if (binder) (void)binder->Reset();
}

// "Media Player": what the players allow and show, read where they use it.
decl::Widget MediaPlayerGroup(KestrelSettings& settings) {
    // Caption and bound path of each check box, in the order shown. The path has to name a field
    // of the MediaPlayer settings, with a dot for a nested one; a misspelt one still compiles.
    static const std::pair<const char*, const char*> rows[] = {
        {"Single shared volume", "SharedVolume"},
        {"Single shared mute", "SharedMute"},
        {"Loop file (repeat)", "Loop"},
        {"Show Statistics and format", "ShowStat"},
        {"Show program guide", "ShowGuide"},
        {"Symmetrical Crop", "SymmetricalCrop"},
        {"Allow external player", "Allow.Extern"},
        {"Allow single frame stepping", "Allow.FrameStepping"},
        {"Allow browser cookies", "Allow.Cookies"},
        {"Allow import of webstream", "Allow.Download"},
        {"Allow mute", "Allow.Mute"},
        {"Allow altering scale", "Allow.Scale"},
        {"Allow altering speed", "Allow.Speed"},
        {"Allow altering volume", "Allow.Volume"},
        {"Allow animated GIF", "Allow.AnimatedGIF"},
        {"Allow animated PNG", "Allow.AnimatedPNG"},
    };
    std::vector<decl::Widget> children;
    // Each row adds exactly two widgets, which fill the grid's two columns; an odd one would shift
    // every caption after it.
    for (const auto& [label, field] : rows) {
        children.push_back(Caption(label));
        children.push_back(decl::CheckBox{.Checked = decl::Bind(field)});
    }
    children.push_back(decl::VSpacer{.ColumnSpan = 2});
    return decl::GroupBox{
        .Window = {.MaxSize = kGroupMax, .MinSize = kGroupMin, .Name = "MediaPlayer"},
        .Layout = decl::Grid{.Columns = 2},
        .Children = std::move(children),
        .DataBinder = {.AutoSubmit = true,
                       .DataSource = &settings.MediaPlayer,
                       // The Play List page shows the program guide or not at once.
                       .OnSubmitted =
                           [&settings] { settings.TellChanged(SettingsPart::MediaPlayer); }},
        .Title = "Media Player"};
}

// What an appearance group edits and how it tells the players.
struct AppearanceGroup {
    std::string title, name;
    // The look in the live settings: the source the controls are bound to and what the colour
    // buttons write, so it has to outlive the page.
    SubtitleAppearance* appearance;
    // The address of the owner's slot, not the binder itself, which does not exist while the
    // description is being made.
    std::shared_ptr<gui::DataBinder>* binder;
    void (*submitted)(KestrelSettings& settings);
    std::function<void()> restore;
    bool withLanguage;
};

// Turns one AppearanceGroup into a box of two columns. The group is gone by the time a button is
// clicked, so the handlers take copies of its pointers and functions, or references to the
// settings, and none to the group itself.
decl::Widget AppearanceGroupBox(const AreaContext& area, const AppearanceGroup& group) {
    SubtitleAppearance& appearance = *group.appearance;
    std::vector<decl::Widget> children;
    if (group.withLanguage) {
        // Built once with the page: the type-ahead list of the known languages.
        auto languageID =
            NewComboBoxModel(SubtitleLanguageList(),
                             [&gui = area.gui](std::string name, std::function<void()> step) {
                                 // The model hands its steps over by name to the GUI, which is
                                 // held by reference and has to outlive the model.
                                 gui.PostOnce(name, std::move(step));
                             });
        children.push_back(Caption("Language"));
        children.push_back(
            TypeAheadComboBox{.Model = std::move(languageID), .Value = decl::Bind("Language")});
    }
    children.push_back(Caption("Position"));
    children.push_back(Row({
        decl::Label{.Text = " X="},
        decl::ComboBox{.Model = std::vector<std::string>{"left", "center", "right"},
                       .Value = decl::Bind("AllignX")},
        decl::Label{.Text = " Y="},
        decl::ComboBox{.Model = std::vector<std::string>{"top", "center", "bottom"},
                       .Value = decl::Bind("AllignY")},
    }));
    // The button stands in the caption's column and so labels the family list next to it.
    children.push_back(decl::PushButton{.OnClicked = TrueTypeFontDemo, .Text = "Font"});
    // The families of both looks and the default stay choosable where the computer lacks them.
    const KestrelSettings& settings = area.settings;
    // Made only to learn the default family; the user's look is not touched.
    SubtitleAppearance defaults;
    defaults.Reset();
    children.push_back(decl::ComboBox{
        .Model = data::FontNamesKeeping(
            data::FontNames(), {settings.MediaPlayer.Subtitle.Font.Family,
                                settings.MediaPlayer.OSD.Font.Family, defaults.Font.Family}),
        .Value = decl::Bind("Font.Family")});
    children.push_back(Caption("Font Style"));
    children.push_back(
        Row({decl::CheckBox{.Checked = decl::Bind("Font.Bold"), .Text = "Bold"},
             decl::CheckBox{.Checked = decl::Bind("Font.Italic"), .Text = "Italic"}}));
    // The third value is the slider's lowest: the font stops at 10, while border, shadow and
    // margin go down to 0. All four end at 100.
    for (const auto& [label, field, least] :
         {std::tuple{"Font Size", "Font.PointSize", 10}, std::tuple{"Border Size", "Border", 0},
          std::tuple{"Shadow Size", "Shadow", 0}, std::tuple{"Margin Size", "Margin", 0}}) {
        children.push_back(Caption(label));
        children.push_back(Slider(least, 100, field));
    }
    children.push_back(Caption("Auto scale Size"));
    children.push_back(decl::CheckBox{.Checked = decl::Bind("Scale")});
    const std::shared_ptr<gui::DataBinder>* binder = group.binder;
    for (const auto& [text, which, field] :
         {std::tuple{"Font color", &SubtitleAppearance::Colors::Font, "Visible.Font"},
          std::tuple{"Border color", &SubtitleAppearance::Colors::Border, "Visible.Border"},
          std::tuple{"Shadow color", &SubtitleAppearance::Colors::Shadow, "Visible.Shadow"},
          std::tuple{"Background color", &SubtitleAppearance::Colors::Background,
                     "Visible.Background"}}) {
        // The click handler runs long after the loop, so it gets its own copy of the member
        // pointer; `binder` is followed only at the click, when the slot has been filled.
        const ColorOf color = which;
        children.push_back(decl::PushButton{
            .OnClicked = [&settings = area.settings, &appearance, color,
                          binder] { ChooseAppearanceColor(settings, appearance, color, *binder); },
            .Text = text});
        children.push_back(Slider(0, 100, field));
    }
    children.push_back(decl::VSpacer{.ColumnSpan = 2});
    children.push_back(decl::PushButton{.OnClicked = group.restore, .Text = "use defaults"});
    return decl::GroupBox{
        .Window = {.MaxSize = kGroupMax, .MinSize = kGroupMin, .Name = group.name},
        .Layout = decl::Grid{.Columns = 2},
        .Children = std::move(children),
        .DataBinder = {.AssignTo = group.binder,
                       .AutoSubmit = true,
                       .DataSource = group.appearance,
                       .OnSubmitted = [submitted = group.submitted,
                                       &settings = area.settings] { submitted(settings); }},
        .Title = group.title};
}

// "Playlists Buttons": the table of the play-list shortcut buttons; nothing is bound.
decl::Widget PlayListButtonsGroup(KestrelSettings& settings, Asker& asker) {
    return decl::GroupBox{
        .Window = {.MaxSize = {800, 600}, .MinSize = {400, 200}, .Name = "PlaylistsButtons"},
        .Layout = decl::VBox{},
        .Children = {PlayListButtonTableView(settings, asker)},
        .Title = "Playlists Buttons"};
}

}  // namespace

// Runs from the subtitle group's "use defaults" button, through the guard made in Description; it
// resets the subtitle look and leaves the OSD one as it is.
void SettingsMediaPlayerGroups::RestoreSubtitle() {
    RestoreAppearance(area_.asker, "Restore default subtitle font settings",
                      area_.settings.MediaPlayer.Subtitle, subtitleBinder_);
}

void SettingsMediaPlayerGroups::RestoreOSD() {
    RestoreAppearance(area_.asker, "Restore default on-screen-display settings",
                      area_.settings.MediaPlayer.OSD, osdBinder_);
}

// The object has to be owned by a shared_ptr by now: weak_from_this otherwise gives an empty
// pointer and the restore buttons have nothing to reach. The binder slots are passed as plain
// addresses of members, so the object must also stay alive while the built groups can be used.
std::vector<gui::decl::Widget> SettingsMediaPlayerGroups::Description() {
    const std::weak_ptr<SettingsMediaPlayerGroups> self = weak_from_this();
    KestrelSettings& settings = area_.settings;
    return {
        MediaPlayerGroup(settings),
        AppearanceGroupBox(area_,
                           {"Media Player Subtitles", "MediaPlayerSubtitles",
                            &settings.MediaPlayer.Subtitle, &subtitleBinder_, SetSubtitleAppearance,
                            WhileAlive(self, [](auto& g) { g.RestoreSubtitle(); }), true}),
        AppearanceGroupBox(
            area_, {"Media Player OSD", "MediaPlayerOSD", &settings.MediaPlayer.OSD, &osdBinder_,
                    SetOSDAppearance, WhileAlive(self, [](auto& g) { g.RestoreOSD(); }), false}),
        PlayListButtonsGroup(settings, area_.asker),
    };
}

}  // namespace kestrel
