/*
 * Holds one plain aggregate per control, filled in with designated initializers and turned into a
 * toolkit control by its Create. Fields() gives, at compile time and without an object, a tuple
 * that pairs each own field with its name as text, so generic code can go over a description
 * without knowing its type. Most descriptions start with the Window and Place groups, which one
 * macro, undefined again at the end, adds to the tuple; spacers and the radio button group do
 * without them. C++20 wants designators in declaration order, so moving a member can break the
 * code that fills a description.
 */
#pragma once
// Descriptions of the standard controls. Each lists the window group (.Window), the widget group
// (.Place: alignment, cell, stretch) and its own fields, and makes its toolkit control under the
// builder's parent:
//
//     decl::NumberEdit{.Place = {.Column = 1}, .AssignTo = &amount, .Decimals = 2,
//                      .Value = decl::Bind("Amount", decl::Range{.Min = 0, .Max = 1e6})}

#include <memory>
#include <string>

#include "data/Time.h"
#include "gui/controls/checkbox.h"
#include "gui/controls/combobox.h"
#include "gui/controls/dateedit.h"
#include "gui/controls/imageview.h"
#include "gui/controls/label.h"
#include "gui/controls/lineedit.h"
#include "gui/controls/listbox.h"
#include "gui/controls/numberedit.h"
#include "gui/controls/progressbar.h"
#include "gui/controls/pushbutton.h"
#include "gui/controls/radiobutton.h"
#include "gui/controls/slider.h"
#include "gui/controls/spacer.h"
#include "gui/controls/textedit.h"
#include "gui/controls/textlabel.h"
#include "gui/declarative/builder.h"

namespace gui::decl {

// The window and widget groups in front of a description's own fields.
#define KESTREL_DECL_GROUPS(T) data::Embed(&T::Window), data::Embed(&T::Place)

// Inside the struct the bare name PushButton means this description, so the toolkit control has to
// be written gui::PushButton. There is no constructor on purpose of use: adding one would rule out
// the designated initializers.
struct PushButton {
    WindowFields Window;
    WidgetFields Place;
    Property Image;
    Handler OnClicked;
    Property Text;
    // The address of the caller's own pointer variable, as in .AssignTo = &amount above; null when
    // no pointer is wanted. The description keeps only the address, so the variable must still
    // exist when Create runs.
    gui::PushButton** AssignTo = nullptr;
    bool ImageAboveText = false;

    // Members and tuple entries run in the same order, here and in the other descriptions. A new
    // member needs its own entry: nothing ties the two lists together at compile time, so one left
    // out is not met by code that goes over Fields().
    static constexpr auto Fields() {
        using T = PushButton;
        // The macro uses T, so the alias has to stand before it. It yields two entries without
        // names of their own, then the named fields follow; each name is typed by hand and does
        // not follow a rename of its member.
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("Image", &T::Image),
                          data::Field("OnClicked", &T::OnClicked),
                          data::Field("Text", &T::Text),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("ImageAboveText", &T::ImageAboveText)};
    }
    // Const, so making the control leaves the description's members as they were. A failure comes
    // back in the Status.
    data::Status Create(Builder& b) const;
};

// Two properties can carry the state, Checked and CheckState, each with a change handler of its
// own. In an initializer Checked goes before Text, while CheckState goes after AssignTo.
struct CheckBox {
    WindowFields Window;
    WidgetFields Place;
    Property Checked;
    Handler OnCheckedChanged;
    Handler OnClicked;
    Property Text;
    gui::CheckBox** AssignTo = nullptr;
    Property CheckState;
    Handler OnCheckStateChanged;
    bool TextOnLeftSide = false;
    // Off by default, so a box with the third, indeterminate state has to be asked for.
    bool Tristate = false;

    static constexpr auto Fields() {
        using T = CheckBox;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("Checked", &T::Checked),
                          data::Field("OnCheckedChanged", &T::OnCheckedChanged),
                          data::Field("OnClicked", &T::OnClicked),
                          data::Field("Text", &T::Text),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("CheckState", &T::CheckState),
                          data::Field("OnCheckStateChanged", &T::OnCheckStateChanged),
                          data::Field("TextOnLeftSide", &T::TextOnLeftSide),
                          data::Field("Tristate", &T::Tristate)};
    }
    data::Status Create(Builder& b) const;
};

