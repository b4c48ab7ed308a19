#pragma once
// Handlers of screen objects. A window keeps the screen object built with it and lets go of it as
// it is disposed, a moment before its child windows are destroyed (whose last events may still
// come): a handler reaches its screen object only while the object lives.

#include <functional>
#include <memory>
#include <utility>

namespace kestrel {

template <class Object, class Verb>
std::function<void()> WhileAlive(const std::weak_ptr<Object>& object, Verb verb) {
    return [object, verb = std::move(verb)] {
        if (const std::shared_ptr<Object> alive = object.lock()) verb(*alive);
    };
}

}  // namespace kestrel
