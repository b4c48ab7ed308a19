#pragma once
// The EXIF dialog: every tag of a photo with its value in words, in a modal table.

#include <functional>
#include <memory>
#include <vector>

#include "data/Exif.h"
#include "gui/core/dialog.h"
#include "gui/itemviews/tablemodels.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace data {
class File;
}

namespace kestrel {

class KestrelSettings;

// The rows of the dialog: tag names and annotated values, sorted by name.
class ExifTableModel : public gui::TableModelBase, public gui::CellStyler {
  public:
    explicit ExifTableModel(const data::Exif& exif);
    const std::vector<NamedStringValue>& Fields() const { return fields_; }

    int RowCount() const override { return static_cast<int>(fields_.size()); }
    data::Value Value(int row, int col) const override;
    // The name column on a very light grey.
    void StyleCell(gui::CellStyle& style) override;

  private:
    std::vector<NamedStringValue> fields_;
};

// Shows the dialog of the file's EXIF data, owned by the current form; nothing when the file
// can't be read or holds no EXIF data; in the font of `settings`. `started` (for tests) runs once
// the dialog runs.
void ShowEXIF(KestrelSettings& settings, data::File* file,
              std::function<void(gui::Dialog&)> started = {});

}  // namespace kestrel
