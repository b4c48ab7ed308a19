#pragma once
// The registry of loaded books, keyed by the path of their books file, and the current books.
// Used on the GUI thread only. The registry owns the books for the life of the program; an entry
// is only replaced, by a reload from disk, while screens may still hold the books they had. Books
// registered (made, loaded, loaded again) or removed, and the books made current, are told to the
// screens that show them.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/Event.h"
#include "data/Time.h"
#include "kestrel/common/core/WindowServices.h"

namespace kestrel {

class Account;
class Asker;
class GuiHandOver;
class KestrelSettings;

class BooksRegistry {
  public:
    // What the books it loads and makes ask or note goes through `asker`, which outlives it.
    explicit BooksRegistry(Asker& asker) : asker_(asker) {}
    BooksRegistry(const BooksRegistry&) = delete;
    BooksRegistry& operator=(const BooksRegistry&) = delete;

    Asker& Questions() const { return asker_; }

    std::shared_ptr<Account> Find(std::string_view key) const;
    void Register(std::string key, std::shared_ptr<Account> books);
    void Remove(std::string_view key);
    // Every registered books with its key.
    std::vector<std::pair<std::string, std::shared_ptr<Account>>> All() const;
    // The key of registered books; empty when they are not registered.
    std::string KeyOf(const Account* books) const;

    const std::shared_ptr<Account>& Current() const { return current_; }
    // Makes the books current without telling anyone; ReloadAccount tells (TellCurrent).
    void SetCurrent(std::shared_ptr<Account> books) { current_ = std::move(books); }

    // Follows the current books, as TellCurrent tells them, until the subscription is dropped.
    data::Subscription SubscribeCurrent(std::function<void(Account*)> callback);
    // The same, told before every subscriber of SubscribeCurrent: for what the other screens
    // read, such as the Settings tab's books groups, which show the new books' own values.
    data::Subscription SubscribeCurrentFirst(std::function<void(Account*)> callback);
    // Tells the current books (null: none) in two stages, each in the order subscribed: first
    // SubscribeCurrentFirst's subscribers, then SubscribeCurrent's.
    void TellCurrent();

    // An unreadable books file warns once until its modification time changes.
    bool WarnedBefore(std::string_view key, const data::Time& modified) const;
    void RememberWarning(std::string key, const data::Time& modified);
    void ForgetWarning(std::string_view key);

    void Clear();

    // Told after books were registered or removed, with their key: screens that show what books
    // a folder has look again. GUI thread.
    data::EventT<const std::string&>& Changed() { return changed_.Event(); }

  private:
    void CheckThread() const;

    Asker& asker_;
    std::map<std::string, std::shared_ptr<Account>, std::less<>> books_;
    std::shared_ptr<Account> current_;
    std::map<std::string, data::Time, std::less<>> warned_;
    data::PublisherT<const std::string&> changed_;
    data::PublisherT<Account*> currentFirst_, currentTold_;
};

// What the books' screens, tables and dialogs take of the program: the registry with the current
// books, the questions to the user, the settings record, whose labels stand in while no books are
// current, and the hand-over of work to the GUI thread. Each outlives what is made with it.
struct BooksServices {
    BooksRegistry& registry;
    Asker& asker;
    KestrelSettings& settings;
    GuiHandOver& gui;
};

// What the books' windows read and ask of the services: the font's record and the asker.
inline WindowServices WindowsOf(const BooksServices& services) {
    return {services.settings, services.asker};
}

BooksRegistry& AccountRegistry();
// The current books, or null.
std::shared_ptr<Account> CurrentAccount();

}  // namespace kestrel
