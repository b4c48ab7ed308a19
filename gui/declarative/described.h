#pragma once
// One type for "any description of this kind": a window's children are a list of widget
// descriptions of many types, a menu a list of items, a container has one layout description.
// A Described value holds a copy of the description it was made from and calls its Create.
//
//     std::vector<decl::Widget> children = {decl::Label{...}, decl::LineEdit{...}};

#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace gui::decl {

// Calls a description's Create.
struct CallCreate {
    template <class D, class... A>
    static decltype(auto) Call(const D& d, A&&... a) {
        return d.Create(std::forward<A>(a)...);
    }
};

template <class Call, class R, class... Args>
class Described {
  public:
    Described() = default;
    template <class D>
    requires(!std::is_same_v<std::remove_cvref_t<D>, Described> &&
             requires(const std::remove_cvref_t<D>& d, Args... a) {
                 { Call::Call(d, std::forward<Args>(a)...) } -> std::convertible_to<R>;
             }) Described(D&& description)
        : value_(std::make_shared<const std::remove_cvref_t<D>>(std::forward<D>(description))),
          call_([](const void* d, Args... a) -> R {
              return Call::Call(*static_cast<const std::remove_cvref_t<D>*>(d),
                                std::forward<Args>(a)...);
          }),
          type_(&typeid(std::remove_cvref_t<D>)) {}

    explicit operator bool() const { return value_ != nullptr; }
    // Only on a value that holds a description.
    R Create(Args... a) const { return call_(value_.get(), std::forward<Args>(a)...); }
    // The description when it is a D, else null.
    template <class D>
    const D* As() const {
        return type_ && *type_ == typeid(D) ? static_cast<const D*>(value_.get()) : nullptr;
    }

  private:
    std::shared_ptr<const void> value_;
    R (*call_)(const void*, Args...) = nullptr;
    const std::type_info* type_ = nullptr;
};

}  // namespace gui::decl
