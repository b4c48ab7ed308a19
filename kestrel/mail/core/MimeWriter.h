#pragma once
// The writer of outgoing messages: the header of a draft, its folder's files as one
// multipart/alternative body, the encoders, and the quotation block of a reply.
//
// Texts from outside (a subject, a display name) never shape the header: control characters
// become blanks, non-ASCII text is written as RFC 2047 words in UTF-8, names with specials are
// quoted. The To line names every To contact, a Cc line the CC contacts; BCC contacts appear
// nowhere.

#include <string>
#include <string_view>
#include <vector>

#include "data/Error.h"
#include "data/Time.h"
#include "kestrel/mail/core/MailModel.h"

namespace kestrel::mail {

// One file of a draft folder as it is sent.
struct DraftFile {
    std::string name, ext;  // base name and extension
    std::string bytes;
    std::string FileName() const { return ext.empty() ? name : name + "." + ext; }
};

// The files of a draft folder, in name order; "MIME.txt" is left out by MimeFiles.
data::Result<std::vector<DraftFile>> ReadDraftFiles(std::string_view dir);

// The check of a draft before sending: "" when it may go, else the text to say.
std::string CheckDraft(const Mail& draft, bool hasFiles);

// "Tue, 05 Mar 2024 14:07:09 +0100" in the date's own zone.
std::string HeaderDate(const data::Time& date);
// Header-safe text: control characters as blanks, non-ASCII as encoded words.
std::string HeaderText(std::string_view text);
// "Name <address>", the name quoted when it holds specials; "<address>" without a name.
std::string HeaderAddress(const MailContact& contact);
// Date, From, To, Cc (when there are CC contacts), Subject and Message-ID; for a reply also
// In-Reply-To and References naming the mail it answers.
std::vector<std::string> HeaderLines(const Mail& draft);

// The MIME part of a message: version, content type, an empty line, the parts and the close
// delimiter. An empty boundary draws one: "|", 20 letters and digits, "|".
std::vector<std::string> MimeFiles(const std::vector<DraftFile>& files, std::string boundary = {});
// The whole message: the header lines and the MIME part, joined by CR LF, without a final one.
std::string BuildMessage(const Mail& draft, const std::vector<DraftFile>& files,
                         std::string boundary = {});

std::string MimeEncodeQuotedPrintable(std::string_view bytes);
// Base64 in lines of 76 characters separated by CR LF.
std::string MimeEncodeBase64(std::string_view bytes);

// The quotation block under a reply or forward: the mail's header fields, escaped, and the body
// of its HTML page (its text, escaped and with its line breaks, when the HTML is blank), filled
// into the "emailheader" style's template when there is one, else into the built-in form.
std::string ReplyHTML(const Mail& mail, std::string_view html, std::string_view text,
                      std::string_view headerTemplate = {});
// The page with the block placed at the end of its body (before "</body>", else "</html>").
std::string HtmlWithBlock(std::string_view page, std::string_view block);
// The quotation of a reply's text part: a rule, the mail's header fields and its text (the
// HTML's text when the text is blank), each line after "> ".
std::string ReplyText(const Mail& mail, std::string_view html, std::string_view text);
// The quotation added at the end of the draft's text body as it is sent; a draft without one
// gets a text body of the quotation.
void AddTextQuote(std::vector<DraftFile>& files, std::string_view quote);

}  // namespace kestrel::mail
