#pragma once
// A check for a new version of the program, started on a task of its own: unforced once the main
// window has started (no more often than the settings allow), forced when the user asks. The
// program implements it over its download server; tests record the calls.

namespace kestrel {

class UpdateCheck {
  public:
    virtual ~UpdateCheck() = default;
    // Starts the check and returns at once. GUI thread.
    virtual void CheckForUpdate(bool force) = 0;
};

}  // namespace kestrel
