/*
 * Checks both directions of the mailbox name conversion against one table, then feeds the decoder
 * runs it cannot read.
 */
#include "kestrel/mail/core/MailboxName.h"

#include <gtest/gtest.h>

namespace kestrel::mail {
namespace {

TEST(MailboxName, EncodesAndDecodesBothWays) {
    struct Case {
        const char* utf8;
        const char* encoded;
    };
    const Case cases[] = {
        {"INBOX", "INBOX"},
        {"Sent Items", "Sent Items"},
        {"Entwürfe", "Entw&APw-rfe"},
        {"Tom & Jerry", "Tom &- Jerry"},
        {"Archive/2023", "Archive/2023"},
        {"日本語", "&ZeVnLIqe-"},
        {"~peter/mail/台北/日本語", "~peter/mail/&U,BTFw-/&ZeVnLIqe-"},
        {"😀", "&2D3eAA-"},  // a surrogate pair
        {"ü&ö", "&APw-&-&APY-"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeMailboxName(c.utf8), c.encoded) << c.utf8;
        EXPECT_EQ(DecodeMailboxName(c.encoded), c.utf8) << c.encoded;
    }
}

// No characters may be lost here: "a&b" has no closing "-", "$" is outside the alphabet, and "AP"
// holds 12 bits, too few for a unit.
TEST(MailboxName, MalformedRunsStayAsWritten) {
    for (const char* odd : {"a&b", "&$$-x", "&AP-", "&-&"}) {
        const std::string decoded = DecodeMailboxName(odd);
        // The "&-" in this name is a valid escape and only the final "&" is unclosed, so each
        // comes out as "&".
        if (std::string_view(odd) == "&-&") {
            EXPECT_EQ(decoded, "&&");
        } else {
            EXPECT_EQ(decoded, odd);
        }
    }
}

}  // namespace
}  // namespace kestrel::mail
