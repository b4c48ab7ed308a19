/*
 * Exercises sealing and opening of texts through Encrypt and Decrypt: round trips, keys that count
 * as equal, stored fixed texts, and inputs that must fail. A failed Decrypt is expected to return
 * an empty string and to write to the log, so the failing cases check both the result and the
 * messages held by LogCapture. The last test covers ms by itself, without a key.
 */
#include "data/Encrypt.h"

#include <gtest/gtest.h>

#include "data/Base64.h"
#include "data/Log.h"

namespace data {
namespace {

TEST(Encrypt, RoundTripsWithKeysOfAnyLength) {
    // The UTF-8 text has 9 characters but 12 bytes, so the size check below counts bytes, not
    // characters.
    const std::string texts[] = {"", "a", "secret password",
                                 "p\xC3\xA4sswo\xE2\x82\xAC"
                                 "rd",
                                 std::string(300, 'x')};
    const std::string keys[] = {"k", std::string(31, 'k'), std::string(32, 'k'),
                                std::string(40, 'k') + "tail"};
    for (const std::string& key : keys) {
        for (const std::string& text : texts) {
            const std::string sealed = Encrypt(text, key);
            // Asserted rather than expected, so that a failed encryption ends the test before its
            // empty result is decoded and measured.
            ASSERT_FALSE(sealed.empty());
            // Sealing adds 28 bytes whatever the key and text: "a" gives 29 bytes, the 300-byte
            // text 328.
            EXPECT_EQ(Unbase64(sealed).size(), 28 + text.size());
            EXPECT_EQ(Decrypt(sealed, key), text) << "key of " << key.size();
        }
    }
}

TEST(Encrypt, TwoEncryptionsOfOneTextDiffer) {
    const std::string first = Encrypt("mail password", "account key");
    const std::string second = Encrypt("mail password", "account key");
    EXPECT_NE(first, second);
    EXPECT_EQ(Decrypt(first, "account key"), "mail password");
    EXPECT_EQ(Decrypt(second, "account key"), "mail password");
}

TEST(Encrypt, KeyTextsAlikeInTheirFirst32BytesAfterDoublingGiveOneKey) {
    // "abcd" doubles to "abcdabcd..." so it agrees with the 32-byte repetition of itself.
    const std::string sealed = Encrypt("text", "abcd");
    EXPECT_EQ(Decrypt(sealed, "abcdabcdabcdabcdabcdabcdabcdabcd"), "text");
    // This key is 37 bytes long; the five after the 32nd must make no difference.
    EXPECT_EQ(Decrypt(sealed, "abcdabcdabcdabcdabcdabcdabcdabcdEXTRA"), "text");
}

// Texts enciphered before the key was built in a buffer of its own size still open.
TEST(Encrypt, KeysOfEarlierVersionsStillOpen) {
    // A round trip would still pass if both directions changed together; these fixed texts would
    // then stop opening.
    EXPECT_EQ(Decrypt("Z8V86KYio5eJUXsz6mXCaY332wOs8Y02uQnL0xUBU5X27B==", "abc"), "secret");
    EXPECT_EQ(Decrypt("8nMvCnDlnQu7L4cUPjG5c90a4meiiiiHf2LvfPeJJjoSXg==",
                      "a key text that is longer than 32 bytes"),
              "secret");
    EXPECT_EQ(Decrypt("s6RRE6WbFOCF2J5403mvEPcIttBZWy1pbbXVHhaL", "x"), "pw");
}

TEST(Encrypt, EmptyKeyGivesNothing) {
    EXPECT_EQ(Encrypt("text", ""), "");
    // Regression: deciphering without a key must not hand back its input as the secret.
    LogCapture log;
    EXPECT_EQ(Decrypt("not enciphered at all", ""), "");
    EXPECT_EQ(Decrypt(Encrypt("text", "key"), ""), "");
    EXPECT_TRUE(log.Contains("Decrypt ERROR"));
}

TEST(Encrypt, ChangedOrForeignTextFailsCleanly) {
    const std::string sealed = Encrypt("the password", "key text");
    struct Case {
        std::string name, input, key, logged;
    };
    // "the password" seals to 12 + 28 = 40 bytes, which is 56 Base64 characters. Dropping the last
    // four leaves well-formed Base64 of 39 bytes, so the truncated case gets as far as
    // authentication.
    std::vector<Case> cases = {
        {"other key", sealed, "other key", "Decrypt cipher: message authentication failed"},
        {"truncated", sealed.substr(0, sealed.size() - 4), "key text",
         "Decrypt cipher: message authentication failed"},
        {"shorter than a nonce", Base64("short"), "key text", "Decrypt ERROR"},
        {"not Base64", "#not base64#", "key text", "Decrypt ERROR"},
        {"empty", "", "key text", "Decrypt ERROR"},
    };
    // Every single changed character, wherever it is.
    for (std::size_t at = 0; at < sealed.size(); ++at) {
        if (sealed[at] == '=') continue;
        std::string changed = sealed;
        // An 'A' becomes 'B' and anything else 'A', so the character is sure to differ.
        changed[at] = changed[at] == 'A' ? 'B' : 'A';
        cases.push_back({"changed at " + std::to_string(at), changed, "key text", "Decrypt"});
    }
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(Decrypt(c.input, c.key), "") << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        for (const std::string& line : log.Messages()) {
            EXPECT_EQ(line.find("the password"), std::string::npos);
            EXPECT_EQ(line.find("key text"), std::string::npos);
        }
    }
}

TEST(Encrypt, ScrambleIsUndoneForEveryLength) {
    for (std::size_t n : {0, 1, 2, 3, 32, 255, 256}) {
        std::string bytes(n, '\0');
        // 37 is odd, so the 256 bytes of the longest input all differ.
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>(i * 37 + 11);
        const std::string forward = ms(bytes, false);
        EXPECT_EQ(forward.size(), n);
        EXPECT_EQ(ms(forward, true), bytes) << n;
        if (n >= 3) {
            EXPECT_NE(forward, bytes);
        }
    }
}

}  // namespace
}  // namespace data
