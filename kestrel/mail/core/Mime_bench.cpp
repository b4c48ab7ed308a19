// The MIME reader over generated messages (text, alternative, every fifth with a Base64
// attachment of 100 KB to 2 MB), read into parts in memory; the cache file's save and load of
// 10,000 mails in 50 folders.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "data/Base64.h"
#include "kestrel/mail/core/MailCache.h"
#include "kestrel/mail/core/Mime.h"
#include "kestrel/mail/core/MimeWriter.h"

namespace kestrel::mail {
namespace {

// Draws 40 to 239 words, with a line break after each twelfth. The generator is passed by
// reference, so successive calls continue one sequence and give different texts; the one non-ASCII
// word makes the quoted-printable encoder escape bytes.
std::string Paragraph(std::mt19937& random) {
    static const char* kWords[] = {"offer",    "invoice",     "meeting", "garden",
                                   "plan",     "the",         "of",      "and",
                                   "tomorrow", "caf\xC3\xA9", "report",  "budget"};
    std::string text;
    const int words = 40 + static_cast<int>(random() % 200);
    for (int i = 0; i < words; ++i) {
        text += kWords[random() % std::size(kWords)];
        text += (i % 12 == 11) ? "\r\n" : " ";
    }
    return text;
}

// One generated message; kind 0 text, 1 alternative, 2 mixed with an attachment.
std::string Message(std::mt19937& random, int kind) {
    std::string message =
        "From: Ann <ann@x.be>\r\nTo: Bob <bob@y.be>\r\nSubject: Offer\r\n"
        "Date: Tue, 5 Mar 2024 14:07:09 +0100\r\nMIME-Version: 1.0\r\n";
    const std::string text = MimeEncodeQuotedPrintable(Paragraph(random));
    if (kind == 0) {
        return message +
               "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: "
               "quoted-printable\r\n\r\n" +
               text;
    }
    // Starts with its own Content-Type, so it can complete the message's header or stand as the
    // first part after a "--mix" line. It ends in CR LF, which puts the next delimiter at the
    // start of a line.
    const std::string alternative =
        "Content-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n--alt\r\n"
        "Content-Type: text/plain; charset=utf-8\r\nContent-Transfer-Encoding: "
        "quoted-printable\r\n\r\n" +
        text +
        "\r\n--alt\r\nContent-Type: text/html; charset=utf-8\r\nContent-Transfer-Encoding: "
        "quoted-printable\r\n\r\n<p>" +
        text + "</p>\r\n--alt--\r\n";
    if (kind == 1) return message + alternative;
    // 100,000 to 1,999,999 bytes.
    std::string attachment(100000 + random() % 1900000, '\0');
    for (char& c : attachment)
        c = static_cast<char>(random());
    // The Base64 text has no final line break, so one is added before the close delimiter.
    return message + "Content-Type: multipart/mixed; boundary=\"mix\"\r\n\r\n--mix\r\n" +
           alternative +
           "--mix\r\nContent-Type: application/pdf; name=\"offer.pdf\"\r\n"
           "Content-Disposition: attachment; filename=\"offer.pdf\"\r\n"
           "Content-Transfer-Encoding: base64\r\n\r\n" +
           MimeEncodeBase64(attachment) + "\r\n--mix--\r\n";
}

// The generated messages: texts and alternatives of their own, the messages with attachments
// drawn from a pool of 25 (2,000 distinct attachments would hold gigabytes in memory).
struct Corpus {
    std::vector<std::string> own, pool;
    // Points into own and pool. Moving a Corpus keeps those strings in place, but a copy would
    // still point into the one it was copied from.
    std::vector<const std::string*> messages;
};

// Built once, on the first call, from a fixed seed, so runs with the same count and standard
// library read the same messages.
const Corpus& Messages() {
    static const Corpus corpus = [] {
        std::mt19937 random(7);
        Corpus made;
        // A value that is no number reads as 0 and leaves the list of messages empty.
        const char* count = std::getenv("KESTREL_MIME_COUNT");
        const int total = count ? std::atoi(count) : 10000;
        for (int i = 0; i < 25; ++i)
            made.pool.push_back(Message(random, 2));
        // Room for the full count up front: a reallocation of own would move its strings and break
        // the pointers already stored in messages.
        made.own.reserve(static_cast<std::size_t>(total));
        for (int i = 0; i < total; ++i) {
            // Of 10,000 messages the 2,000 at index 4, 9, 14 and so on come from the pool; the
            // other 8,000 split evenly into 4,000 texts and 4,000 alternatives.
            if (i % 5 == 4) {
                made.messages.push_back(&made.pool[random() % made.pool.size()]);
            } else {
                made.own.push_back(Message(random, i % 2));
                made.messages.push_back(&made.own.back());
            }
        }
        if (const char* dir = std::getenv("KESTREL_MIME_DUMP")) {
            // The same files for a comparison with other readers.
            std::filesystem::create_directories(dir);
            for (std::size_t i = 0; i < made.messages.size(); ++i) {
                const std::string path = std::string(dir) + "/" + std::to_string(i) + ".eml";
                // Binary mode keeps the CR LF pairs as they are on Windows.
                std::FILE* file = std::fopen(path.c_str(), "wb");
                // A file that cannot be opened ends the dump, not the benchmark: the messages in
                // memory are still returned.
                if (!file) break;
                std::fwrite(made.messages[i]->data(), 1, made.messages[i]->size(), file);
                std::fclose(file);
            }
        }
        return made;
    }();
    return corpus;
}

void ReadMessages(benchmark::State& state) {
    // Fetched before the timed loop, so generating the messages is not measured.
    const Corpus& corpus = Messages();
    std::int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string* message : corpus.messages) {
            MimeMessage read = ReadMime(*message, {});
            benchmark::DoNotOptimize(read);
            // Counts the encoded size of the messages, so the rate is in input bytes, not in
            // decoded content.
            bytes += static_cast<std::int64_t>(message->size());
        }
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(ReadMessages)->Unit(benchmark::kMillisecond)->Iterations(1);

struct CacheAccount {
    MailModel model;
    // Refers to the provider inside model, so model has to be declared, and thereby built, first.
    MailProvider& account;
    // The same folder for each instance, and it stays behind on destruction: this is how a new
    // instance loads what an earlier one saved.
    std::string dir;
    CacheAccount()
        : account(model.AddProvider(MailAccount{.Name = "Bench"})),
          dir((std::filesystem::temp_directory_path() / "kestrel-mail-cache-bench").string()) {
        std::filesystem::create_directories(dir);
        account.MailsDirName = dir;
        account.Myself =
            std::make_shared<MailContact>(MailContact{.Name = "Me", .Email = "me@x.be"});
    }
};

const MailCacheOptions kOptions{.host = "BENCH", .user = "Bench User"};

// 50 folders of 200 mails, whose senders come from 500 shared contacts.
void Fill(CacheAccount& a) {
    std::vector<ContactRef> contacts;
    for (int i = 0; i < 500; ++i)
        contacts.push_back(std::make_shared<MailContact>(MailContact{
            .Name = "Contact " + std::to_string(i), .Email = "c" + std::to_string(i) + "@x.be"}));
    for (int f = 0; f < 50; ++f) {
        MailMap* folder = a.account.MapByName("INBOX/Folder " + std::to_string(f));
        folder->exists = true;
        folder->Count.Messages = 200;
        for (int m = 0; m < 200; ++m) {
            auto mail = std::make_shared<Mail>();
            mail->ID = std::to_string(f * 1000 + m) + "@x.be";
            mail->SEQ = static_cast<std::uint32_t>(m + 1);
            mail->UID = static_cast<std::uint32_t>(m + 100);
            mail->Subject = "Subject of mail " + std::to_string(m);
            mail->Size = 12345;
            mail->Date = data::Time::UnixFixed(1709644029 + m * 60, 0, 3600);
            // The start shifts by 7 contacts per folder and wraps: mail 199 of folder 49 gives
            // 542, so contact 42.
            mail->Who.From = contacts[(f * 7 + m) % contacts.size()];
            mail->Who.To = {a.account.Myself};
            mail->SetFlags("seen");
            mail->SetFolder(folder);
            folder->mails.Add(mail);
        }
    }
}

void SaveCache(benchmark::State& state) {
    CacheAccount a;
    // Filling stays outside the timed loop; each iteration saves the same unchanged mails.
    Fill(a);
    for (auto _ : state) {
        if (!SaveMails(a.account, kOptions)) state.SkipWithError("save failed");
    }
}
BENCHMARK(SaveCache)->Unit(benchmark::kMillisecond)->Iterations(3);

void LoadCache(benchmark::State& state) {
    {
        // The scope ends before the timing, so the filled model is gone and just its saved cache
        // is left to load.
        CacheAccount a;
        Fill(a);
        (void)SaveMails(a.account, kOptions);
    }
    for (auto _ : state) {
        // A new account for each iteration, so each load starts without mails; its construction
        // and destruction count in the measured time.
        CacheAccount b;
        if (!LoadMails(b.account, kOptions)) state.SkipWithError("load failed");
    }
}
BENCHMARK(LoadCache)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace kestrel::mail
