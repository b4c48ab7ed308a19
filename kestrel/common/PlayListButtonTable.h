#pragma once
// The play-list shortcut buttons on screen: the table of the "Playlists Buttons" group of the
// Settings tab with its commands, and the dialog that edits one button. The table shows the
// settings' list Play.ListButtons itself, sorted when the table is made; the commands change it
// at once.

#include <functional>
#include <memory>

#include "data/List.h"
#include "gui/declarative/builder.h"
#include "gui/itemviews/tableview.h"
#include "kestrel/common/RecordListTable.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

class Asker;
class KestrelSettings;

using PlayListButtons = data::List<std::shared_ptr<MediaPlayListButton>>;

// The rows: the buttons of the list, column 0 the name and 1 the address; each row's image is the
// icon "www" for a web address, "script" for anything else.
class PlayListButtonTableModel : public gui::TableModelBase, public gui::ImageProvider {
  public:
    explicit PlayListButtonTableModel(PlayListButtons& buttons) : buttons_(buttons) {}

    int RowCount() const override { return static_cast<int>(buttons_.size()); }
    data::Value Value(int row, int col) const override;
    gui::PropertyValue Image(int row) const override;
    PlayListButtons& Buttons() { return buttons_; }

  private:
    PlayListButtons& buttons_;
};

class PlayListButtonTable : public RecordListTable {
  public:
    // The table over the list, named "PlayListButtonTableView"; `changed` runs after each command
    // that changed the list (a button edited, added, deleted or moved). It and its dialog ask
    // through the services' asker, and the dialog takes their settings' font; they outlive it.
    static data::Result<PlayListButtonTable*> New(gui::ContainerBase& parent,
                                                  PlayListButtons& buttons, WindowServices services,
                                                  std::function<void()> changed = {});
    data::Status Create(gui::ContainerBase& parent, PlayListButtons& buttons,
                        WindowServices services, std::function<void()> changed);

    PlayListButtonTableModel& Buttons() { return *model_; }

  protected:
    int RecordCount() const override { return model_->RowCount(); }
    void EditAt(int row) override;
    bool AppendNew() override;
    std::string DeleteQuestion(int row) const override;
    void EraseAt(int row) override;
    void SwapAt(int row, int other) override;

  private:
    void Changed() const {
        if (changed_) changed_();
    }

    std::shared_ptr<PlayListButtonTableModel> model_;
    std::function<void()> changed_;
    KestrelSettings* settings_ = nullptr;
};

// The table over the record's Play.ListButtons, as a window description; its changes are told
// to the screens that show the buttons (SettingsPart::PlayListButtons).
gui::decl::Widget PlayListButtonTableView(KestrelSettings& settings, Asker& asker);

// Edits the button in place, asking through `asker`: OK runs Validate and closes (1) only when it
// accepts, else the button is put back as it was and the dialog stays open; Cancel (2) and the
// close box (0) leave it. GUI thread only.
data::Result<int> RunPlayListButtonDialog(MediaPlayListButton& button, WindowServices services);

}  // namespace kestrel
