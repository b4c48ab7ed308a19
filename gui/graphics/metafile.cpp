/*
 * Records an enhanced metafile or loads one from a file, then plays it or copies it to disk. While
 * recording, hdc_ is set; once finished or loaded, hemf_ is set instead. Playing and saving go
 * through ensureFinished(), so the first of them ends the recording.
 */
#include "gui/graphics/metafile.h"

#include "gui/graphics/canvas.h"
#include "win/win.h"

namespace gui {

data::Result<std::unique_ptr<Metafile>> NewMetafile(Canvas& referenceCanvas) {
    HDC hdc = ::CreateEnhMetaFileW(referenceCanvas.HDC(), nullptr, nullptr, nullptr);
    if (!hdc) return data::Fail("CreateEnhMetaFile failed");
    std::unique_ptr<Metafile> m(new Metafile());
    m->hdc_ = hdc;
    return m;
}

data::Result<std::unique_ptr<Metafile>> NewMetafileFromFile(const std::string& filePath) {
    HENHMETAFILE hemf = ::GetEnhMetaFileW(win::Wide(filePath).c_str());
    if (!hemf) return data::Fail("GetEnhMetaFile failed");
    std::unique_ptr<Metafile> m(new Metafile());
    m->hemf_.reset(hemf);
    if (auto s = m->readSize(); !s) return std::unexpected(s.error());
    return m;
}

// Reads through hemf_, so callers set that first.
data::Status Metafile::readSize() {
    ENHMETAHEADER header{};
    if (!::GetEnhMetaFileHeader(hemf_.get(), sizeof header, &header))
        return data::Fail("GetEnhMetaFileHeader failed");
    size_ = {header.rclBounds.right - header.rclBounds.left,
             header.rclBounds.bottom - header.rclBounds.top};
    return {};
}

data::Status Metafile::ensureFinished() {
    if (hdc_) {
        HENHMETAFILE hemf = ::CloseEnhMetaFile(hdc_);
        if (!hemf) return data::Fail("CloseEnhMetaFile failed");
        // The closed device context must not be closed again by a later call.
        hdc_ = nullptr;
        hemf_.reset(hemf);
        return readSize();
    }
    // Loaded and finished metafiles end here, so repeated calls succeed without further work.
    if (hemf_) return {};
    return data::Fail("already disposed");
}

// The status is dropped because a second call, such as the destructor's after an explicit one,
// finds nothing left and reports an error.
void Metafile::Dispose() {
    (void)ensureFinished();
    hemf_.reset();
}

data::Status Metafile::Save(const std::string& filePath) {
    if (auto s = ensureFinished(); !s) return s;
    // The copy call itself writes the file; the handle it returns only tells whether that worked.
    const win::EnhMetaFile copy(::CopyEnhMetaFileW(hemf_.get(), win::Wide(filePath).c_str()));
    if (!copy) return data::Fail("CopyEnhMetaFile failed");
    return {};
}

data::Status Metafile::draw(HDC hdc, gui::Point location) {
    return drawStretched(hdc, {location.X, location.Y, size_.Width, size_.Height});
}

data::Status Metafile::drawStretched(HDC hdc, gui::Rectangle b) {
    if (auto s = ensureFinished(); !s) return s;
    // Windows wants edges, not a size: X 10 with Width 20 gives a right edge of 30.
    RECT r{b.X, b.Y, b.X + b.Width, b.Y + b.Height};
    if (!::PlayEnhMetaFile(hdc, hemf_.get(), &r)) return data::Fail("PlayEnhMetaFile failed");
    return {};
}

}  // namespace gui
