/*
 * Builds whole forms from their descriptions. Dialog and MainWindow take the same path: make the
 * bare form, store it in its AssignTo variable, flatten the shared fields into a formInfo, suspend
 * layout, and let Builder::InitWidget do the common work with a callback for what is special to
 * the form. After that the queued start handlers run, then the form's own OnStarted. The callbacks
 * and deferred steps hold references to the builder, the form and the description, so all three
 * must stay alive until the build is over.
 */
#include "gui/declarative/forms.h"

#include "gui/graphics/imagelist.h"
#include "win/assert.h"

namespace gui::decl {

namespace {

// Works for both form types because they use the same names for these fields. A field added to
// WindowFields reaches a form only if it is also added to formInfo and copied here.
template <class D>
formInfo FormInfoOf(const D& d) {
    formInfo fi;
    const WindowFields& w = d.Window;
    fi.Background = w.Background;
    fi.ContextMenuItems = w.ContextMenuItems;
    fi.DoubleBuffering = w.DoubleBuffering;
    fi.Enabled = w.Enabled;
    fi.Font = w.Font;
    fi.MaxSize = w.MaxSize;
    fi.MinSize = w.MinSize;
    fi.Name = w.Name;
    fi.OnBoundsChanged = w.OnBoundsChanged;
    fi.OnKeyDown = w.OnKeyDown;
    fi.OnKeyPress = w.OnKeyPress;
    fi.OnKeyUp = w.OnKeyUp;
    fi.OnMouseDown = w.OnMouseDown;
    fi.OnMouseMove = w.OnMouseMove;
    fi.OnMouseUp = w.OnMouseUp;
    fi.OnSizeChanged = w.OnSizeChanged;
    fi.RightToLeftReading = w.RightToLeftReading;
    fi.Visible = w.Visible;
    fi.Children = d.Children;
    fi.DataBinder = d.DataBinder;
    fi.Layout = d.Layout;
    fi.Icon = d.Icon;
    fi.Title = d.Title;
    return fi;
}

// Suspends the form's client area while it fills and lays it out once at the end.
void SuspendFormUntilBuilt(Builder& b, gui::FormBase& form) {
    form.ClientComposite()->SetSuspended(true);
    b.Defer([&form]() -> data::Status {
        form.ClientComposite()->SetSuspended(false);
        // The bounds don't change here; setting them again is what brings on the single layout,
        // now that the client area is no longer suspended.
        return form.SetBoundsPixels(form.BoundsPixels());
    });
}

}  // namespace

data::Result<std::unique_ptr<gui::Dialog>> Dialog::Create(gui::FormBase* owner) const {
    Builder b;
    return build(b, owner);
}

data::Result<std::unique_ptr<gui::Dialog>> Dialog::build(Builder& b, gui::FormBase* owner) const {
    // WS_THICKFRAME is the sizing border, so a dialog with FixedSize can't be resized by dragging
    // its edges.
    auto made = gui::newDialogWithStyle(owner, FixedSize ? 0 : WS_THICKFRAME);
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::Dialog> dlg = std::move(*made);
    b.Assign(AssignTo, dlg.get());
    const formInfo fi = FormInfoOf(*this);
    SuspendFormUntilBuilt(b, *dlg);
    // This step runs before InitWidget, so a failure is cleaned up on the spot: the caller's
    // variables are cleared, then the window is disposed of.
    if (auto s = dlg->SetRightToLeftLayout(RightToLeftLayout); !s) {
        b.ClearAssigned();
        dlg->Dispose();
        return std::unexpected(s.error());
    }
    gui::Dialog* d = dlg.get();
    if (auto s = b.InitWidget(fi, *d,
                              [this, d, &b]() -> data::Status {
                                  if (auto s = d->SetSizePixels(Size.toW()); !s) return s;
                                  AttachIfGiven(d->DropFiles(), OnDropFiles);
                                  // DefaultButton is the address of the caller's variable, not of
                                  // a button. It is read only here, because the button's own
                                  // AssignTo has to fill that variable during the build. If it is
                                  // still null, SetDefaultButton gets null and the binder is not
                                  // linked to a button.
                                  if (DefaultButton) {
                                      gui::PushButton* button = *DefaultButton;
                                      if (auto s = d->SetDefaultButton(button); !s) return s;
                                      if (auto binder = b.DataBinderOf(*d); binder && button)
                                          followCanSubmit(*binder, *button);
                                  }
                                  if (CancelButton)
                                      if (auto s = d->SetCancelButton(*CancelButton); !s) return s;
                                  AddExpressions(b, Expressions, Functions);
                                  return {};
                              });
        !s)
        return std::unexpected(s.error());
    // Handlers queued by widgets run before the form's own OnStarted. Both run before the caller
    // receives the form, so they have to reach it through the AssignTo variable.
    b.RunStarted();
    if (OnStarted) OnStarted();
    return dlg;
}

data::Result<int> Dialog::Run(gui::FormBase* owner) const {
    win::CheckMessageThread();
    // The builder belongs to Run rather than to build because it remembers the AssignTo variables,
    // which are cleared only after the modal loop has ended.
    Builder b;
    auto dlg = build(b, owner);
    if (!dlg) return std::unexpected(dlg.error());
    int code = (*dlg)->Run();
    // Resets the unique_ptr inside the result, which destroys the dialog; the result itself stays
    // valid.
    dlg->reset();
    // The widgets are gone: nothing may point at them any more.
    b.ClearAssigned();
    return code;
}

data::Result<std::unique_ptr<gui::MainWindow>> MainWindow::Create() const {
    auto made = gui::NewMainWindowWithName("");
    if (!made) return std::unexpected(made.error());
    std::unique_ptr<gui::MainWindow> mw = std::move(*made);
    Builder b;
    b.Assign(AssignTo, mw.get());
    const formInfo fi = FormInfoOf(*this);
    SuspendFormUntilBuilt(b, *mw);
    gui::MainWindow* m = mw.get();
    if (!MenuItems.empty()) {
        b.Defer([this, m, &b]() -> data::Status {
            // The first item that fails ends the loop, and its error becomes the result of the
            // deferred step.
            for (const auto& item : MenuItems) {
                auto action = item.Create(b, m->Menu());
                if (!action) return std::unexpected(action.error());
            }
            return {};
        });
    }
    if (auto s = m->SetRightToLeftLayout(RightToLeftLayout); !s) {
        b.ClearAssigned();
        m->Dispose();
        return std::unexpected(s.error());
    }
    if (auto s = b.InitWidget(
            fi, *m,
            [this, m, &b]() -> data::Status {
                // A ToolBar description with items wins; ToolBarItems is looked at only when
                // ToolBar.Items is empty.
                if (!ToolBar.Items.empty()) {
                    if (auto s = ToolBar.Create(b, *m); !s) return s;
                } else if (!ToolBarItems.empty()) {
                    b.Defer([this, m, &b]() -> data::Status {
                        return buildActionsInto(b, ToolBarItems, *m->ToolBar()->Actions());
                    });
                }
                for (const auto& d : StatusBarItems) {
                    auto item = gui::NewStatusBarItem();
                    b.Assign(d.AssignTo, item);
                    // A status bar item that can't be set up is shown as far as it goes.
                    (void)item->SetIcon(d.Icon);
                    (void)item->SetText(d.Text);
                    (void)item->SetToolTipText(d.ToolTipText);
                    // Zero or less means no width was given, and the item keeps the one it was
                    // made with.
                    if (d.Width > 0) (void)item->SetWidth(d.Width);
                    AttachIfGiven(item->Clicked(), d.OnClicked);
                    (void)m->StatusBar()->Items()->Add(item);
                    // The status bar is made visible only from inside this loop, so a description
                    // without items leaves it as it was.
                    m->StatusBar()->SetVisible(true);
                }
                if (auto s = m->SetSizePixels(Size.toW()); !s) return s;
                auto images = gui::NewImageList({16, 16}, gui::Color{});
                if (!images) return std::unexpected(images.error());
                m->ToolBar()->SetImageList(std::move(*images));
                AttachIfGiven(m->DropFiles(), OnDropFiles);
                AddExpressions(b, Expressions, Functions);
                // Only a plain bool false keeps the window hidden. When Plain gives null, or the
                // value is not a bool, flag is null and the window is shown.
                const PropertyValue* visible = Window.Visible.Plain();
                const bool* flag = visible ? std::any_cast<bool>(visible) : nullptr;
                if (!flag || *flag) {
                    b.Defer([m]() -> data::Status {
                        m->Show();
                        return {};
                    });
                }
                return {};
            });
        !s)
        return std::unexpected(s.error());
    b.RunStarted();
    if (OnStarted) OnStarted();
    return mw;
}

}  // namespace gui::decl
