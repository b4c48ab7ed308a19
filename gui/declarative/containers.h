#pragma once
// Descriptions of containers: their children, data binder and layout come after the window and
// widget groups. A container is suspended while its children are built and lays out once, when
// the whole window exists.
//
//     decl::GroupBox{.Layout = decl::Grid{.Columns = 2}, .Title = "Payment",
//                    .Children = {decl::Label{.Text = "Amount"}, decl::NumberEdit{...}}}

#include <memory>
#include <string>
#include <vector>

#include "gui/containers/groupbox.h"
#include "gui/containers/scrollview.h"
#include "gui/containers/splitter.h"
#include "gui/containers/tabpage.h"
#include "gui/containers/tabwidget.h"
#include "gui/declarative/builder.h"
#include "gui/declarative/databinder.h"

namespace gui::decl {

// The window and widget groups, then the container's children, binder and layout.
#define KESTREL_DECL_CONTAINER(T)                                                           \
    data::Embed(&T::Window), data::Embed(&T::Place), data::Field("Children", &T::Children), \
        data::Field("DataBinder", &T::DataBinder), data::Field("Layout", &T::Layout)

// The named expressions a window's bindings may use.
using ExpressionsFunc =
    std::function<std::map<std::string, std::shared_ptr<gui::Expression>, std::less<>>()>;

struct Composite {
    WindowFields Window;
    WidgetFields Place;
    decl::Layout Layout;
    std::vector<Widget> Children;
    decl::DataBinder DataBinder;
    gui::Composite** AssignTo = nullptr;
    bool Border = false;
    ExpressionsFunc Expressions;
    data::ExpressionFunctions Functions;

    static constexpr auto Fields() {
        using T = Composite;
        return std::tuple{KESTREL_DECL_CONTAINER(T), data::Field("AssignTo", &T::AssignTo),
                          data::Field("Border", &T::Border),
                          data::Field("Expressions", &T::Expressions),
                          data::Field("Functions", &T::Functions)};
    }
    data::Status Create(Builder& b) const;
};

struct GroupBox {
    WindowFields Window;
    WidgetFields Place;
    decl::Layout Layout;
    std::vector<Widget> Children;
    decl::DataBinder DataBinder;
    gui::GroupBox** AssignTo = nullptr;
    bool Checkable = false;
    Property Checked;
    std::string Title;

    static constexpr auto Fields() {
        using T = GroupBox;
        return std::tuple{KESTREL_DECL_CONTAINER(T), data::Field("AssignTo", &T::AssignTo),
                          data::Field("Checkable", &T::Checkable),
                          data::Field("Checked", &T::Checked), data::Field("Title", &T::Title)};
    }
    data::Status Create(Builder& b) const;
};

struct ScrollView {
    WindowFields Window;
    WidgetFields Place;
    decl::Layout Layout;
    std::vector<Widget> Children;
    decl::DataBinder DataBinder;
    gui::ScrollView** AssignTo = nullptr;
    bool HorizontalFixed = false;
    bool VerticalFixed = false;

    static constexpr auto Fields() {
        using T = ScrollView;
        return std::tuple{KESTREL_DECL_CONTAINER(T), data::Field("AssignTo", &T::AssignTo),
                          data::Field("HorizontalFixed", &T::HorizontalFixed),
                          data::Field("VerticalFixed", &T::VerticalFixed)};
    }
    data::Status Create(Builder& b) const;
};

template <gui::Orientation Direction>
struct SplitterOf {
    WindowFields Window;
    WidgetFields Place;
    decl::Layout Layout;
    std::vector<Widget> Children;
    decl::DataBinder DataBinder;
    gui::Splitter** AssignTo = nullptr;
    int HandleWidth = 0;
    int FirstFixed = 0;
    int LastFixed = 0;

    static constexpr auto Fields() {
        using T = SplitterOf;
        return std::tuple{KESTREL_DECL_CONTAINER(T), data::Field("AssignTo", &T::AssignTo),
                          data::Field("HandleWidth", &T::HandleWidth),
                          data::Field("FirstFixed", &T::FirstFixed),
                          data::Field("LastFixed", &T::LastFixed)};
    }
    data::Status Create(Builder& b) const;
};
using HSplitter = SplitterOf<gui::Orientation::Horizontal>;
using VSplitter = SplitterOf<gui::Orientation::Vertical>;

// A page of a tab widget; built by the tab widget's description.
struct TabPage {
    WindowFields Window;
    WidgetFields Place;
    decl::Layout Layout;
    std::vector<Widget> Children;
    decl::DataBinder DataBinder;
    gui::TabPage** AssignTo = nullptr;
    Widget Content;
    Property Image;
    Property Title;

    static constexpr auto Fields() {
        using T = TabPage;
        return std::tuple{KESTREL_DECL_CONTAINER(T), data::Field("AssignTo", &T::AssignTo),
                          data::Field("Content", &T::Content), data::Field("Image", &T::Image),
                          data::Field("Title", &T::Title)};
    }
    // Makes the page for the tab widget, which keeps it, and appends it to its pages.
    data::Status Create(Builder& b, gui::TabWidget& tabs) const;
};

struct TabWidget {
    WindowFields Window;
    WidgetFields Place;
    gui::TabWidget** AssignTo = nullptr;
    decl::Margins ContentMargins;
    bool ContentMarginsZero = false;
    Handler OnCurrentIndexChanged;
    std::vector<TabPage> Pages;

    static constexpr auto Fields() {
        using T = TabWidget;
        return std::tuple{data::Embed(&T::Window),
                          data::Embed(&T::Place),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("ContentMargins", &T::ContentMargins),
                          data::Field("ContentMarginsZero", &T::ContentMarginsZero),
                          data::Field("OnCurrentIndexChanged", &T::OnCurrentIndexChanged),
                          data::Field("Pages", &T::Pages)};
    }
    data::Status Create(Builder& b) const;
};

// Suspends a container's layout now and resumes it once the window has been built.
void SuspendUntilBuilt(Builder& b, gui::WindowBase& container);
// Enters a description's named expressions and functions in the builder.
void AddExpressions(Builder& b, const ExpressionsFunc& expressions,
                    const data::ExpressionFunctions& functions);

#undef KESTREL_DECL_CONTAINER

}  // namespace gui::decl
