/*
 * Turns container descriptions into live widgets. A Create function makes the widget, passes its
 * pointer to the builder for AssignTo, then calls InitWidget, in most cases with a callback for
 * settings particular to that type. A failure at any of these steps is returned to the caller at
 * once. Tab pages take another route: the tab widget's callback creates them one by one, and the
 * tab widget adopts each page before it is initialised.
 */
#include "gui/declarative/containers.h"

#include "gui/declarative/layouts.h"

namespace gui::decl {

void SuspendUntilBuilt(Builder& b, gui::WindowBase& container) {
    container.SetSuspended(true);
    // The deferred call holds only a weak reference, so a container destroyed before it runs is
    // skipped.
    b.Defer([weak = gui::Weak(container)]() -> data::Status {
        if (auto* w = weak.Get()) w->SetSuspended(false);
        return {};
    });
}

void AddExpressions(Builder& b, const ExpressionsFunc& expressions,
                    const data::ExpressionFunctions& functions) {
    // Calling an empty std::function would throw, hence the test.
    if (expressions)
        for (auto& [name, expression] : expressions())
            b.Expressions()[name] = expression;
    for (const auto& [name, function] : functions)
        b.Functions()[name] = function;
}

data::Status Composite::Create(Builder& b) const {
    auto made = gui::Composite::New(*b.Parent(), Border ? WS_BORDER : 0);
    if (!made) return std::unexpected(made.error());
    gui::Composite* w = *made;
    b.Assign(AssignTo, w);
    SuspendUntilBuilt(b, *w);
    return b.InitWidget(*this, *w, [this, &b]() -> data::Status {
        AddExpressions(b, Expressions, Functions);
        return {};
    });
}

data::Status GroupBox::Create(Builder& b) const {
    auto made = gui::GroupBox::New(*b.Parent());
    if (!made) return std::unexpected(made.error());
    gui::GroupBox* w = *made;
    b.Assign(AssignTo, w);
    SuspendUntilBuilt(b, *w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        if (auto s = w->SetTitle(Title); !s) return s;
        w->SetCheckable(Checkable);
        return {};
    });
}

data::Status ScrollView::Create(Builder& b) const {
    auto made = gui::ScrollView::New(*b.Parent());
    if (!made) return std::unexpected(made.error());
    gui::ScrollView* w = *made;
    b.Assign(AssignTo, w);
    SuspendUntilBuilt(b, *w);
    // The description says what is fixed, the widget what may scroll, so the flags are inverted:
    // HorizontalFixed alone gives (false, true).
    w->SetScrollbars(!HorizontalFixed, !VerticalFixed);
    return b.InitWidget(*this, *w);
}

template <gui::Orientation Direction>
data::Status SplitterOf<Direction>::Create(Builder& b) const {
    auto made = gui::Splitter::New(*b.Parent(), Direction);
    if (!made) return std::unexpected(made.error());
    gui::Splitter* w = *made;
    b.Assign(AssignTo, w);
    w->FirstFixed = FirstFixed;
    w->LastFixed = LastFixed;
    SuspendUntilBuilt(b, *w);
    return b.InitWidget(*this, *w, [this, w]() -> data::Status {
        // Zero or less leaves the splitter's own handle width in place.
        if (HandleWidth > 0) return w->SetHandleWidth(HandleWidth);
        return {};
    });
}

// The body of Create is in this source file, so other files can link only against the directions
// instantiated here.
template struct SplitterOf<gui::Orientation::Horizontal>;
template struct SplitterOf<gui::Orientation::Vertical>;

data::Status TabPage::Create(Builder& b, gui::TabWidget& tabs) const {
    auto made = gui::TabPage::New();
    if (!made) return std::unexpected(made.error());
    // Ownership moves to the tab widget here; page is a plain pointer from now on.
    gui::TabPage* page = tabs.Adopt(std::move(*made));
    b.Assign(AssignTo, page);
    if (auto s = b.InitWidget(*this, *page,
                              [this, &b]() -> data::Status {
                                  // Content counts only when Children is empty; otherwise it is
                                  // ignored.
                                  if (Content && Children.empty()) return Content.Create(b);
                                  return {};
                              });
        !s)
        return s;
    // Runs last, so a page whose initialisation failed never enters the page list.
    return tabs.Pages()->Add(*page);
}

data::Status TabWidget::Create(Builder& b) const {
    auto made = gui::TabWidget::New(*b.Parent());
    if (!made) return std::unexpected(made.error());
    gui::TabWidget* w = *made;
    b.Assign(AssignTo, w);
    return b.InitWidget(*this, *w, [this, w, &b]() -> data::Status {
        for (const auto& description : Pages) {
            // The page is built from a copy that lives as long as the build: the property pass
            // reads its fields again.
            auto page = std::make_shared<TabPage>(description);
            // Replaces any Layout given for a page that uses Content; a page with Children keeps
            // its own.
            if (page->Content && page->Children.empty())
                page->Layout = HBox{.Margins = ContentMargins, .MarginsZero = ContentMarginsZero};
            b.KeepUntilBuilt(page);
            if (auto s = page->Create(b, *w); !s) return s;
        }
        // Attached after the loop, so index changes while pages are being added do not reach the
        // handler.
        AttachIfGiven(w->CurrentIndexChanged(), OnCurrentIndexChanged);
        return {};
    });
}

}  // namespace gui::decl