// Has no Checked property, unlike CheckBox: a button carries only the Value it stands for, and the
// data member is named once, in RadioButtonGroup.
struct RadioButton {
    WindowFields Window;
    WidgetFields Place;
    Handler OnClicked;
    Property Text;
    gui::RadioButton** AssignTo = nullptr;
    bool TextOnLeftSide = false;
    // What the group's bound data member takes when this button is checked.
    PropertyValue Value;

    static constexpr auto Fields() {
        using T = RadioButton;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("OnClicked", &T::OnClicked),
                          data::Field("Text", &T::Text),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("TextOnLeftSide", &T::TextOnLeftSide),
                          data::Field("Value", &T::Value)};
    }
    // Gives only success or failure; create below, which differs in case alone, is for a caller
    // that needs the button itself.
    data::Status Create(Builder& b) const;
    // Makes and initialises the button; gives it.
    data::Result<gui::RadioButton*> create(Builder& b) const;
};

// The selection can be described by position, through CurrentIndex, or by Value. Both are
// properties, while the model and the member names are plain data.
struct ComboBox {
    WindowFields Window;
    WidgetFields Place;
    gui::ComboBox** AssignTo = nullptr;
    // BindingMember and DisplayMember are text rather than member pointers, so the compiler cannot
    // check them against the Model: a misspelt name still compiles.
    std::string BindingMember;
    Property CurrentIndex;
    std::string DisplayMember;
    bool Editable = false;
    std::string Format;
    int MaxLength = 0;
    gui::ModelSource Model;
    Handler OnCurrentIndexChanged;
    Handler OnEditingFinished;
    Handler OnTextChanged;
    int Precision = 0;
    // Declared last, so in an initializer .Value goes after .Model and the handlers.
    Property Value;

    static constexpr auto Fields() {
        using T = ComboBox;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("BindingMember", &T::BindingMember),
                          data::Field("CurrentIndex", &T::CurrentIndex),
                          data::Field("DisplayMember", &T::DisplayMember),
                          data::Field("Editable", &T::Editable),
                          data::Field("Format", &T::Format),
                          data::Field("MaxLength", &T::MaxLength),
                          data::Field("Model", &T::Model),
                          data::Field("OnCurrentIndexChanged", &T::OnCurrentIndexChanged),
                          data::Field("OnEditingFinished", &T::OnEditingFinished),
                          data::Field("OnTextChanged", &T::OnTextChanged),
                          data::Field("Precision", &T::Precision),
                          data::Field("Value", &T::Value)};
    }
    data::Status Create(Builder& b) const;
};

// None of its own fields is a Property, so a binding cannot be given for the selection as it can
// for ComboBox's Value; the handlers are the way to follow it.
struct ListBox {
    WindowFields Window;
    WidgetFields Place;
    gui::ListBox** AssignTo = nullptr;
    std::string DataMember;
    std::string Format;
    gui::ModelSource Model;
    bool MultiSelection = false;
    Handler OnCurrentIndexChanged;
    Handler OnItemActivated;
    Handler OnSelectedIndexesChanged;
    int Precision = 0;

    static constexpr auto Fields() {
        using T = ListBox;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("DataMember", &T::DataMember),
                          data::Field("Format", &T::Format),
                          data::Field("Model", &T::Model),
                          data::Field("MultiSelection", &T::MultiSelection),
                          data::Field("OnCurrentIndexChanged", &T::OnCurrentIndexChanged),
                          data::Field("OnItemActivated", &T::OnItemActivated),
                          data::Field("OnSelectedIndexesChanged", &T::OnSelectedIndexesChanged),
                          data::Field("Precision", &T::Precision)};
    }
    data::Status Create(Builder& b) const;
};

