/*
 * Pairs a vector, or a sorted map, with a created_ flag, which gives each container three states:
 * null, existing but empty, and filled. Methods that add elements go through the non-const
 * Items(), which sets the flag; methods that remove them leave the flag alone, so a list emptied
 * item by item still exists. Of the methods here, SetNull() alone drops the flag. Equality
 * compares it too, so a null list and an existing empty one are not equal.
 */
#pragma once
// Lists and tables that remember whether they were ever created. The stored files tell a list
// that never existed (written null) from one created empty (written []), and a list keeps the
// form it was read in until it is filled.

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace data {

// T must not be bool, because std::vector<bool> hands out proxies that can't bind to the T&
// returned here.
template <class T>
class List {
  public:
    using value_type = T;
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;
    using size_type = std::size_t;

    List() = default;  // null: never created
    // Empty braces pick the default constructor instead, so List<int>{} is null; Empty() gives the
    // existing empty list.
    List(std::initializer_list<T> items) : items_(items), created_(true) {}
    // The list exists even when the vector passed in is empty.
    explicit List(std::vector<T> items) : items_(std::move(items)), created_(true) {}
    static List Empty() {
        List list;
        list.created_ = true;
        return list;
    }

    bool IsNull() const { return !created_ && items_.empty(); }
    void SetNull() {
        items_.clear();
        created_ = false;
    }
    // Makes the list an existing, empty list.
    void MakeEmpty() {
        items_.clear();
        created_ = true;
    }

    // Asking for the mutable items counts as creating the list, even if the caller only looks: on
    // a null list, Items().size() turns null into []. Use size(), begin() or a const reference to
    // look without changing it.
    std::vector<T>& Items() {
        created_ = true;
        return items_;
    }
    const std::vector<T>& Items() const { return items_; }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    // As with std::vector, front(), back() and pop_back() need a list that isn't empty.
    T& front() { return items_.front(); }
    const T& front() const { return items_.front(); }
    T& back() { return items_.back(); }
    const T& back() const { return items_.back(); }

    void push_back(const T& item) { Items().push_back(item); }
    void push_back(T&& item) { Items().push_back(std::move(item)); }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        return Items().emplace_back(std::forward<Args>(args)...);
    }
    iterator insert(const_iterator pos, const T& item) { return Items().insert(pos, item); }
    iterator erase(const_iterator pos) { return items_.erase(pos); }
    iterator erase(const_iterator first, const_iterator last) { return items_.erase(first, last); }
    void pop_back() { items_.pop_back(); }
    void clear() { items_.clear(); }  // an existing list stays existing
    // Reserving room adds no element, so a null list stays null.
    void reserve(std::size_t n) { items_.reserve(n); }
    // Even resize(0) goes through Items() and so turns a null list into an existing empty one.
    void resize(std::size_t n) { Items().resize(n); }

    bool operator==(const List&) const = default;

  private:
    std::vector<T> items_;
    // While this is false, items_ is empty, since whatever adds elements sets it. New methods that
    // add must keep to that by using Items().
    bool created_ = false;
};

// A table from text keys to values, kept sorted by the keys' bytes, that remembers whether it was
// ever created.
template <class V>
class Map {
  public:
    using Items_t = std::map<std::string, V, std::less<>>;
    using key_type = std::string;
    using mapped_type = V;
    using value_type = typename Items_t::value_type;
    using iterator = typename Items_t::iterator;
    using const_iterator = typename Items_t::const_iterator;

    Map() = default;  // null: never created
    Map(std::initializer_list<value_type> items) : items_(items), created_(true) {}
    static Map Empty() {
        Map map;
        map.created_ = true;
        return map;
    }

    bool IsNull() const { return !created_ && items_.empty(); }
    void SetNull() {
        items_.clear();
        created_ = false;
    }
    void MakeEmpty() {
        items_.clear();
        created_ = true;
    }

    // Marks the table as created, even when the caller adds nothing.
    Items_t& Items() {
        created_ = true;
        return items_;
    }
    const Items_t& Items() const { return items_; }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    // A missing key is inserted with a default value and the table becomes created, so use find()
    // or contains() for a plain lookup.
    V& operator[](const std::string& key) { return Items()[key]; }
    // The transparent std::less<> lets a string_view be looked up without building a std::string.
    iterator find(std::string_view key) { return items_.find(key); }
    const_iterator find(std::string_view key) const { return items_.find(key); }
    bool contains(std::string_view key) const { return items_.find(key) != items_.end(); }
    template <class M>
    std::pair<iterator, bool> insert_or_assign(std::string key, M&& value) {
        // Overwrites the value of a key already present; the bool is true only when the key is
        // new.
        return Items().insert_or_assign(std::move(key), std::forward<M>(value));
    }
    // Looks the key up first and erases by iterator, because std::map can't erase by string_view
    // before C++23. Returns how many entries went, 0 or 1.
    std::size_t erase(std::string_view key) {
        const auto it = items_.find(key);
        if (it == items_.end()) return 0;
        items_.erase(it);
        return 1;
    }
    iterator erase(const_iterator pos) { return items_.erase(pos); }
    // A table that was never created stays null, and an existing one stays existing.
    void clear() { items_.clear(); }

    bool operator==(const Map&) const = default;

  private:
    Items_t items_;
    bool created_ = false;
};

}  // namespace data
