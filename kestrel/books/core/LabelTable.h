#pragma once
// What the Styles tab's "Labels" table does with the colour labels in use: the current books'
// labels, else the program-wide labels of the settings. Their cells (the two colours as swatches),
// the commands (edit, insert, delete), each change stored back where the labels came from, and
// the label dialog's colour choices, which a cancel takes back. GUI thread only.

#include <memory>
#include <string>

#include "kestrel/books/core/MasterRows.h"
#include "kestrel/books/core/Registry.h"

namespace kestrel {

// ID, Name, Text color, Label color.
inline constexpr int kLabelColumns = 4;
// The text of a colour cell: the colours make it a swatch.
inline constexpr std::string_view kLabelSwatch = "********";

class LabelTable : public MasterRows {
  public:
    LabelTable(const BooksServices& services, MasterDialogRun<ColorLabel> dialog);
    LabelTable(const LabelTable&) = delete;
    LabelTable& operator=(const LabelTable&) = delete;

    // Takes the labels in use again and tells the reset.
    void ResetRows() override;
    int RowCount() const override { return static_cast<int>(labels_.size()); }
    const ColorLabel* At(int row) const;
    const data::List<ColorLabel>& Labels() const { return labels_; }
    // Whether the labels are the current books' (else the settings').
    bool OfBooks() const { return books_ != nullptr; }
    std::string Text(int row, int column) const override;
    CellColours Colours(int row, int column) const override;

    // The commands on a row; a dialog that does not end with OK leaves the label as it was.
    void Edit(int row) override;
    void Insert() override;
    void Delete(int row) override;

  private:
    void Store();

    BooksServices services_;
    MasterDialogRun<ColorLabel> dialog_;
    std::shared_ptr<Account> books_;
    data::List<ColorLabel> labels_;
    data::Subscription booksCurrent_;
};

// The label dialog's two colour buttons: each choice shows at once; a cancel puts back the
// colours the label had when the dialog opened.
class LabelColours {
  public:
    explicit LabelColours(ColorLabel& label);
    void ChooseText(Color colour) { label_.TextColor = colour; }
    void ChooseLabel(Color colour) { label_.LabelColor = colour; }
    void Cancel();

  private:
    ColorLabel& label_;
    const Color text_, background_;
};

}  // namespace kestrel