// ReadOnly and Text are properties and can take a binding; the other settings, such as CueBanner
// and MaxLength, are plain values.
struct LineEdit {
    WindowFields Window;
    WidgetFields Place;
    gui::LineEdit** AssignTo = nullptr;
    // The type is written gui::CaseMode because the member takes the same name: a bare CaseMode
    // would change its meaning within the struct, which C++ does not allow.
    gui::CaseMode CaseMode = gui::CaseModeMixed;
    std::string CueBanner;
    int MaxLength = 0;
    Handler OnEditingFinished;
    Handler OnTextChanged;
    bool PasswordMode = false;
    Property ReadOnly;
    Property Text;
    Alignment1D TextAlignment = AlignDefault;
    // Without an initializer here, a description that leaves the colour out carries gui::Color's
    // own default.
    gui::Color TextColor;

    static constexpr auto Fields() {
        using T = LineEdit;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("CaseMode", &T::CaseMode),
                          data::Field("CueBanner", &T::CueBanner),
                          data::Field("MaxLength", &T::MaxLength),
                          data::Field("OnEditingFinished", &T::OnEditingFinished),
                          data::Field("OnTextChanged", &T::OnTextChanged),
                          data::Field("PasswordMode", &T::PasswordMode),
                          data::Field("ReadOnly", &T::ReadOnly),
                          data::Field("Text", &T::Text),
                          data::Field("TextAlignment", &T::TextAlignment),
                          data::Field("TextColor", &T::TextColor)};
    }
    data::Status Create(Builder& b) const;
};

// Close to LineEdit, but the two handlers stand the other way round: .OnTextChanged goes before
// .OnEditingFinished, so an initializer copied from LineEdit with both needs them swapped.
struct TextEdit {
    WindowFields Window;
    WidgetFields Place;
    gui::TextEdit** AssignTo = nullptr;
    bool HScroll = false;
    int MaxLength = 0;
    Handler OnTextChanged;
    Handler OnEditingFinished;
    Property ReadOnly;
    Property Text;
    Alignment1D TextAlignment = AlignDefault;
    gui::Color TextColor;
    // Declared last, far from HScroll: fields such as Text that are set as well go between the two
    // in an initializer.
    bool VScroll = false;

    static constexpr auto Fields() {
        using T = TextEdit;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("HScroll", &T::HScroll),
                          data::Field("MaxLength", &T::MaxLength),
                          data::Field("OnTextChanged", &T::OnTextChanged),
                          data::Field("OnEditingFinished", &T::OnEditingFinished),
                          data::Field("ReadOnly", &T::ReadOnly),
                          data::Field("Text", &T::Text),
                          data::Field("TextAlignment", &T::TextAlignment),
                          data::Field("TextColor", &T::TextColor),
                          data::Field("VScroll", &T::VScroll)};
    }
    data::Status Create(Builder& b) const;
};

// Limits can be stated in two places: as MinValue and MaxValue here, or as the Range of a binding
// in Value, as the example at the top does.
struct NumberEdit {
    WindowFields Window;
    WidgetFields Place;
    gui::NumberEdit** AssignTo = nullptr;
    int Decimals = 0;
    double Increment = 0;
    // The upper limit is declared first: {.MaxValue = 10, .MinValue = 5} keeps the order, the
    // reverse does not. Both hold 0 when left out.
    double MaxValue = 0;
    double MinValue = 0;
    // Prefix and Suffix are properties rather than strings, so they can take a binding just as
    // Value can.
    Property Prefix;
    Handler OnValueChanged;
    Property ReadOnly;
    Property Suffix;
    gui::Color TextColor;
    Property Value;

    static constexpr auto Fields() {
        using T = NumberEdit;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("Decimals", &T::Decimals),
                          data::Field("Increment", &T::Increment),
                          data::Field("MaxValue", &T::MaxValue),
                          data::Field("MinValue", &T::MinValue),
                          data::Field("Prefix", &T::Prefix),
                          data::Field("OnValueChanged", &T::OnValueChanged),
                          data::Field("ReadOnly", &T::ReadOnly),
                          data::Field("Suffix", &T::Suffix),
                          data::Field("TextColor", &T::TextColor),
                          data::Field("Value", &T::Value)};
    }
    data::Status Create(Builder& b) const;
};

