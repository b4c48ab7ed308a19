// Rendering on a thread with the small stack a Windows program thread gets: a very long line and
// each family of hostile input still make a whole page.

#include <gtest/gtest.h>
#include <pthread.h>

#include <functional>
#include <string>

#include "data/MarkDown.h"
#include "data/MarkDownHostile.h"
#include "data/markdown_page_test.h"

namespace data {
namespace {

using markdown_test::kEnd;
using markdown_test::kHead;

// Runs `work` on a thread of its own whose stack holds `stackBytes`, as a program thread's might.
void RunWithStack(std::size_t stackBytes, std::function<void()> work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, stackBytes), 0);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &work), 0);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

// The stack a Windows program thread gets by default.
constexpr std::size_t kSmallStack = 1 << 20;

TEST(MarkDown, TenMegabyteLineOfOpenTagsOnASmallStack) {
    const std::string line = "<b " + mdhostile::NestedOpenAttributes(10 << 20);
    std::string page;
    RunWithStack(kSmallStack, [&] { page = MarkDown().ToHTML(line); });
    // Nothing closes the tag, so it stays text.
    EXPECT_TRUE(page.starts_with(kHead + "&lt;b &lt;a href=&#39;x href=&#39;x"));
    EXPECT_TRUE(page.ends_with("x\r\n" + kEnd));
}

struct HostileCase {
    mdhostile::Family family;
    std::size_t bytes;
};

class MarkDownHostileInput : public ::testing::TestWithParam<HostileCase> {};

// Each family renders to a whole page on a small stack; the benchmark measures their time.
TEST_P(MarkDownHostileInput, RendersWholePage) {
    const std::string text = GetParam().family.make(GetParam().bytes);
    std::string page;
    RunWithStack(kSmallStack, [&] { page = MarkDown().ToHTML(text); });
    EXPECT_TRUE(page.starts_with(kHead));
    EXPECT_TRUE(page.ends_with(kEnd));
}

INSTANTIATE_TEST_SUITE_P(Families, MarkDownHostileInput,
                         ::testing::Values(HostileCase{mdhostile::kFamilies[0], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[1], 1 << 20},
                                           HostileCase{mdhostile::kFamilies[2], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[3], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[4], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[5], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[6], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[7], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[8], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[9], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[10], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[11], 256 << 10},
                                           HostileCase{mdhostile::kFamilies[12], 256 << 10}),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return std::string(info.param.family.name);
                         });

}  // namespace
}  // namespace data
