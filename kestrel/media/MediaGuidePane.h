#pragma once
// The TV guide pane beside the playlist table: the rows of the chosen entry's channel, built once
// a run from the guides the playlists fetched, and the chosen row's description below them. A
// channel in no guide shows today's day row and a "No program" row. GUI thread only.

#include <functional>
#include <memory>
#include <string_view>

#include "data/Time.h"
#include "gui/controls/textedit.h"
#include "gui/core/container.h"
#include "gui/declarative/containers.h"
#include "gui/itemviews/tablemodels.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/media/core/MediaGuides.h"

namespace kestrel {

class Asker;
class KestrelSettings;

class MediaGuideTableModel : public gui::TableModelBase,
                             public gui::ImageProvider,
                             public gui::CellStyler,
                             public std::enable_shared_from_this<MediaGuideTableModel> {
  public:
    // `now` is the clock of the rows' looks and of the no-data day; the fonts come from
    // `settings`, and the menu's note goes through `asker`; both outlive the model.
    MediaGuideTableModel(media::MediaGuides& guides, KestrelSettings& settings, Asker& asker,
                         std::function<data::Time()> now);

    // The pane's description: the table above the description box. The model is held by a
    // shared pointer, which the table shares; it outlives the build.
    gui::decl::Composite Pane();
    // Shows the channel's rows; the no-data rows when no guide lists it.
    void Load(std::string_view channelID);
    // The chosen row's description into the box.
    void ShowDescription();

    const media::ChannelGuide& Shown() const { return shown_; }
    bool HasNoData() const { return hasNoData_; }
    gui::TableView* View() const { return view_; }
    gui::TextEdit* Description() const { return description_; }

    int RowCount() const override { return static_cast<int>(shown_.Programs.size()); }
    // "Time", "Program"; nothing outside the rows.
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;
    void StyleCell(gui::CellStyle& style) override;

  private:
    const media::ChannelProgram* Row(int row) const;

    // The settings' bold or normal font.
    gui::Font* GuideFont(bool bold) const;

    media::MediaGuides& guides_;
    KestrelSettings& settings_;
    Asker& asker_;
    std::function<data::Time()> now_;
    media::ChannelGuide shown_;
    bool showing_ = false, hasNoData_ = false;
    gui::TableView* view_ = nullptr;
    gui::TextEdit* description_ = nullptr;
};

}  // namespace kestrel
