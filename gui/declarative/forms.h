#pragma once
// The roots of description trees: a modal Dialog and the program's MainWindow. Create builds the
// form with everything in it and hands it to the caller, who owns it; AssignTo variables of the
// form and of its widgets point into it while it lives. A failed build leaves no window behind
// and clears every AssignTo variable.
//
//     gui::Dialog* dlg = nullptr;
//     gui::PushButton *ok = nullptr, *cancel = nullptr;
//     auto code = decl::Dialog{
//         .Layout = decl::VBox{},
//         .Children = {decl::LineEdit{.Text = decl::Bind("Name")},
//                      decl::PushButton{.OnClicked = [&] { dlg->Accept(); }, .Text = "OK",
//                                       .AssignTo = &ok}},
//         .Title = "Contact", .AssignTo = &dlg, .DefaultButton = &ok}.Run(owner);

#include <memory>
#include <string>
#include <vector>

#include "gui/containers/mainwindow.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/statusbar.h"
#include "gui/core/dialog.h"
#include "gui/declarative/actions.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/containers.h"
#include "gui/declarative/databinder.h"

namespace gui::decl {

using DropFilesHandler = gui::DropFilesEvent::Handler;

struct Dialog {
    WindowFields Window;
    Handler OnStarted;
    DropFilesHandler OnDropFiles;
    bool RightToLeftLayout = false;
    decl::DataBinder DataBinder;
    decl::Layout Layout;
    std::vector<Widget> Children;
    ExpressionsFunc Expressions;
    data::ExpressionFunctions Functions;
    Property Icon;
    Property Title;
    decl::Size Size;  // pixels
    gui::Dialog** AssignTo = nullptr;
    gui::PushButton** CancelButton = nullptr;
    gui::PushButton** DefaultButton = nullptr;
    bool FixedSize = false;

    // Builds the dialog under its owner (or none).
    data::Result<std::unique_ptr<gui::Dialog>> Create(gui::FormBase* owner) const;
    // Builds the dialog and runs it modally; gives the code it was closed with. The dialog and
    // its widgets go when Run returns, and the AssignTo variables are cleared.
    data::Result<int> Run(gui::FormBase* owner) const;

  private:
    data::Result<std::unique_ptr<gui::Dialog>> build(Builder& b, gui::FormBase* owner) const;
};

struct StatusBarItem {
    gui::StatusBarItemPtr* AssignTo = nullptr;
    gui::IconPtr Icon;
    std::string Text;
    std::string ToolTipText;
    int Width = 0;
    Handler OnClicked;
};

struct MainWindow {
    WindowFields Window;
    Handler OnStarted;
    bool RightToLeftLayout = false;
    std::vector<Widget> Children;
    decl::DataBinder DataBinder;
    decl::Layout Layout;
    Property Icon;
    decl::Size Size;  // pixels
    Property Title;
    gui::MainWindow** AssignTo = nullptr;
    ExpressionsFunc Expressions;
    data::ExpressionFunctions Functions;
    std::vector<MenuItem> MenuItems;
    DropFilesHandler OnDropFiles;
    std::vector<StatusBarItem> StatusBarItems;
    decl::ToolBar ToolBar;
    std::vector<MenuItem> ToolBarItems;

    // Builds the main window; it is shown unless Visible is false. The caller runs it.
    data::Result<std::unique_ptr<gui::MainWindow>> Create() const;
};

// The fields every form shares, handed to the builder for the form itself.
struct formInfo {
    Brush Background;
    std::vector<MenuItem> ContextMenuItems;
    bool DoubleBuffering = false;
    Property Enabled;
    decl::Font Font;
    decl::Size MaxSize;
    decl::Size MinSize;
    std::string Name;
    Handler OnBoundsChanged;
    KeyHandler OnKeyDown;
    KeyHandler OnKeyPress;
    KeyHandler OnKeyUp;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;
    Handler OnSizeChanged;
    bool RightToLeftReading = false;
    std::string ToolTipText;  // forms have no tool tip: stays empty
    Property Visible;
    std::vector<Widget> Children;
    decl::DataBinder DataBinder;
    decl::Layout Layout;
    Property Icon;
    Property Title;

    static constexpr auto Fields() {
        using T = formInfo;
        return std::tuple{data::Field("Background", &T::Background),
                          data::Field("ContextMenuItems", &T::ContextMenuItems),
                          data::Field("DoubleBuffering", &T::DoubleBuffering),
                          data::Field("Enabled", &T::Enabled),
                          data::Field("Font", &T::Font),
                          data::Field("MaxSize", &T::MaxSize),
                          data::Field("MinSize", &T::MinSize),
                          data::Field("Name", &T::Name),
                          data::Field("OnBoundsChanged", &T::OnBoundsChanged),
                          data::Field("OnKeyDown", &T::OnKeyDown),
                          data::Field("OnKeyPress", &T::OnKeyPress),
                          data::Field("OnKeyUp", &T::OnKeyUp),
                          data::Field("OnMouseDown", &T::OnMouseDown),
                          data::Field("OnMouseMove", &T::OnMouseMove),
                          data::Field("OnMouseUp", &T::OnMouseUp),
                          data::Field("OnSizeChanged", &T::OnSizeChanged),
                          data::Field("RightToLeftReading", &T::RightToLeftReading),
                          data::Field("ToolTipText", &T::ToolTipText),
                          data::Field("Visible", &T::Visible),
                          data::Field("Children", &T::Children),
                          data::Field("DataBinder", &T::DataBinder),
                          data::Field("Layout", &T::Layout),
                          data::Field("Icon", &T::Icon),
                          data::Field("Title", &T::Title)};
    }
    data::Status Create(Builder&) const { return {}; }
};

}  // namespace gui::decl
