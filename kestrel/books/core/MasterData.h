#pragma once
// The books' master data: contacts with their bank accounts, the chart of accounts (posts), the
// booking types that split a booking's money over posts, and colour labels, with the rules that
// tie them together.

#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/Fields.h"
#include "data/List.h"
#include "data/Time.h"
#include "kestrel/common/core/SettingsRecords.h"

namespace kestrel {

class Asker;

// A list of records with stable addresses: indexes, links and screen rows keep pointing at the
// same record while the list grows, shrinks or is sorted. It remembers null against empty.
template <class T>
using Owned = data::List<std::unique_ptr<T>>;

// A bank account of a contact. For the company's own accounts the ID is the post it is booked on
// and Money the closing amount of that post in the balance shown last.
struct Bank {
    std::string ID, Title, Number;
    double Money = 0;

    static constexpr auto Fields() {
        return std::tuple{data::Field("ID", &Bank::ID), data::Field("Title", &Bank::Title),
                          data::Field("Number", &Bank::Number), data::Field("Money", &Bank::Money)};
    }

    // Checks Number as an IBAN and keeps its print form when it passes. With an asker a failing
    // number may still be stored: the answer to its question is the result.
    bool ValidateAndFormatBankAccount(Asker* asker);
};

struct Contact {
    std::string ID, Title, Street, City, Phone, Email, BookingTypeID;
    data::List<Bank> Banks;
    data::Time Lastused;
    std::string Label, Comment;

    static constexpr auto Fields() {
        return std::tuple{data::Field("ID", &Contact::ID),
                          data::Field("Title", &Contact::Title),
                          data::Field("Street", &Contact::Street),
                          data::Field("City", &Contact::City),
                          data::Field("Phone", &Contact::Phone),
                          data::Field("Email", &Contact::Email),
                          data::Field("BookingTypeID", &Contact::BookingTypeID),
                          data::Field("Banks", &Contact::Banks),
                          data::Field("Lastused", &Contact::Lastused),
                          data::Field("Label", &Contact::Label),
                          data::Field("Comment", &Contact::Comment)};
    }

    // Title, Street and City as words.
    std::string Text() const;
};

struct Transfer {
    double Percent = 0;
    std::string DebitPostID, CreditPostID;

    static constexpr auto Fields() {
        return std::tuple{data::Field("Percent", &Transfer::Percent),
                          data::Field("DebitPostID", &Transfer::DebitPostID),
                          data::Field("CreditPostID", &Transfer::CreditPostID)};
    }
};

struct BookingType {
    std::string ID, Title, ContactID;
    data::List<Transfer> Transfers;
    std::string Label, Comment;

    static constexpr auto Fields() {
        return std::tuple{data::Field("ID", &BookingType::ID),
                          data::Field("Title", &BookingType::Title),
                          data::Field("ContactID", &BookingType::ContactID),
                          data::Field("Transfers", &BookingType::Transfers),
                          data::Field("Label", &BookingType::Label),
                          data::Field("Comment", &BookingType::Comment)};
    }
};

using Posts = Owned<Post>;

// The parent of a post ID in a chart: the last post in chart order whose ID is a proper prefix of
// it (letter case and surrounding blanks, dots, colons and slashes ignored); empty for none.
std::string PostsParentID(const Posts& chart, std::string_view id);
// The posts whose parent is `post`, in chart order.
std::vector<const Post*> Children(const Posts& chart, const Post& post);
// Sorts the chart by ID (byte order) and returns copies of its top posts: one-character IDs and
// posts without parent.
std::vector<Post> Categories(Posts& chart);
// Sorts a chart by ID in byte order, keeping the order of equal IDs.
void SortPosts(Posts& chart);

// Lets the user pick one of the labels for `labelText` (the empty entry clears it); a cancelled
// question or a typed text that is no entry leaves it as it is.
void AskLabel(Asker& asker, std::string_view question, const data::List<ColorLabel>& labels,
              std::string& labelText);

}  // namespace kestrel
