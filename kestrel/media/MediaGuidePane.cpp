/*
 * Builds the guide pane and fills it: a table that takes its rows from the model here, above a
 * text box for the chosen program's description. Load swaps the shown rows, announces the reset
 * and moves the table to the current program; a change of the table's index then brings the
 * description into the box. Cell texts, icons and styles are worked out on request from the same
 * rows, with an index outside them answered by nothing. The pane has to be built before Load,
 * which returns at once while there is no table.
 */
#include "kestrel/media/MediaGuidePane.h"

#include <utility>

#include "gui/declarative/containers.h"
#include "gui/declarative/itemviews.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/core/Settings.h"
#include "kestrel/media/PlayListTableModel.h"
#include "kestrel/shell/core/ProgramValues.h"

namespace kestrel {

namespace {

namespace decl = gui::decl;

// Weighed against the description box's factor of 1: the table gets five parts of the height to
// the box's one, as far as the box's limits of 50 and 250 allow.
constexpr int kGuideTableStretch = 5;
constexpr gui::Size kDescriptionMin{0, 50}, kDescriptionMax{0, 250};

}  // namespace

MediaGuideTableModel::MediaGuideTableModel(media::MediaGuides& guides, KestrelSettings& settings,
                                           Asker& asker, std::function<data::Time()> now)
    : guides_(guides), settings_(settings), asker_(asker), now_(std::move(now)) {}

// The font is copied inside Exclusive and converted after it, so the toolkit call works on the
// copy and stays outside the exclusive section.
gui::Font* MediaGuideTableModel::GuideFont(bool bold) const {
    const Font font = settings_.Exclusive(
        [this, bold] { return bold ? settings_.font.bold : settings_.font.normal; });
    return ToolkitFont(font);
}

gui::decl::Composite MediaGuideTableModel::Pane() {
    // The description shows in the program's bold font, when one is set.
    const Font bold = settings_.Exclusive([this] { return settings_.font.bold; });
    decl::Font described;
    // Both parts are needed: a family with size 0, or a size without a family, leaves `described`
    // as constructed.
    if (!bold.Family.empty() && bold.PointSize > 0)
        described = {bold.Family, bold.PointSize, bold.Bold,
                     bold.Italic, bold.Underline, bold.StrikeOut};
    return decl::Composite{
        .Window = {.Name = "Composite"},
        .Layout = decl::VBox{},
        .Children = {
            // The shared menu of the tables without commands.
            decl::TableView{
                .Window = {.ContextMenuItems = NoMenuItems(asker_), .Name = "MediaGuideTableView"},
                .Place = {.StretchFactor = kGuideTableStretch},
                .AssignTo = &view_,
                .Columns = {{.Name = "Time", .Title = "Time", .Width = 80},
                            {.Name = "Program", .Title = "Program", .Width = 400}},
                .ColumnsOrderable = false,
                .LastColumnStretched = true,
                .Model = shared_from_this(),
                .OnCurrentIndexChanged = [this] { ShowDescription(); },
                .SelectionHiddenWithoutFocus = true},
            decl::TextEdit{.Window = {.Font = std::move(described),
                                      .MaxSize = {kDescriptionMax.Width, kDescriptionMax.Height},
                                      .MinSize = {kDescriptionMin.Width, kDescriptionMin.Height},
                                      .Name = "Description"},
                           .Place = {.StretchFactor = 1},
                           .AssignTo = &description_,
                           .VScroll = true}}};
}

// Loading channel A twice publishes one reset, since the second call finds A's ID in the shown
// rows. A, then a channel without a guide, then A again publishes three, because the no-data rows
// in between make A count as new.
void MediaGuideTableModel::Load(std::string_view channelID) {
    if (!view_) return;
    if (description_) (void)description_->SetText("");
    // One reading of the clock serves the rows and the search for the current one, so both go by
    // the same moment.
    const data::Time now = now_();
    media::ChannelGuide rows = guides_.ChannelRows(channelID, now);
    if (!guides_.HasProgramGuide(channelID)) {
        // The no-data rows are shown once, until a channel with a guide comes.
        if (hasNoData_) return;
        hasNoData_ = true;
        showing_ = true;
        shown_ = std::move(rows);
        PublishRowsReset();
        return;
    }
    // Without showing_, an ID equal to that of the still unfilled shown_ would pass as shown
    // already; without the hasNoData_ test, so would an ID left in the no-data rows.
    if (showing_ && !hasNoData_ && shown_.Name.ID == channelID) return;
    // Rows and flags are set before the reset goes out, so that a table reading the model during
    // it meets the new state.
    shown_ = std::move(rows);
    showing_ = true;
    hasNoData_ = false;
    PublishRowsReset();
    // The guide opens at what runs now, with its description, not at its first day.
    if (const int row = media::CurrentGuideRow(shown_, now); row >= 0) {
        (void)view_->SetCurrentIndex(row);
        view_->EnsureItemVisible(row);
    }
}

// With no valid row the box keeps its text; emptying it is left to Load.
void MediaGuideTableModel::ShowDescription() {
    if (!description_ || !view_) return;
    if (const media::ChannelProgram* row = Row(view_->CurrentIndex()))
        (void)description_->SetText(row->Description);
}

// With three rows, 0 to 2 give a program, while -1 and 3 give null. The pointer leads into shown_
// and is good only until Load assigns new rows, so use it at once and don't keep it.
const media::ChannelProgram* MediaGuideTableModel::Row(int row) const {
    if (row < 0 || row >= RowCount()) return nullptr;
    return &shown_.Programs[static_cast<std::size_t>(row)];
}

data::Value MediaGuideTableModel::Value(int row, int col) const {
    const media::ChannelProgram* program = Row(row);
    if (!program) return {};
    const media::GuideRowTexts texts = media::GuideRowCells(*program);
    switch (col) {
        case 0:
            return data::Value(texts.time);
        case 1:
            return data::Value(texts.program);
        default:
            return {};
    }
}

gui::PropertyValue MediaGuideTableModel::Image(int row) const {
    const media::ChannelProgram* program = Row(row);
    if (!program) return {};
    // The look is worked out by the clock at the time of the call, not that of Load, so a later
    // repaint can change a row's look without new rows. StyleCell does the same.
    return ResourceIconValue(media::GuideRowStyle(*program, now_()).icon);
}

void MediaGuideTableModel::StyleCell(gui::CellStyle& style) {
    const media::ChannelProgram* program = Row(style.Row());
    if (!program || style.Col() < 0) return;
    // A day row is settled first and looks alike in both columns. In the other rows column 0
    // returns before the running test, so only the title of a running program turns blue.
    const media::GuideRowLook look = media::GuideRowStyle(*program, now_());
    if (look.day) {
        style.TextColor = PaletteColour(palette::red);
        style.BackgroundColor = PaletteColour(palette::vlyellow);
        style.Font = GuideFont(true);
        return;
    }
    if (style.Col() == 0) {
        style.Font = GuideFont(true);
        return;
    }
    style.Font = GuideFont(false);
    if (look.running) style.TextColor = PaletteColour(palette::blue);
}

}  // namespace kestrel
