#pragma once
// Mouse cursors: the system's shared stock cursors.

#include <windows.h>

#include <memory>

namespace gui {

// A mouse cursor that a window shows while the mouse is over it (SetCursor of the window).
class Cursor {
  public:
    Cursor() = default;
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    virtual ~Cursor() = default;
    virtual HCURSOR Handle() const = 0;
    // Releases what the cursor owns; a second call does nothing.
    virtual void Dispose() = 0;
};

// A cursor of the system, shared by every program: the system owns the handle, so there is
// nothing to release.
class StockCursor : public Cursor {
  public:
    explicit StockCursor(HCURSOR handle) : handle_(handle) {}
    HCURSOR Handle() const override { return handle_; }
    void Dispose() override {}

  private:
    HCURSOR handle_;
};

// The stock cursors, loaded from the system on each call. A cursor the system cannot give has a
// null handle, and a window with it shows its class cursor.
std::shared_ptr<Cursor> CursorWait();
std::shared_ptr<Cursor> CursorSizeWE();
std::shared_ptr<Cursor> CursorSizeNS();

}  // namespace gui
