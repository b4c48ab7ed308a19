/*
 * Provides one shared pen of the null style, created on the first call to NullPen() and returned
 * again by later calls.
 */
#include "gui/graphics/pen.h"

#include "data/Error.h"

namespace gui {
namespace {

class NullPenImpl : public Pen {
  public:
    explicit NullPenImpl(HPEN handle) : hPen_(handle) {}
    // Does nothing because callers share the one handle; deleting it would take the pen from the
    // others.
    void Dispose() override {}
    HPEN Handle() const override { return hPen_; }
    PenStyle Style() const override { return PenNull; }
    int Width() const override { return 0; }

  private:
    HPEN hPen_;
};

}  // namespace

Pen* NullPen() {
    static NullPenImpl* pen = [] {
        LOGBRUSH lb{BS_NULL, 0, 0};
        HPEN handle = ::ExtCreatePen(PS_NULL, 1, &lb, 0, nullptr);
        if (!handle) data::Panic("failed to create null pen");
        return new NullPenImpl(handle);  // lives for the program
    }();
    return pen;
}

}  // namespace gui
