#pragma once
// Enhanced metafiles: recorded through a canvas or loaded from a file.

#include <windows.h>

#include <memory>
#include <string>

#include "gui/graphics/image.h"
#include "win/handles.h"

namespace gui {

class Canvas;

class Metafile : public Image {
  public:
    ~Metafile() override { Dispose(); }
    Metafile(const Metafile&) = delete;
    Metafile& operator=(const Metafile&) = delete;

    // Finishes recording, then deletes the metafile.
    void Dispose() override;
    gui::Size Size() const override { return size_; }
    data::Status draw(HDC hdc, gui::Point location) override;
    data::Status drawStretched(HDC hdc, gui::Rectangle bounds) override;
    data::Status Save(const std::string& filePath);
    // Ends recording and reads the size; "already disposed" once nothing is left.
    data::Status ensureFinished();
    HDC recordingHDC() const { return hdc_; }

  private:
    friend data::Result<std::unique_ptr<Metafile>> NewMetafile(Canvas& referenceCanvas);
    friend data::Result<std::unique_ptr<Metafile>> NewMetafileFromFile(const std::string& filePath);
    Metafile() = default;
    data::Status readSize();

    HDC hdc_ = nullptr;
    win::EnhMetaFile hemf_;
    gui::Size size_;
};

// Starts recording referenced to the canvas's device context.
data::Result<std::unique_ptr<Metafile>> NewMetafile(Canvas& referenceCanvas);
data::Result<std::unique_ptr<Metafile>> NewMetafileFromFile(const std::string& filePath);

}  // namespace gui
