#pragma once
// Outline pens. The toolkit itself needs only the null pen; the drawing operations take any pen
// that offers a GDI pen handle.

#include <windows.h>

namespace gui {

enum PenStyle : int { PenSolid = 0, PenNull = 5 };

class Pen {
  public:
    virtual ~Pen() = default;
    virtual void Dispose() = 0;
    virtual HPEN Handle() const = 0;
    virtual PenStyle Style() const = 0;
    virtual int Width() const = 0;
};

// The shared pen that draws nothing, made at toolkit start-up.
Pen* NullPen();

}  // namespace gui
