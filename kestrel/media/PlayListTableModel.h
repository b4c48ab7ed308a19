#pragma once
// The playlist table's model: the entries of the list the browser shows, with their texts and
// looks from the browser's rules. GUI thread only.

#include "gui/itemviews/tablemodels.h"
#include "kestrel/media/core/PlayListBrowser.h"

namespace kestrel {

class PlayListTableModel : public gui::TableModelBase, public gui::CellStyler {
  public:
    explicit PlayListTableModel(const media::PlayListBrowser& browser) : browser_(browser) {}

    int RowCount() const override { return browser_.RowCount(); }
    // "#", "Title", "Duration", "By", "URL"; an empty cell outside the rows and columns.
    data::Value Value(int row, int col) const override;
    void StyleCell(gui::CellStyle& style) override;

  private:
    const media::PlayListBrowser& browser_;
};

// The toolkit's colour of a palette value (0x00BBGGRR).
gui::Color PaletteColour(std::uint32_t value);

}  // namespace kestrel
