#pragma once
// The small records the settings file holds for the program's areas: fonts, document types,
// posts, colour labels, note styles, subtitle appearance, release records, play-list buttons and
// named values. (Program shortcuts and the tool tree have their own headers.) Each lists its stored
// fields in file order; members written in lower case live in memory only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"

namespace kestrel {

// A Windows colour value, 0x00BBGGRR.
using Color = std::uint32_t;

struct Font {
    std::string Family;
    int PointSize = 0;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;

    static constexpr auto Fields() {
        using data::Field;
        return std::tuple{
            Field("Family", &Font::Family),       Field("PointSize", &Font::PointSize),
            Field("Bold", &Font::Bold),           Field("Italic", &Font::Italic),
            Field("Underline", &Font::Underline), Field("StrikeOut", &Font::StrikeOut)};
    }
    bool operator==(const Font&) const = default;
};

// How files of one extension are shown: inside the program, by an outside program, or not at all.
struct DocumentType {
    std::string ID;  // the extension
    std::string Title;
    bool ViewIntern = false, ViewExtern = false, Ignore = false, Strict = false;
    std::string Exe, Comment;

    static constexpr auto Fields() {
        using data::Field;
        using T = DocumentType;
        return std::tuple{Field("ID", &T::ID),
                          Field("Title", &T::Title),
                          Field("ViewIntern", &T::ViewIntern),
                          Field("ViewExtern", &T::ViewExtern),
                          Field("Ignore", &T::Ignore),
                          Field("Strict", &T::Strict),
                          Field("Exe", &T::Exe),
                          Field("Comment", &T::Comment)};
    }
    bool operator==(const DocumentType&) const = default;
};

// One post of a chart of accounts.
struct Post {
    std::string ID, Title, Comment;

    static constexpr auto Fields() {
        using data::Field;
        return std::tuple{Field("ID", &Post::ID), Field("Title", &Post::Title),
                          Field("Comment", &Post::Comment)};
    }
    bool operator==(const Post&) const = default;
};

// A colour label the user gives files and the books' records.
struct ColorLabel {
    std::string ID, Title;
    Color TextColor = 0, LabelColor = 0;

    static constexpr Color kNoBackground = 16777215;  // white

    static constexpr auto Fields() {
        using data::Field;
        using T = ColorLabel;
        return std::tuple{Field("ID", &T::ID), Field("Title", &T::Title),
                          Field("TextColor", &T::TextColor), Field("LabelColor", &T::LabelColor)};
    }
    bool operator==(const ColorLabel&) const = default;

    // The text a record stores for this label: ID, "# " and the title.
    std::string Text() const { return ID + "# " + Title; }
};

// The look of a note's title or body text.
struct NoteAppearance {
    kestrel::Font Font;
    Color TextColor = 0, FillColor = 0;
    int Transparency = 0;  // percent

    static constexpr auto Fields() {
        using data::Field;
        using T = NoteAppearance;
        return std::tuple{Field("Font", &T::Font), Field("TextColor", &T::TextColor),
                          Field("FillColor", &T::FillColor),
                          Field("Transparency", &T::Transparency)};
    }
    bool operator==(const NoteAppearance&) const = default;
};

// A note style of the document viewer. The key "Title" holds the title's appearance, so the
// usage text is stored under "Usage", last: files written before it existed still read, with an
// empty usage text.
struct EditStyle {
    std::string ID;
    std::string Usage;
    NoteAppearance Text, Title;
    Color LineColor = 0;
    int LineThickness = 0, CornerRadius = 0;

