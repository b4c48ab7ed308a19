#pragma once
// The large inbox of the first-full-pull figures, natively against mbsync and under Wine: 10,000
// generated mails, four in five a text or HTML mail of 2 to 10 KB, one in five with an attachment
// of 50 to 200 KB, the same on every run.

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

#include "data/Base64.h"
#include "data/Error.h"
#include "kestrel/mail/core/ImapClient.h"

namespace kestrel::mail::testing {

// A small generator of its own, so that every run fills the same mailbox.
class PullBytes {
  public:
    std::uint32_t Next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33);
    }
    std::size_t Between(std::size_t low, std::size_t high) { return low + Next() % (high - low); }
    std::string Text(std::size_t size) {
        static constexpr std::string_view kWords[] = {"offer ",   "garden ", "meeting ", "the ",
                                                      "invoice ", "plan ",   "and ",     "report "};
        std::string text;
        while (text.size() < size) {
            text += kWords[Next() % std::size(kWords)];
            if (Next() % 12 == 0) text += "\r\n";
        }
        return text;
    }
    std::string Binary(std::size_t size) {
        std::string bytes(size, '\0');
        for (char& byte : bytes)
            byte = static_cast<char>(Next() & 0xff);
        return bytes;
    }

  private:
    std::uint64_t state_ = 42;
};

// The n-th mail of the inbox: a text (even n) or HTML mail of 2 to 10 KB, every fifth with an
// attachment of 50 to 200 KB.
inline std::string PullMessage(int n, PullBytes& random) {
    const std::string sender = "sender" + std::to_string(n % 40);
    std::string message = "From: Sender " + std::to_string(n % 40) + " <" + sender +
                          "@example.org>\r\nTo: test@localhost\r\nSubject: Pull " +
                          std::to_string(n) + "\r\nDate: Thu, 7 Mar 2024 " +
                          std::to_string(10 + n / 3600 % 12) + ":" +
                          std::to_string(10 + n / 60 % 50) + ":" + std::to_string(10 + n % 50) +
                          " +0100\r\nMessage-ID: <pull" + std::to_string(n) +
                          "@example.org>\r\nMIME-Version: 1.0\r\n";
    const std::string text = random.Text(random.Between(2'000, 10'000));
    if (n % 5 == 4) {
        std::string attachment = data::Base64(random.Binary(random.Between(37'000, 150'000)));
        std::string lines;
        for (std::size_t at = 0; at < attachment.size(); at += 76)
            lines += attachment.substr(at, 76) + "\r\n";
        return message +
               "Content-Type: multipart/mixed; boundary=\"b1\"\r\n\r\n--b1\r\n"
               "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
               text +
               "\r\n--b1\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
               "Content-Disposition: attachment; filename=\"data.bin\"\r\n"
               "Content-Transfer-Encoding: base64\r\n\r\n" +
               lines + "--b1--\r\n";
    }
    if (n % 2 == 0) return message + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + text;
    return message + "Content-Type: text/html; charset=utf-8\r\n\r\n<html><body><p>" + text +
           "</p></body></html>\r\n";
}

// Appends `count` generated mails to the client's INBOX; the bytes appended.
inline data::Result<std::uint64_t> AppendPullInbox(ImapClient& client, int count) {
    PullBytes random;
    std::uint64_t bytes = 0;
    for (int n = 0; n < count; ++n) {
        const std::string message = PullMessage(n, random);
        bytes += message.size();
        auto appended =
            client.Run("APPEND INBOX {" + std::to_string(message.size()) + "+}\r\n" + message);
        if (!appended) return data::Fail(appended.error());
    }
    return bytes;
}

}  // namespace kestrel::mail::testing
