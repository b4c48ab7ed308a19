/*
 * Checks the path from photo bytes to record to status items, and the dialog rows, annotations and
 * number texts beside it. Fixture photos supply real EXIF data, while records filled by hand cover
 * the limits of single items. Stats starts from an empty list, so a comparison covers the full set
 * of items and their order.
 */
#include "kestrel/files/core/ExifRecord.h"

#include <gtest/gtest.h>

#include "data/Strings.h"
#include "data/photo_fixtures_test.h"

namespace kestrel {
namespace {

using data::testing::PhotoFixture;

data::Strings Stats(const EXIF& exif) {
    data::Strings items;
    AddExifStats(items, exif);
    return items;
}

TEST(ExifRecord, PhotoFactsOfTheFixtures) {
    const EXIF photo = ReadExifRecord(PhotoFixture("photo.jpg"), {});
    EXPECT_FALSE(photo.dummy);
    // 1/125 s is exactly 8 ms after rounding to hundredths.
    EXPECT_EQ(photo.exposure, 8);
    // There is no orientation item, because this photo's Orientation is 1, as the dialog test
    // below shows.
    EXPECT_EQ(Stats(photo), (data::Strings{"dim:64x48", "ISO:200", "msec:8", "F:2.8", "mm:4.5",
                                           "at:2024-01-31 12:30:00", "GPS:50.85,4.35",
                                           "camera:Kestrel Test Camera"}));

    // 1/3 s, a 35 mm focal length over the real one, zoom 2, orientation 9 (no item); the data
    // names no pixel size.
    const EXIF second = ReadExifRecord(PhotoFixture("second.jpg"), {});
    // Compared with a tolerance, because 33333 * 0.01 need not be the very double that the literal
    // 333.33 gives.
    EXPECT_DOUBLE_EQ(second.exposure, 333.33);
    EXPECT_EQ(Stats(second), (data::Strings{"msec:333.33", "mm:28", "zoom:2", "GPS:-33.5,-70.25"}));
}

TEST(ExifRecord, APngWithoutExifGetsADummyRecord) {
    const data::Time modified = data::Time::Date(2023, 5, 6, 7, 8, 9);
    // The PNG holds no EXIF data, so the size comes from its header and the time from the
    // argument.
    const EXIF plain = ReadExifRecord(PhotoFixture("plain.png"), modified);
    EXPECT_TRUE(plain.dummy);
    EXPECT_EQ(plain.w, 30);
    EXPECT_EQ(plain.h, 20);
    EXPECT_EQ(plain.taken, modified);
    EXPECT_EQ(Stats(plain), (data::Strings{"dim:30x20", "at:2023-05-06 07:08:09"}));

    // Neither decoding nor the header gives anything for these bytes, yet a record is still
    // returned and its size stays 0.
    const EXIF text = ReadExifRecord("no image", modified);
    EXPECT_TRUE(text.dummy);
    EXPECT_EQ(text.w, 0);
}

TEST(ExifRecord, StatsItemsAppearOnlyWhenTheySaySomething) {
    struct Case {
        EXIF exif;
        data::Strings items;
    };
    // Builds an empty record and lets the case set one field, so an item that appears can come
    // only from that field.
    auto with = [](auto set) {
        EXIF exif;
        set(exif);
        return exif;
    };
    // The values sit at the edges of the conditions: zoom and orientation 1 say nothing new, 1989
    // is the last year before the limit of 1990, a model of blanks counts as empty, and a width
    // without a height gives no size.
    const Case cases[] = {
        {EXIF{}, {}},
        {with([](EXIF& e) { e.zoom = 1; }), {}},
        {with([](EXIF& e) { e.zoom = 1.5; }), {"zoom:1.5"}},
        {with([](EXIF& e) { e.orientation = 1; }), {}},
        {with([](EXIF& e) { e.orientation = 9; }), {}},
        {with([](EXIF& e) { e.orientation = 6; }), {"orientation:6"}},
        {with([](EXIF& e) { e.lat = 50.85; }), {}},  // both coordinates needed
        {with([](EXIF& e) { e.w = 10; }), {}},
        {with([](EXIF& e) { e.fnumber = 100; }), {"F:100"}},
        {with([](EXIF& e) { e.taken = data::Time::Date(1989, 12, 31); }), {}},
        {with([](EXIF& e) { e.model = "  "; }), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Stats(c.exif), c.items);
}

TEST(ExifRecord, DialogRowsAreAnnotatedAndSorted) {
    auto exif = data::DecodeExif(PhotoFixture("photo.jpg"));
    // Stops the test here when decoding fails, since the next line dereferences the result.
    ASSERT_TRUE(exif);
    const auto fields = ExifFields(*exif);
    // An absent tag gives "(missing)", so the comparison fails with a readable text.
    auto value = [&](std::string_view name) {
        for (const auto& field : fields)
            if (field.Name == name) return field.Value;
        return std::string("(missing)");
    };
    EXPECT_EQ(value("ResolutionUnit"), "2 (inch)");
    // 10 has no entry in the annotation table, so the value stands alone.
    EXPECT_EQ(value("LightSource"), "10");
    EXPECT_EQ(value("MeteringMode"), "5 (multi segment)");
    EXPECT_EQ(value("Orientation"), "1 (Normal)");
    EXPECT_EQ(value("Make"), "Kestrel");
    // The row keeps the fraction of the tag itself, where the status item shows 8 milliseconds.
    EXPECT_EQ(value("ExposureTime"), "1/125");
    // Starts at 1 to compare each row with the one before; equal names are allowed, hence "less or
    // equal".
    for (std::size_t i = 1; i < fields.size(); ++i)
        EXPECT_LE(data::StringCompare(fields[i - 1].Name, fields[i].Name, true), 0);
}

TEST(ExifRecord, Annotations) {
    struct Case {
        const char* name;
        std::int64_t value;
        const char* text;
    };
    // An empty text is expected both for an unlisted value, as ColorSpace 65535, and for a tag
    // with no entries, as Make. 25 is 16 + 8 + 1, so its lowest bit is set and the flash counts as
    // used.
    const Case cases[] = {
        {"ResolutionUnit", 3, " (cm)"},
        {"LightSource", 0, " (auto)"},
        {"LightSource", 10, ""},
        {"ColorSpace", 1, " (sRGB)"},
        {"ColorSpace", 65535, ""},
        {"WhiteBalance", 1, " (manual)"},
        {"Orientation", 8, " (Rotate 90)"},
        {"ExposureProgram", 3, " (aperture priority)"},
        {"Make", 1, ""},
        // The flash value's lowest bit says whether it fired: 16 is "off, did not fire".
        {"Flash", 0, " (not used)"},
        {"Flash", 1, " (used)"},
        {"Flash", 16, " (not used)"},
        {"Flash", 25, " (used)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExifAnnotation(c.name, c.value), c.text) << c.name << " " << c.value;
}

TEST(ExifRecord, NumbersAndMapAddress) {
    EXPECT_EQ(ExifNumber(2.8), "2.8");
    EXPECT_EQ(ExifNumber(100.0), "100");
    EXPECT_EQ(ExifNumber(333.33), "333.33");
    // Unlike ExifNumber, the map address keeps all six decimals, trailing zeros included.
    EXPECT_EQ(GeoTagMapAddress("https://maps.example", 50.85, 4.35),
              "https://maps.example/maps?q=50.850000,4.350000");
    EXPECT_TRUE(IsExifFileExt("rw2"));
    EXPECT_FALSE(IsExifFileExt("JPG"));
}

}  // namespace
}  // namespace kestrel