    static constexpr auto Fields() {
        using data::Field;
        using T = EditStyle;
        return std::tuple{Field("ID", &T::ID),
                          Field("Text", &T::Text),
                          Field("Title", &T::Title),
                          Field("LineColor", &T::LineColor),
                          Field("LineThickness", &T::LineThickness),
                          Field("CornerRadius", &T::CornerRadius),
                          Field("Usage", &T::Usage)};
    }
    bool operator==(const EditStyle&) const = default;
};

// The default note style under a name.
EditStyle DefaultEditStyle(std::string name);

using EditStyleList = data::List<std::shared_ptr<EditStyle>>;
// The first style of the list with that ID, or null.
std::shared_ptr<EditStyle> FindEditStyle(const EditStyleList& styles, std::string_view id);
// Puts a style into a list: nothing when the list holds that very style; else the last style
// equal to it in every field gives way to it; else it is appended.
void PutEditStyle(EditStyleList& styles, const std::shared_ptr<EditStyle>& style);

// The look of subtitles or of the media engine's on-screen text.
struct SubtitleAppearance {
    struct Colors {
        kestrel::Color Font = 0, Border = 0, Shadow = 0, Background = 0;
        static constexpr auto Fields() {
            using data::Field;
            return std::tuple{Field("Font", &Colors::Font), Field("Border", &Colors::Border),
                              Field("Shadow", &Colors::Shadow),
                              Field("Background", &Colors::Background)};
        }
        bool operator==(const Colors&) const = default;
    };
    struct Opacity {  // percent, 0 invisible .. 100 opaque
        int Font = 0, Border = 0, Shadow = 0, Background = 0;
        static constexpr auto Fields() {
            using data::Field;
            return std::tuple{Field("Font", &Opacity::Font), Field("Border", &Opacity::Border),
                              Field("Shadow", &Opacity::Shadow),
                              Field("Background", &Opacity::Background)};
        }
        bool operator==(const Opacity&) const = default;
    };

    kestrel::Font Font;
    Colors Color;
    Opacity Visible;
    std::string AllignX, AllignY, Language;
    int Border = 0, Margin = 0, Shadow = 0;
    bool Scale = false;

    // Clears every field and sets the defaults.
    void Reset();
    // The subtitle language as a player takes it: the text before "#" (the whole text without
    // one) when it is two characters long, else "en".
    std::string LanguageCode() const;
    // Brings the values a player takes into range: a blank family becomes "Comic Sans MS", the
    // point size 10..100, the border, margin, shadow and opacities 0..100. True when it changed.
    bool Correct();

    static constexpr auto Fields() {
        using data::Field;
        using T = SubtitleAppearance;
        return std::tuple{Field("Font", &T::Font),       Field("Color", &T::Color),
                          Field("Visible", &T::Visible), Field("AllignX", &T::AllignX),
                          Field("AllignY", &T::AllignY), Field("Language", &T::Language),
                          Field("Border", &T::Border),   Field("Margin", &T::Margin),
                          Field("Shadow", &T::Shadow),   Field("Scale", &T::Scale)};
    }
    bool operator==(const SubtitleAppearance&) const = default;
};

struct SoftwareRelease {
    std::string Product, Version;
    data::Time Released;
    std::string ID;

    static constexpr auto Fields() {
        using data::Field;
        using T = SoftwareRelease;
        return std::tuple{Field("Product", &T::Product), Field("Version", &T::Version),
                          Field("Released", &T::Released), Field("ID", &T::ID)};
    }
    bool operator==(const SoftwareRelease&) const = default;
};

// A shortcut button to a play list or a web page of streams.
struct MediaPlayListButton {
    std::string Name, URL;

    static constexpr auto Fields() {
        using data::Field;
        return std::tuple{Field("Name", &MediaPlayListButton::Name),
                          Field("URL", &MediaPlayListButton::URL)};
    }
    bool operator==(const MediaPlayListButton&) const = default;
};

// A name with a text value: a named calculation, a row of the EXIF dialog.
struct NamedStringValue {
    std::string Name, Value;

    static constexpr auto Fields() {
        using data::Field;
        return std::tuple{Field("Name", &NamedStringValue::Name),
                          Field("Value", &NamedStringValue::Value)};
    }
    bool operator==(const NamedStringValue&) const = default;
};

}  // namespace kestrel
