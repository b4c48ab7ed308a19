/*
 * Answers the table's requests for cell texts, colours and icons from the browser, turning its
 * palette numbers into the toolkit's colours.
 */
#include "kestrel/media/PlayListTableModel.h"

#include "kestrel/common/DialogKit.h"

namespace kestrel {

gui::Color PaletteColour(std::uint32_t value) {
    // The lowest byte is red: 0x0000FF80 gives red 128, green 255, blue 0.
    return gui::RGB(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

data::Value PlayListTableModel::Value(int row, int col) const {
    if (row < 0 || row >= RowCount() || col < 0 || col >= media::kPlayListColumnCount) return {};
    return data::Value(browser_.CellText(row, static_cast<media::PlayListColumn>(col)));
}

void PlayListTableModel::StyleCell(gui::CellStyle& style) {
    if (style.Row() < 0 || style.Col() < 0 || style.Col() >= media::kPlayListColumnCount) return;
    const media::PlayListCellLook look =
        browser_.CellLook(style.Row(), static_cast<media::PlayListColumn>(style.Col()));
    // A look without a text colour or icon leaves the style as it came.
    if (look.text) style.TextColor = PaletteColour(*look.text);
    if (!look.icon.empty()) style.Image = ResourceIconValue(look.icon);
}

}  // namespace kestrel