// Date is the one property among its own fields; the format, the limits and the two flags are
// plain values.
struct DateEdit {
    WindowFields Window;
    WidgetFields Place;
    gui::DateEdit** AssignTo = nullptr;
    Property Date;
    std::string Format;
    // As in NumberEdit, the upper limit comes first. A limit left out holds data::Time's own
    // default value.
    data::Time MaxDate;
    data::Time MinDate;
    bool NoneOption = false;
    Handler OnDateChanged;
    bool Optional = false;

    static constexpr auto Fields() {
        using T = DateEdit;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("Date", &T::Date),
                          data::Field("Format", &T::Format),
                          data::Field("MaxDate", &T::MaxDate),
                          data::Field("MinDate", &T::MinDate),
                          data::Field("NoneOption", &T::NoneOption),
                          data::Field("OnDateChanged", &T::OnDateChanged),
                          data::Field("Optional", &T::Optional)};
    }
    data::Status Create(Builder& b) const;
};

// TextAlignment is an Alignment1D here but an Alignment2D in TextLabel, with the defaults
// AlignDefault and AlignHVDefault, so the two settings are not interchangeable.
struct Label {
    WindowFields Window;
    WidgetFields Place;
    gui::Label** AssignTo = nullptr;
    Property Text;
    Alignment1D TextAlignment = AlignDefault;
    gui::Color TextColor;

    static constexpr auto Fields() {
        using T = Label;
        return std::tuple{KESTREL_DECL_GROUPS(T), data::Field("AssignTo", &T::AssignTo),
                          data::Field("Text", &T::Text),
                          data::Field("TextAlignment", &T::TextAlignment),
                          data::Field("TextColor", &T::TextColor)};
    }
    data::Status Create(Builder& b) const;
};

// TextColor is declared first and Text last, nearly the reverse of Label, so an initializer moved
// over from a Label has to be reordered.
struct TextLabel {
    WindowFields Window;
    WidgetFields Place;
    gui::Color TextColor;
    gui::TextLabel** AssignTo = nullptr;
    Alignment2D TextAlignment = AlignHVDefault;
    Property Text;

    static constexpr auto Fields() {
        using T = TextLabel;
        return std::tuple{KESTREL_DECL_GROUPS(T), data::Field("TextColor", &T::TextColor),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("TextAlignment", &T::TextAlignment),
                          data::Field("Text", &T::Text)};
    }
    data::Status Create(Builder& b) const;
};

// Image and Margin are properties and can take a binding; Mode is a plain value that starts as
// ImageViewModeIdeal.
struct ImageView {
    WindowFields Window;
    WidgetFields Place;
    gui::ImageView** AssignTo = nullptr;
    Property Image;
    Property Margin;
    ImageViewMode Mode = ImageViewModeIdeal;
    Handler OnClicked;

    static constexpr auto Fields() {
        using T = ImageView;
        return std::tuple{KESTREL_DECL_GROUPS(T),          data::Field("AssignTo", &T::AssignTo),
                          data::Field("Image", &T::Image), data::Field("Margin", &T::Margin),
                          data::Field("Mode", &T::Mode),   data::Field("OnClicked", &T::OnClicked)};
    }
    data::Status Create(Builder& b) const;
};

struct ProgressBar {
    WindowFields Window;
    WidgetFields Place;
    gui::ProgressBar** AssignTo = nullptr;
    bool MarqueeMode = false;
    int MaxValue = 0;
    int MinValue = 0;
    // A plain int holds one number and no binding, unlike Slider's Value. Later progress has to be
    // set on the control itself, which is what AssignTo is useful for.
    int Value = 0;

    static constexpr auto Fields() {
        using T = ProgressBar;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("MarqueeMode", &T::MarqueeMode),
                          data::Field("MaxValue", &T::MaxValue),
                          data::Field("MinValue", &T::MinValue),
                          data::Field("Value", &T::Value)};
    }
    data::Status Create(Builder& b) const;
};

