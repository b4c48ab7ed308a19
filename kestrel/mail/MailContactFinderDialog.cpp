/*
 * Lets the user pick a mail contact by name together with a usage, or create a new contact on the
 * way. The choices are the stored contacts resembling the given name, but the result is settled
 * only after the dialog closes, by looking the final entry text up in the list. "OK" and "New"
 * both copy the widgets into the entry and usage before closing; "New" also runs the contact
 * dialog in between. The caller's usage is written only when the finder ended with OK.
 */
#include "kestrel/mail/MailContactFinderDialog.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "data/Log.h"
#include "data/Path.h"
#include "gui/controls/combobox.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/layouts.h"
#include "gui/declarative/widgets.h"
#include "kestrel/common/DialogKit.h"
#include "kestrel/common/TypeAheadComboBox.h"
#include "kestrel/common/core/AreaContext.h"
#include "kestrel/common/core/Ask.h"
#include "kestrel/mail/MailContactDialog.h"
#include "kestrel/mail/core/MailContactFinder.h"
#include "kestrel/shell/core/GuiHandOver.h"

namespace kestrel {

namespace decl = gui::decl;

namespace {

class MailContactFinder {
  public:
    MailContactFinder(const AreaContext& area, std::string_view name, std::string usage,
                      std::vector<std::string> usages, const MailContactLinks& links)
        : area_(area),
          links_(links),
          list_(links.model ? links.model->storedContacts : noContacts_),
          registry_(links.model ? links.model->contacts : noRegistry_),
          entry_(name),
          usage_(data::IsBlank(usage) ? std::string("From") : std::move(usage)),
          usages_(std::move(usages)) {
        // The choices are drawn up once, from the name given at the start. Typing works within
        // them, and the list is not searched again until Chosen.
        contacts_ =
            NewComboBoxModel(mail::EmailContactsLike(*list_.Load(), name),
                             [&gui = area.gui](std::string task, std::function<void()> step) {
                                 gui.PostOnce(task, std::move(step));
                             });
    }

    data::Result<int> Run(const std::function<void(gui::Dialog&)>& started) {
        auto made = BuildDialog(Description(), [this, &started] {
            // With the usages "From" and "To" and the usage "To", index 1 is selected. A usage
            // that is not among them selects nothing here, and Submit keeps it unless the box has
            // a valid choice.
            const auto at = std::find(usages_.begin(), usages_.end(), usage_);
            if (at != usages_.end())
                (void)usageBox_->SetCurrentIndex(static_cast<int>(at - usages_.begin()));
            // The cursor goes to the name box although the usage box comes first in the layout. It
            // waits for Starting, when the dialog is about to run.
            dialog_->Starting().Attach([this] { (void)nameBox_->SetFocus(); });
            if (started) dialog_->Starting().Attach([this, started] { started(*dialog_); });
        });
        if (!made) return std::unexpected(made.error());
        return (*made)->Run();
    }

    // The entry and the usage as they stood when the finder closed.
    const std::string& Entry() const { return entry_; }
    const std::string& Usage() const { return usage_; }
    // Loads the list afresh instead of using the choices made at the start, so a contact that
    // "New" has just stored can be found.
    mail::ContactRef Chosen() const { return mail::EmailContactFromString(*list_.Load(), entry_); }

  private:
    decl::Dialog Description() {
        // Stays empty when the icon cannot be loaded, and the button then shows its text alone.
        decl::Property newIcon;
        if (auto image = ResourceIcon("create")) newIcon = decl::Property(std::move(image));
        decl::Widget newButton =
            decl::PushButton{.Window = {.MaxSize = {100, 40}, .MinSize = {100, 40}},
                             .Image = std::move(newIcon),
                             .OnClicked = [this] { New(); },
                             .Text = "New"};
        return decl::Dialog{
            .Window = {.Font = ProgramFont(area_.settings),
                       .MinSize = {500, 100},
                       .Name = "FindMailContactDialog"},
            .Layout = decl::Grid{.Columns = 2},
            .Children = {decl::ComboBox{.Window = {.MaxSize = {100, 20}},
                                        .AssignTo = &usageBox_,
                                        .Model = usages_},
                         TypeAheadComboBox{.Window = {.MaxSize = {400, 20}},
                                           .Place = {.Column = 1},
                                           .AssignTo = &nameBox_,
                                           .Model = contacts_,
                                           .Value = decl::Property(entry_)},
                         decl::Composite{
                             .Place = {.ColumnSpan = 2, .Row = 1},
                             .Layout = decl::HBox{.MarginsZero = true},
                             .Children = {HelpRow(area_, {"FindMailContact", "input"},
                                                  {std::move(newButton), decl::HSpacer{},
                                                   DialogButton(&ok_, "OK", [this] { Accept(); }),
                                                   DialogButton(&cancel_, "Cancel",
                                                                [this] { dialog_->Cancel(); })})}}},
            .Icon = ProgramIcon(),
            .Title = "Find MailContact",
            .AssignTo = &dialog_,
            .CancelButton = &cancel_,
            .DefaultButton = &ok_};
    }

