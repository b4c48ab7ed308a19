/*
 * Maps keys to shared books and publishes the key after an entry was set or removed, so
 * subscribers already see the new state. The current books are held apart from the map:
 * registering or removing an entry leaves them as they are, and a change of them is heard of only
 * through TellCurrent.
 */
#include "kestrel/books/core/Registry.h"

#include <thread>

#include "data/Assert.h"
#include "data/SingleThreaded.h"

namespace kestrel {

void BooksRegistry::CheckThread() const {
    // A default thread ID stands for no thread: while no GUI thread is known, calls from any
    // thread pass.
    data::Assert("books on the GUI thread",
                 data::GuiThreadId() == std::thread::id() || data::IsGuiThread());
}

std::shared_ptr<Account> BooksRegistry::Find(std::string_view key) const {
    CheckThread();
    const auto it = books_.find(key);
    return it == books_.end() ? nullptr : it->second;
}

void BooksRegistry::Register(std::string key, std::shared_ptr<Account> books) {
    CheckThread();
    // Copied first, because the key is moved into the map before the subscribers are told.
    const std::string told = key;
    books_.insert_or_assign(std::move(key), std::move(books));
    changed_.Publish(told);
}

void BooksRegistry::Remove(std::string_view key) {
    CheckThread();
    const auto it = books_.find(key);
    if (it == books_.end()) return;
    // The map's own key dies with the entry, so it is copied before the erase. An unknown key
    // returns above and tells nobody.
    const std::string told = it->first;
    books_.erase(it);
    changed_.Publish(told);
}

std::vector<std::pair<std::string, std::shared_ptr<Account>>> BooksRegistry::All() const {
    CheckThread();
    // A copy in key order, so the caller can register or remove books while going through it.
    return {books_.begin(), books_.end()};
}

std::string BooksRegistry::KeyOf(const Account* books) const {
    for (const auto& [key, registered] : books_) {
        if (registered.get() == books) return key;
    }
    return {};
}

data::Subscription BooksRegistry::SubscribeCurrent(std::function<void(Account*)> callback) {
    return currentTold_.Event().Subscribe(std::move(callback));
}

data::Subscription BooksRegistry::SubscribeCurrentFirst(std::function<void(Account*)> callback) {
    return currentFirst_.Event().Subscribe(std::move(callback));
}

void BooksRegistry::TellCurrent() {
    CheckThread();
    // Held, so that a subscriber that makes other books current can't drop them under the rest.
    const std::shared_ptr<Account> books = current_;
    currentFirst_.Publish(books.get());
    currentTold_.Publish(books.get());
}

bool BooksRegistry::WarnedBefore(std::string_view key, const data::Time& modified) const {
    const auto it = warned_.find(key);
    return it != warned_.end() && it->second == modified;
}

void BooksRegistry::RememberWarning(std::string key, const data::Time& modified) {
    warned_.insert_or_assign(std::move(key), modified);
}

void BooksRegistry::ForgetWarning(std::string_view key) {
    if (const auto it = warned_.find(key); it != warned_.end()) warned_.erase(it);
}

// Tells nobody, and the subscriptions stay.
void BooksRegistry::Clear() {
    books_.clear();
    current_.reset();
    warned_.clear();
}

}  // namespace kestrel
