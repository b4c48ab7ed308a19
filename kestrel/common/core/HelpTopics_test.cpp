/*
 * Runs the viewer over a plain list of file names and a scripted dialog, and compares what each
 * dialog was given. Walk records every dialog and replies with the next answer of its queue. An
 * empty queue replies with an empty string, which ends the walk, so a test sees at most one dialog
 * more than it has answers.
 */
#include "kestrel/common/core/HelpTopics.h"

#include <gtest/gtest.h>

#include <deque>

#include "data/Path.h"

namespace kestrel {
namespace {

using Texts = std::vector<std::string>;

// One shown dialog.
struct Shown {
    // Owned copies, because the dialog gets string views that needn't outlive its call.
    std::string title, page, selected;
    Texts buttons;
    bool operator==(const Shown&) const = default;
};

// Runs the viewer over `files` with the answers given in turn; what it showed.
std::vector<Shown> Walk(const Texts& topics, const Texts& files, std::deque<std::string> answers) {
    std::vector<Shown> shown;
    RunHelpTopics(
        topics, "help", [&] { return files; },
        [&](std::string_view title, std::string_view page, std::string_view selected,
            const Texts& buttons) {
            shown.push_back(
                {std::string(title), std::string(page), std::string(selected), buttons});
            if (answers.empty()) return std::string();
            std::string answer = answers.front();
            answers.pop_front();
            return answer;
        });
    return shown;
}

std::string Page(std::string_view id) {
    // Joined with the same function as in the viewer, so the expected path doesn't depend on the
    // separator.
    return data::JoinPath("help", std::string(id) + ".md");
}

TEST(HelpTopicsTest, TopicWithExtraPagesBecomesAMenu) {
    // Extra pages keep the order of the listing, so "manage search" stays before "manage Rename".
    const Texts files{"manage.md", "manage search.md", "manage Rename.md", "other.md"};
    EXPECT_EQ(Walk({"manage"}, files, {"OK"}),
              (std::vector<Shown>{{"Help: manage",
                                   Page("manage"),
                                   "manage",
                                   {"manage", "manage search", "manage Rename", "OK"}}}));
}

TEST(HelpTopicsTest, MissingOwnPageShowsTheFirstExtraPage) {
    const Texts files{"X a.md", "X b.md"};
    EXPECT_EQ(Walk({"X"}, files, {""}),
              (std::vector<Shown>{{"Help: X a", Page("X a"), "X a", {"X a", "X b", "OK"}}}));
}

TEST(HelpTopicsTest, OkOrEmptyFirstTopicShowsNothing) {
    // "OK" ends the walk even as a first topic with a page of its own. The last case has no
    // topics, so there is no first one to take.
    EXPECT_TRUE(Walk({"OK"}, {"OK.md"}, {}).empty());
    EXPECT_TRUE(Walk({""}, {}, {}).empty());
    EXPECT_TRUE(Walk({}, {}, {}).empty());
}

TEST(HelpTopicsTest, PageNamedForTwoTopicsBelongsToBoth) {
    const Texts files{"Settings.md", "Mail.md", "Settings Mail.md"};
    // The topic matches in lower case, but the ID comes back as the file name spells it.
    EXPECT_EQ(ExtraHelpPages("settings", files), Texts{"Settings Mail"});
    EXPECT_EQ(ExtraHelpPages("Mail", files), Texts{"Settings Mail"});
    EXPECT_EQ(ExtraHelpPages("Other", files), Texts{});
}

TEST(HelpTopicsTest, SubTopicWithoutExtraPagesKeepsTheRow) {
    const Texts files{"Intro.md", "View.md", "Balance.md", "Balance year.md", "input.md"};
    // Three answers make three dialogs: "View" and "Balance" each open another, and "OK" ends the
    // walk.
    const std::vector<Shown> shown =
        Walk({"Intro", "View", "Balance", "input"}, files, {"View", "Balance", "OK"});
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].buttons, (Texts{"Intro", "View", "Balance", "input", "OK"}));
    EXPECT_EQ(shown[1].buttons, (Texts{"Intro", "View", "Balance", "input", "OK"}));
    EXPECT_EQ(shown[1].selected, "View");
    // Balance has an extra page: its own list replaces the row.
    EXPECT_EQ(shown[2].buttons, (Texts{"Balance", "Balance year", "OK"}));
}

TEST(HelpTopicsTest, FirstTopicWithExtraPagesKeepsTheOtherTopics) {
    const Texts files{"Weather.md", "Weather map.md"};
    // "input" is kept because Weather heads the list; for a later topic the extra pages would
    // replace the whole row.
    EXPECT_EQ(Walk({"Weather", "input"}, files, {})[0].buttons,
              (Texts{"Weather", "Weather map", "input", "OK"}));
}

TEST(HelpTopicsTest, MissingPageWithoutExtraPagesIsStillShown) {
    // With an empty listing the viewer still passes on the path it builds: it doesn't require the
    // page to be listed.
    EXPECT_EQ(
        Walk({"Nothing"}, {}, {}),
        (std::vector<Shown>{{"Help: Nothing", Page("Nothing"), "Nothing", {"Nothing", "OK"}}}));
}

}  // namespace
}  // namespace kestrel
