/*
 * Converts accounts, contacts and filters between the JSON nodes of the mail section and typed
 * records. Either way the source is written as compact JSON text and that text is parsed into the
 * target type, so an error of either step reaches the caller. A null node reads as an empty list
 * without touching the text at all.
 */
#include "kestrel/mail/core/MailSettings.h"

#include "data/Json.h"

namespace kestrel::mail {
namespace {

// Moves a value between the kept JSON and a record through its text.
template <class From, class To>
data::Result<To> Convert(const From& from) {
    auto text = data::ToCompactJson(from);
    if (!text) return data::Fail(text.error());
    To to{};
    if (auto read = data::FromJson(*text, to); !read) return data::Fail(read.error());
    return to;
}

// An array of the records' JSON, in order.
template <class Record>
data::Result<JsonNode> WriteEach(const std::vector<const Record*>& records) {
    JsonNode node = JsonNode::Array();
    // The pointers are dereferenced unchecked, so callers must pass no nulls. The first record
    // that fails ends the loop with its error: the caller gets the whole array or none of it.
    for (const Record* record : records) {
        auto converted = Convert<Record, JsonNode>(*record);
        if (!converted) return data::Fail(converted.error());
        node.Items().push_back(std::move(*converted));
    }
    return node;
}

}  // namespace

data::Result<std::vector<MailAccount>> ReadMailAccounts(const JsonNode& providers) {
    if (providers.IsNull()) return std::vector<MailAccount>{};
    return Convert<JsonNode, std::vector<MailAccount>>(providers);
}

data::Result<JsonNode> WriteMailAccounts(const std::vector<const MailAccount*>& accounts) {
    return WriteEach(accounts);
}

data::Result<MailContacts> ReadMailContacts(const JsonNode& contacts) {
    if (contacts.IsNull()) return MailContacts{};
    auto read = Convert<JsonNode, MailContacts>(contacts);
    // The error leaves here because the next line dereferences the result.
    if (!read) return read;
    std::erase(*read, nullptr);  // a null entry is no contact
    return read;
}

data::Result<JsonNode> WriteMailContacts(const MailContacts& contacts) {
    return Convert<MailContacts, JsonNode>(contacts);
}

data::Result<std::vector<MailFilterRecord>> ReadMailFilters(const JsonNode& filters) {
    if (filters.IsNull()) return std::vector<MailFilterRecord>{};
    return Convert<JsonNode, std::vector<MailFilterRecord>>(filters);
}

data::Result<JsonNode> WriteMailFilters(const std::vector<const MailFilterRecord*>& filters) {
    return WriteEach(filters);
}

}  // namespace kestrel::mail
