// The values of a new settings record, the font variants, and the lists Load seeds when the file
// left them empty.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "data/Path.h"
#include "data/Strings.h"
#include "data/Time.h"
#include "kestrel/common/core/Settings.h"

namespace kestrel {

namespace {

// Supplies the starting values of a settings record in two stages: Init writes fixed values into
// the fields, and SeedDefaults later fills the lists that are still empty. InitFontStyle derives
// the display fonts from the record's Font, so that field must be set first. Two seeded values
// depend on more than constants: the years come from the clock, and two play-list buttons from a
// folder shared by the whole process, which SetSettingsResourceFolder has to store beforehand. The
// remaining functions give subtitle and note styles their defaults, bring them into range, and
// find or replace a note style in a list of shared pointers.
std::mutex resourceFolderMutex;
std::string resourceFolder;

// Joins while holding the lock and returns a new string, so no caller keeps a reference into the
// shared folder once the mutex is released.
std::string ResourcePath(std::string_view name) {
    std::lock_guard lock(resourceFolderMutex);
    return data::JoinPath(resourceFolder, name);
}

// Gives each extension a record of its own with the same title and flags: {"htm", "html"} appends
// two records titled "WebPage". It does not look for an ID already in the list, and Ignore and
// Strict stay false.
void AddDocumentTypes(data::List<DocumentType>& types, std::initializer_list<const char*> ids,
                      const char* title, bool viewIntern, bool viewExtern) {
    for (const char* id : ids) {
        DocumentType type;
        type.ID = id;
        type.Title = title;
        type.ViewIntern = viewIntern;
        type.ViewExtern = viewExtern;
        types.push_back(std::move(type));
    }
}

data::List<DocumentType> DefaultDocumentTypes() {
    data::List<DocumentType> types;
    AddDocumentTypes(types, {"bookings.kst"}, "Kestrel Bookings", false, false);
    AddDocumentTypes(types, {"diary.kst"}, "Kestrel Diary", false, false);
    AddDocumentTypes(types, {"db.kst"}, "Kestrel Database", false, false);
    AddDocumentTypes(types, {"mails.kst"}, "Kestrel Mails", false, false);
    AddDocumentTypes(types, {"jpg", "png", "webp", "gif", "bmp", "svg"}, "Picture", true, true);
    AddDocumentTypes(types, {"txt"}, "Text", true, true);
    AddDocumentTypes(types, {"htm", "html"}, "WebPage", true, true);
    AddDocumentTypes(types, {"xml"}, "Data", true, true);
    // Shares its title with xml but needs its own call, because the flags hold for a whole call
    // and json has no internal view.
    AddDocumentTypes(types, {"json"}, "Data", false, true);
    AddDocumentTypes(types, {"mpg", "mpeg", "m4v", "avi", "mp4", "mkv", "mov"}, "Video", false,
                     true);
    AddDocumentTypes(types, {"pdf", "doc", "docx"}, "Document", false, true);
    AddDocumentTypes(types, {"xls", "xlsx"}, "SpreadSheet", false, true);
    AddDocumentTypes(types, {"zip", "tar", "iso"}, "Compressed files", false, true);
    AddDocumentTypes(types, {"mp3", "wav", "ac3", "wma", "m4a", "m4b"}, "Audio", true, true);
    return types;
}

// The two "WWW" paths are fixed when this runs; a folder set later does not reach buttons already
// made. Each call creates new button objects, so two records seeded here never share one.
data::List<std::shared_ptr<MediaPlayListButton>> DefaultListButtons() {
    const std::vector<std::pair<std::string, std::string>> buttons = {
        {"WWW TV", ResourcePath("import\\playlist\\TV.m3u8")},
        {"WWW Radio", ResourcePath("import\\playlist\\radio.m3u8")},
        {"YouTube Subscriptions", "https://www.youtube.com/feed/subscriptions"},
        {"YouTube Explore", "https://www.youtube.com/feed/explore"},
        {"YouTube Channels", "https://www.youtube.com/feed/channels"},
        {"YouTube Watch later", "https://www.youtube.com/playlist?list=WL"},
        {"YouTube Liked", "https://www.youtube.com/playlist?list=LL"},
        {"YouTube Live", "https://www.youtube.com/live"},
        {"YouTube Search", "https://www.youtube.com/results?search_query=@search topic@"},
        {"NASA", "https://www.youtube.com/@NASA/videos"},
        {"TED", "https://www.youtube.com/@TED/videos"},
        {"Euronews", "https://www.youtube.com/@euronews/videos"},
        {"BBC News", "https://www.youtube.com/@BBCNews/videos"},
        {"Kurzgesagt", "https://www.youtube.com/@kurzgesagt/videos"},
        {"Khan Academy", "https://www.youtube.com/@khanacademy/playlists"},
        {"Vimeo Staff Picks", "https://vimeo.com/channels/staffpicks"},
        {"NASA on SoundCloud", "https://soundcloud.com/nasa"},
    };
    data::List<std::shared_ptr<MediaPlayListButton>> list;
    for (const auto& [name, url] : buttons)
        list.push_back(std::make_shared<MediaPlayListButton>(MediaPlayListButton{name, url}));
    return list;
}

// Lists eleven years in ascending order, the current one included: in 2029 the text runs from
// "2019" to "2029", with single spaces between and none at the ends.
std::string DefaultYears() {
    const int year = data::Now().Year();
    std::string years;
    for (int y = year - 10; y <= year; ++y) {
        if (!years.empty()) years += ' ';
        years += std::to_string(y);
    }
    return years;
}

}  // namespace

void SetSettingsResourceFolder(std::string folder) {
    std::lock_guard lock(resourceFolderMutex);
    resourceFolder = std::move(folder);
}

// Starts from a blank value so that fields not named below, such as bold or the border colour,
// lose what they held before.
void SubtitleAppearance::Reset() {
    *this = SubtitleAppearance{};
    Language = "en";
    Font.Family = "Comic Sans MS";
    Font.PointSize = 30;
    Color.Font = 0x60FF60;
    AllignX = "left";
    AllignY = "bottom";
    Border = 10;
    Shadow = 30;
    Margin = 8;
    // In the order of Opacity's members: font and border opaque, shadow at half strength,
    // background invisible.
    Visible = {100, 100, 50, 0};
    Scale = true;
}

// Without a "#", find returns npos and substr keeps the whole text. So "de#German" gives "de",
// while "eng" and "#de" both give "en". Only the length is tested: letters are neither checked nor
// changed in case.
std::string SubtitleAppearance::LanguageCode() const {
    const std::string_view code = std::string_view(Language).substr(0, Language.find('#'));
    return code.size() == 2 ? std::string(code) : std::string("en");
}

// Trimming serves only to detect a blank family; a name with spaces around it is kept as it is.
// Colours, alignment and language are left alone. A point size of 0 becomes 10, and an opacity of
// 130 becomes 100.
bool SubtitleAppearance::Correct() {
    const SubtitleAppearance before = *this;
    if (data::TrimSpace(Font.Family).empty()) Font.Family = "Comic Sans MS";
    Font.PointSize = std::clamp(Font.PointSize, 10, 100);
    for (int* percent : {&Border, &Margin, &Shadow, &Visible.Font, &Visible.Border, &Visible.Shadow,
                         &Visible.Background}) {
        *percent = std::clamp(*percent, 0, 100);
    }
    // Comparing with the copy taken at the start covers every field, so a new correction above
    // needs no flag of its own.
    return !(*this == before);
}

EditStyle DefaultEditStyle(std::string name) {
    EditStyle style;
    style.ID = std::move(name);
    style.Text.Font.Family = "Segoe UI";
    style.Text.Font.PointSize = 10;
    style.Text.TextColor = 0x000000;
    style.Text.FillColor = 0xFFFFFF;
    // Copied only after Text is complete, so the title inherits its family and text colour; the
    // two lines below then set what differs.
    style.Title = style.Text;
    style.Title.Font.PointSize = 14;
    style.Title.FillColor = 0xB4B4B4;  // red, green and blue 180
    style.LineColor = 200;             // red 200
    style.LineThickness = 3;
    return style;
}

// The result shares ownership with the list, so a change made through it also changes the list's
// style. Null entries are passed over.
std::shared_ptr<EditStyle> FindEditStyle(const EditStyleList& styles, std::string_view id) {
    for (const auto& style : styles)
        if (style && style->ID == id) return style;
    return nullptr;
}

void PutEditStyle(EditStyleList& styles, const std::shared_ptr<EditStyle>& style) {
    if (!style) return;
    // Compares pointers, not contents: an equal style held in another object goes on to the search
    // below.
    if (std::find(styles.begin(), styles.end(), style) != styles.end()) return;
    // Runs backwards so that, among several equal styles, only the last is replaced and its
    // position in the list is kept.
    for (auto it = styles.Items().rbegin(); it != styles.Items().rend(); ++it) {
        if (*it && **it == *style) {
            *it = style;
            return;
        }
    }
    styles.push_back(style);
}

// Assigns only the fields named here and does not clear the others, apart from OSD and Subtitle,
// which Reset wipes first. It leaves the font variants and seeded lists to InitFontStyle and
// SeedDefaults.
void KestrelSettings::Init() {
    Font.Family = "Segoe UI";
    Font.PointSize = 10;
    Speech.Assist = Speech.ClipBoard = Speech.PauseBetweenSentences = true;
    Visual.KeepSizeAndPos = Visual.SlenderLayout = Visual.Center = Visual.HideBookingTable = true;
    Visual.ColorExternalViews = Visual.ManageExternalViews = Visual.EditURL = Visual.EXIF = true;
    Sound.Dir = "C:\\windows\\media";
    Sound.Query = "note";
    Sound.Announcement = "blib";
    Sound.MessageReceived = "zap1";
    Sound.MessageSend = "boip";
    Sound.Done = "boip";
    Sound.Error = "axish";
    MediaPlayer.OSD.Reset();
    MediaPlayer.Subtitle.Reset();
    MediaPlayer.Loop = true;
    MediaPermissions& allow = MediaPlayer.Allow;
    allow.Extern = allow.FrameStepping = allow.Mute = allow.Scale = allow.Speed = allow.Volume =
        true;
    Play.Render.VideoAspect = "original";
    Play.Render.Video = "Video + Spectrum + Wave";
    Play.Render.Audio = "Spectrum + Wave";
    Play.Render.VideoFreq = Play.Render.AudioFreq = 8000;
    Play.Render.Stream = 720;
    Play.Render.VideoSpectrumColor = Play.Render.AudioSpectrumColor = "intensity";
    Play.Render.AudioScroll = Play.Render.VideoScroll = true;
    Mail.Enabled = Mail.SelectDir = Mail.QuickView = Mail.TextIsMD = Mail.LocalCache =
        Mail.PreFetch = true;
    // Links in received mail open only after the browser policy has asked.
    Mail.OpenLinks = false;
}

// The variants are copies, so this must run again after Font changes. With a base size of 10, big
// becomes 12 and small 8.
void KestrelSettings::InitFontStyle() {
    kestrel::Font normal = this->Font;
    // Clears the three styles so that each variant differs from normal in one respect; StrikeOut
    // is carried over from Font into all of them.
    normal.Bold = normal.Italic = normal.Underline = false;
    font.normal = normal;
    font.bold = normal;
    font.bold.Bold = true;
    font.italic = normal;
    font.italic.Italic = true;
    font.underline = normal;
    font.underline.Underline = true;
    font.big = normal;
    font.big.PointSize += 2;
    font.small = normal;
    font.small.PointSize -= 2;
}

// Each list is judged by itself: one entry is enough to keep a list as it is, and nothing is
// merged in. A list left empty is filled again at the next call.
void KestrelSettings::SeedDefaults() {
    if (Programs.empty()) {
        Programs = data::List<Program>{{"Calculator", "calc.exe"}, {"Calendar", "calendar.exe"}};
    }
    if (DocumentTypes.empty()) DocumentTypes = DefaultDocumentTypes();
    if (Play.ListButtons.empty()) Play.ListButtons = DefaultListButtons();
    // Text already present is kept, so a range of years filled in earlier does not move on with
    // the calendar.
    if (Period.Years.empty()) Period.Years = DefaultYears();
    if (Period.Quarters.empty()) Period.Quarters = "Start Q1 Q2 Q3 Q4 End";
    if (Period.Months.empty()) Period.Months = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec";
    if (Period.Groups.empty()) Period.Groups = "In Out Contract Proposal Doc";
}

}  // namespace kestrel