    // Brings entry_ and usage_ up to date, since both are read after the widgets have done their
    // work. An index outside the usages, such as a negative one for no selection, leaves the
    // earlier usage standing.
    void Submit() {
        entry_ = nameBox_->Text();
        const int index = usageBox_->CurrentIndex();
        if (index >= 0 && index < static_cast<int>(usages_.size()))
            usage_ = usages_[static_cast<std::size_t>(index)];
    }

    void Accept() {
        Submit();
        dialog_->Accept();
    }

    void New() {
        // Done first, so the new contact starts from what is typed now and not from the name the
        // finder was opened with.
        Submit();
        const std::optional<std::string> text = mail::NewFinderContact(
            entry_, {.list = list_,
                     .registry = registry_,
                     .dialog =
                         [this](mail::MailContact& contact) {
                             // The label choices are fetched when the contact dialog opens, so
                             // they are current at that moment. A failed build is already logged
                             // and noted in there.
                             return EditInMailContactDialog(area_, contact, "New",
                                                            LabelChoices(links_));
                         },
                     .listChanged = links_.contactsChanged,
                     .now = links_.now});
        if (text) {
            // Chosen looks this text up, so it has to become the new contact's before the dialog
            // ends.
            entry_ = *text;
            (void)nameBox_->SetText(entry_);
        }
        // Closes as "OK" does, with or without a new text. Without one, the entry taken by Submit
        // is what gets looked up.
        dialog_->Accept();
    }

    // Both are held by reference, so the area and the links must outlive the finder.
    const AreaContext& area_;
    const MailContactLinks& links_;
    // Without a mail model the finder lists these, empty.
    mail::MailContactList noContacts_;
    mail::MailContactRegistry noRegistry_;
    // Bound once, to the model's list or to the empty one above, so no later step has to ask
    // whether there is a model. As the reference may point into this very object, the finder must
    // not be copied or moved.
    mail::MailContactList& list_;
    mail::MailContactRegistry& registry_;
    std::string entry_, usage_;
    std::vector<std::string> usages_;
    std::shared_ptr<ComboBoxModel> contacts_;
    gui::Dialog* dialog_ = nullptr;
    gui::ComboBox *usageBox_ = nullptr, *nameBox_ = nullptr;
    gui::PushButton *ok_ = nullptr, *cancel_ = nullptr;
};

}  // namespace

// The source of the labels is optional; without it the label box simply has no choices.
std::vector<std::string> LabelChoices(const MailContactLinks& links) {
    return links.labelChoices ? links.labelChoices() : std::vector<std::string>{};
}

data::Result<mail::ContactRef> RunMailContactFinder(
    const AreaContext& area, std::string_view name, std::string& usage,
    std::vector<std::string> usages, const MailContactLinks& links,
    const std::function<void(gui::Dialog&)>& started) {
    // The finder takes its own copy of the usage, which leaves the caller's alone if the user
    // cancels.
    MailContactFinder finder(area, name, usage, std::move(usages), links);
    const data::Result<int> ran = finder.Run(started);
    if (!ran) {
        data::Log("FindMailContactDialog", "ERROR =", ran.error());
        area.asker.Note("!" + ran.error().Text());
        return std::unexpected(ran.error());
    }
    // Not choosing is no error: the result is then a success holding an empty reference, so
    // callers must test the reference as well.
    if (*ran != gui::DlgCmdOK) return mail::ContactRef{};
    usage = finder.Usage();
    return finder.Chosen();
}

}  // namespace kestrel