// Range and step sizes are plain whole numbers, each 0 when left out; Value is the field that can
// take a binding.
struct Slider {
    WindowFields Window;
    WidgetFields Place;
    gui::Slider** AssignTo = nullptr;
    int LineSize = 0;
    int MaxValue = 0;
    int MinValue = 0;
    // Qualified for the same reason as LineEdit's CaseMode: member and type share a name.
    gui::Orientation Orientation = gui::Orientation::Horizontal;
    Handler OnValueChanged;
    int PageSize = 0;
    bool ToolTipsHidden = false;
    bool Tracking = false;
    Property Value;

    static constexpr auto Fields() {
        using T = Slider;
        return std::tuple{KESTREL_DECL_GROUPS(T),
                          data::Field("AssignTo", &T::AssignTo),
                          data::Field("LineSize", &T::LineSize),
                          data::Field("MaxValue", &T::MaxValue),
                          data::Field("MinValue", &T::MinValue),
                          data::Field("Orientation", &T::Orientation),
                          data::Field("OnValueChanged", &T::OnValueChanged),
                          data::Field("PageSize", &T::PageSize),
                          data::Field("ToolTipsHidden", &T::ToolTipsHidden),
                          data::Field("Tracking", &T::Tracking),
                          data::Field("Value", &T::Value)};
    }
    data::Status Create(Builder& b) const;
};

// A gap: Size 0 takes all free space along its direction, any other size is a fixed gap.
template <gui::Orientation Direction>
struct Spacer {
    // The qualifier is needed: the struct also has an int member called Size, and a bare Size in
    // here would mean that number.
    decl::Size MaxSize;
    decl::Size MinSize;
    std::string Name;
    // The placement fields stand directly in the struct instead of in a Place group, so a field
    // added to WidgetFields does not reach the spacers.
    int Column = 0;
    int ColumnSpan = 0;
    int Row = 0;
    int RowSpan = 0;
    int StretchFactor = 0;
    bool GreedyLocallyOnly = false;
    // Measured along Direction only: HSpacer{.Size = 12} is a gap 12 wide, VSpacer{.Size = 12} one
    // 12 high.
    int Size = 0;

    static constexpr auto Fields() {
        using T = Spacer;
        // Direction belongs to the type and is no field, so the tuple's names are the same for
        // HSpacer and VSpacer. With no groups to embed, the macro is not used.
        return std::tuple{data::Field("MaxSize", &T::MaxSize),
                          data::Field("MinSize", &T::MinSize),
                          data::Field("Name", &T::Name),
                          data::Field("Column", &T::Column),
                          data::Field("ColumnSpan", &T::ColumnSpan),
                          data::Field("Row", &T::Row),
                          data::Field("RowSpan", &T::RowSpan),
                          data::Field("StretchFactor", &T::StretchFactor),
                          data::Field("GreedyLocallyOnly", &T::GreedyLocallyOnly),
                          data::Field("Size", &T::Size)};
    }
    data::Status Create(Builder& b) const;
};

using HSpacer = Spacer<gui::Orientation::Horizontal>;
using VSpacer = Spacer<gui::Orientation::Vertical>;

// Radio buttons whose checked one's Value is written to DataMember of the data; a selection is
// required.
struct RadioButtonGroup {
    // Held by value: the group owns its button descriptions, and each brings its own Window, Place
    // and AssignTo, which the group itself lacks.
    std::vector<RadioButton> Buttons;
    // Named once for the whole group, as text that the compiler cannot check against the data.
    std::string DataMember;
    bool Optional = false;

    static constexpr auto Fields() {
        using T = RadioButtonGroup;
        // Buttons is one entry like the others: code that goes over the tuple gets the whole
        // vector and has to use each button's own Fields() for what is inside.
        return std::tuple{data::Field("Buttons", &T::Buttons),
                          data::Field("DataMember", &T::DataMember),
                          data::Field("Optional", &T::Optional)};
    }
    data::Status Create(Builder& b) const;
};

#undef KESTREL_DECL_GROUPS

}  // namespace gui::decl
