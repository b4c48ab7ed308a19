// A container hands its data binder the descendants bound to a path.

#include <memory>
#include <vector>

#include "gui/core/property.h"
#include "gui/core/testing_test.h"

namespace gui {
namespace {

using testing::GuiTest;

class RecordingBinder : public DataBinder {
  public:
    void SetBoundWidgets(std::vector<WidgetBase*> widgets) override { calls.push_back(widgets); }
    std::vector<std::vector<WidgetBase*>> calls;
};

// A composite with a "Value" property taking its source from the test.
class BoundWidget : public Composite {
  public:
    data::Status Create(WindowBase& parent, PropertySource source) {
        if (auto s = Composite::Create(parent, 0); !s) return s;
        MustRegisterProperty("Value", std::make_unique<ValueProperty>(
                                          [this] { return value; },
                                          [this](const PropertyValue& v) -> data::Status {
                                              value = v;
                                              return {};
                                          },
                                          changed.Event()));
        return Property("Value")->SetSource(std::move(source));
    }
    PropertyValue value;
    EventPublisher changed;
};

TEST_F(GuiTest, DataBinderGetsTheWidgetsBoundToAPath) {
    FormBase form;
    ASSERT_TRUE(form.Create());
    auto bound = [](ContainerBase& parent, PropertySource source) {
        auto widget = New<BoundWidget>(parent, std::move(source));
        if (!widget) ADD_FAILURE() << widget.error().Message();
        return widget.value_or(nullptr);
    };
    BoundWidget* first = bound(*form.ClientComposite(), "Name");
    ASSERT_TRUE(first);
    ASSERT_TRUE(bound(*form.ClientComposite(), {}));  // not bound
    auto* group = testing::MustNew(Composite::New(*form.ClientComposite()));
    BoundWidget* nested = bound(*group, "Address.City");
    auto* own = testing::MustNew(Composite::New(*form.ClientComposite()));
    BoundWidget* ownChild = bound(*own, "Other");
    ASSERT_TRUE(nested && ownChild);

    auto ownBinder = std::make_shared<RecordingBinder>();
    own->SetDataBinder(ownBinder);
    ASSERT_EQ(ownBinder->calls.size(), 1u);
    EXPECT_EQ(ownBinder->calls[0], std::vector<WidgetBase*>{ownChild});

    auto binder = std::make_shared<RecordingBinder>();
    form.SetDataBinder(binder);
    EXPECT_EQ(form.DataBinder(), binder);
    ASSERT_EQ(binder->calls.size(), 1u);
    // The container with a binder of its own keeps its widgets.
    EXPECT_EQ(binder->calls[0], (std::vector<WidgetBase*>{first, nested}));

    // The same binder again changes nothing; another one unbinds the old one first.
    form.SetDataBinder(binder);
    EXPECT_EQ(binder->calls.size(), 1u);
    form.SetDataBinder(nullptr);
    ASSERT_EQ(binder->calls.size(), 2u);
    EXPECT_TRUE(binder->calls[1].empty());
    EXPECT_EQ(form.DataBinder(), nullptr);
    form.Dispose();
}

}  // namespace
}  // namespace gui
