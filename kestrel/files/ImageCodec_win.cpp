/*
 * Decodes, encodes and rescales pictures through the Windows Imaging Component, with 32-bit BGRA
 * pixel buffers as the common form. Decoding goes from bytes in memory through the first frame to
 * a pixel buffer, which is then turned upright by its Exif orientation. Encoding fills a memory
 * stream, so a file is touched only when the finished bytes exist. ConformImage joins the two:
 * read, decode, plan, rescale, save, then delete the old file. The queries for size and format
 * stop before the pixels are copied out. DecodeImage, EncodeImage and FirstFrameOf open their own
 * COM scope, and no COM object is kept between calls.
 */
#include "kestrel/files/ImageCodec.h"

#include <windows.h>

#include <objbase.h>
#include <wincodec.h>

#include <cstring>

#include "data/Exif.h"
#include "data/FileSystem.h"
#include "data/Path.h"
#include "kestrel/files/core/FileOperations.h"
#include "win/ole32.h"
#include "win/win.h"

namespace kestrel {

namespace {

// Image files larger than this are not read.
constexpr std::uint64_t kMaxImageFileBytes = 512ull * 1024 * 1024;

// COM on the calling thread for one call; a thread already in another apartment keeps it.
class ComScope {
  public:
    // A thread that already has this kind of apartment gets S_FALSE, which counts as success and
    // needs its own CoUninitialize. A thread in the other kind gets an error, and its apartment
    // can be used as it is.
    ComScope() : hr_(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    // A copy would call CoUninitialize a second time for one successful start.
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
    ~ComScope() {
        if (SUCCEEDED(hr_)) ::CoUninitialize();
    }

  private:
    HRESULT hr_;
};

data::Error Failure(std::string_view function, HRESULT hr) {
    return win::ErrorFromHRESULT(function, hr);
}

// Needs COM running on the thread, so callers create their ComScope first. Being declared first it
// is also destroyed last, after the COM pointers of the same function have been released.
data::Result<win::ComPtr<IWICImagingFactory>> Factory() {
    win::ComPtr<IWICImagingFactory> factory;
    HRESULT hr = ::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, factory.putVoid());
    if (FAILED(hr)) return data::Fail(Failure("CoCreateInstance(WICImagingFactory)", hr));
    return factory;
}

// Opens a decoder over bytes in memory. The stream is handed back through the parameter so that
// the caller holds it beside the decoder. The length is narrowed to 32 bits, which holds because
// callers limit the bytes to kMaxImageFileBytes, 512 MiB.
data::Result<win::ComPtr<IWICBitmapDecoder>> Decoder(IWICImagingFactory* factory,
                                                     std::string_view bytes,
                                                     win::ComPtr<IWICStream>& stream) {
    HRESULT hr = factory->CreateStream(stream.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateStream", hr));
    // The stream reads the caller's bytes in place; they outlive the decoder.
    hr = stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())),
                                      static_cast<DWORD>(bytes.size()));
    if (FAILED(hr)) return data::Fail(Failure("InitializeFromMemory", hr));
    win::ComPtr<IWICBitmapDecoder> decoder;
    // The decoder is chosen by the content of the stream; no file name is involved, so a wrong
    // extension does no harm.
    hr = factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                          decoder.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateDecoderFromStream", hr));
    return decoder;
}

// Empty means that the container could not be asked, while "image" stands for a container that was
// recognised but is not in the table.
std::string FormatName(IWICBitmapDecoder* decoder) {
    GUID format{};
    if (FAILED(decoder->GetContainerFormat(&format))) return {};
    struct Named {
        const GUID* format;
        const char* name;
    };
    const Named names[] = {
        {&GUID_ContainerFormatJpeg, "jpeg"}, {&GUID_ContainerFormatPng, "png"},
        {&GUID_ContainerFormatGif, "gif"},   {&GUID_ContainerFormatBmp, "bmp"},
        {&GUID_ContainerFormatTiff, "tiff"}, {&GUID_ContainerFormatIco, "ico"},
    };
    for (const auto& n : names)
        if (IsEqualGUID(format, *n.format)) return n.name;
    return "image";
}

// The pixels of a source as 32-bit BGRA.
data::Result<data::PixelImage> Pixels(IWICImagingFactory* factory, IWICBitmapSource* source) {
    win::ComPtr<IWICFormatConverter> converter;
    HRESULT hr = factory->CreateFormatConverter(converter.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateFormatConverter", hr));
    // The converter works when pixels are pulled from it, so a damaged picture may pass here and
    // fail only in CopyPixels.
    hr = converter->Initialize(source, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                               nullptr, 0.0, WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return data::Fail(Failure("IWICFormatConverter::Initialize", hr));
    UINT width = 0, height = 0;
    hr = converter->GetSize(&width, &height);
    if (FAILED(hr)) return data::Fail(Failure("GetSize", hr));
    // These limits are checked before the buffer is allocated. At most 256 Mi pixels, such as
    // 16384 x 16384, give a buffer of 1 GiB, so the byte count still fits the 32-bit size that
    // CopyPixels takes.
    if (width == 0 || height == 0 || width > 65535 || height > 65535 ||
        std::uint64_t{width} * height > 256ull * 1024 * 1024)
        return data::Fail(
            data::Error("image size " + std::to_string(width) + "x" + std::to_string(height)));
    data::PixelImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(std::size_t{width} * height * 4);
    // The null rectangle means the whole picture; rows are packed, width * 4 bytes apart, with no
    // padding.
    hr = converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(image.pixels.size()),
                               image.pixels.data());
    if (FAILED(hr)) return data::Fail(Failure("CopyPixels", hr));
    return image;
}

data::Result<win::ComPtr<IWICBitmap>> BitmapOf(IWICImagingFactory* factory,
                                               const data::PixelImage& image) {
    win::ComPtr<IWICBitmap> bitmap;
    // The size has to match the buffer exactly, as the call below is told to read height rows of
    // width * 4 bytes. A 20 x 10 picture must bring 800 bytes; an empty picture is refused here
    // too.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * image.height * 4)
        return data::Fail(data::Error("image without pixels"));
    HRESULT hr =
        factory->CreateBitmapFromMemory(image.width, image.height, GUID_WICPixelFormat32bppBGRA,
                                        image.width * 4, static_cast<UINT>(image.pixels.size()),
                                        const_cast<BYTE*>(image.pixels.data()), bitmap.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateBitmapFromMemory", hr));
    return bitmap;
}

// Returns a reference to a global GUID constant, so it stays valid after the call. GIF leaves the
// switch and takes the last return, which also gives the function a value on every path.
const GUID& ContainerOf(ImageEncoder encoder) {
    switch (encoder) {
        case ImageEncoder::Jpeg:
            return GUID_ContainerFormatJpeg;
        case ImageEncoder::Png:
            return GUID_ContainerFormatPng;
        case ImageEncoder::Bmp:
            return GUID_ContainerFormatBmp;
        case ImageEncoder::Gif:
            break;
    }
    return GUID_ContainerFormatGif;
}

// The source a frame of the encoder is given: the bitmap, or for GIF its colours reduced to a
// palette of 256 made from the image.
data::Result<win::ComPtr<IWICBitmapSource>> FrameSource(IWICImagingFactory* factory,
                                                        IWICBitmap* bitmap, ImageEncoder encoder,
                                                        win::ComPtr<IWICPalette>& palette) {
    // For the other formats the palette stays empty, and EncodeImage later uses that to tell
    // whether the frame needs one.
    if (encoder != ImageEncoder::Gif) return win::ComPtr<IWICBitmapSource>::Share(bitmap);
    HRESULT hr = factory->CreatePalette(palette.put());
    if (FAILED(hr)) return data::Fail(Failure("CreatePalette", hr));
    // The palette has to be filled before the converter gets it. FALSE means that no entry is set
    // aside for transparency.
    hr = palette->InitializeFromBitmap(bitmap, 256, FALSE);
    if (FAILED(hr)) return data::Fail(Failure("InitializeFromBitmap", hr));
    win::ComPtr<IWICFormatConverter> converter;
    hr = factory->CreateFormatConverter(converter.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateFormatConverter", hr));
    // Each pixel becomes an index into the palette made above. Without dithering, an even area
    // stays even instead of being broken into dots.
    hr = converter->Initialize(bitmap, GUID_WICPixelFormat8bppIndexed, WICBitmapDitherTypeNone,
                               palette.get(), 0.0, WICBitmapPaletteTypeCustom);
    if (FAILED(hr)) return data::Fail(Failure("IWICFormatConverter::Initialize", hr));
    return win::ComPtr<IWICBitmapSource>::Attach(converter.Detach());
}

// Has to run before the frame is initialised, because the frame takes its options at that moment.
data::Status SetJpegQuality(IPropertyBag2* options) {
    PROPBAG2 option{};
    option.pstrName = const_cast<LPOLESTR>(L"ImageQuality");
    VARIANT value;
    ::VariantInit(&value);
    value.vt = VT_R4;
    // The encoder expects a float from 0 to 1, while the constant counts in percent: 80 would be
    // passed as 0.8. The VARIANT holds a plain number, so there is nothing to clear afterwards.
    value.fltVal = kJpegQuality / 100.0f;
    HRESULT hr = options->Write(1, &option, &value);
    if (FAILED(hr)) return data::Fail(Failure("IPropertyBag2::Write(ImageQuality)", hr));
    return {};
}

data::Result<std::string> StreamBytes(IStream* stream) {
    HGLOBAL memory = nullptr;
    HRESULT hr = ::GetHGlobalFromStream(stream, &memory);
    if (FAILED(hr)) return data::Fail(Failure("GetHGlobalFromStream", hr));
    // The memory block may be larger than what was written to it, so the length is taken from the
    // stream and not from the block.
    STATSTG stat{};
    hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) return data::Fail(Failure("IStream::Stat", hr));
    const auto* bytes = static_cast<const char*>(::GlobalLock(memory));
    if (!bytes) return data::Fail(win::LastError("GlobalLock"));
    // The bytes are copied while the block is locked. The block belongs to the stream and goes
    // away with it, so the pointer must not leave this function.
    std::string result(bytes, static_cast<std::size_t>(stat.cbSize.QuadPart));
    ::GlobalUnlock(memory);
    return result;
}

}  // namespace

data::Result<data::PixelImage> DecodeImage(std::string_view bytes) {
    if (bytes.empty()) return data::Fail(data::Error("no image data"));
    if (bytes.size() > kMaxImageFileBytes) return data::Fail(data::Error("image data too large"));
    ComScope com;
    auto factory = Factory();
    if (!factory) return data::Fail(factory.error());
    // Declared before the decoder and thus destroyed after it, as the decoder reads through this
    // stream.
    win::ComPtr<IWICStream> stream;
    auto decoder = Decoder(factory->get(), bytes, stream);
    if (!decoder) return data::Fail(decoder.error());
    win::ComPtr<IWICBitmapFrameDecode> frame;
    // Only the first frame is used, so an animated GIF gives its opening picture.
    HRESULT hr = (*decoder)->GetFrame(0, frame.put());
    if (FAILED(hr)) return data::Fail(Failure("GetFrame", hr));
    auto image = Pixels(factory->get(), frame.get());
    if (!image) return image;
    // A picture without Exif data keeps 0, which falls outside 2 to 8 and is returned as stored,
    // just like the upright value 1.
    std::int64_t orientation = 0;
    if (auto exif = data::DecodeExif(bytes)) orientation = exif->Int("Orientation");
    // Upright already, as most pictures are: the pixels move out instead of being copied.
    if (orientation < 2 || orientation > 8) return image;
    // Orientations 5 to 8 swap the sides: a photo stored as 40 x 30 with orientation 6 comes back
    // as 30 x 40. Sizes taken from a decoded picture are therefore those of the upright one.
    return OrientImage(*image, orientation);
}

data::Result<data::PixelImage> LoadImageFromFile(std::string_view path) {
    auto bytes = data::ReadWholeFile(path, kMaxImageFileBytes);
    if (!bytes) return data::Fail(bytes.error());
    return DecodeImage(*bytes);
}

// The imaging component fixes the order of the steps: initialise the encoder on its stream, create
// the frame, set its options, initialise it, set size, pixel format and palette, write the pixels,
// then commit the frame and after it the encoder. A step out of turn returns an error.
data::Result<std::string> EncodeImage(const data::PixelImage& image, ImageEncoder encoder) {
    ComScope com;
    auto factory = Factory();
    if (!factory) return data::Fail(factory.error());
    auto bitmap = BitmapOf(factory->get(), image);
    if (!bitmap) return data::Fail(bitmap.error());
    win::ComPtr<IWICPalette> palette;
    auto source = FrameSource(factory->get(), bitmap->get(), encoder, palette);
    if (!source) return data::Fail(source.error());

    win::ComPtr<IStream> stream;
    // TRUE lets the stream free its memory on its last release, so the early returns below need no
    // clean-up.
    HRESULT hr = ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateStreamOnHGlobal", hr));
    win::ComPtr<IWICBitmapEncoder> wicEncoder;
    hr = (*factory)->CreateEncoder(ContainerOf(encoder), nullptr, wicEncoder.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateEncoder", hr));
    hr = wicEncoder->Initialize(stream.get(), WICBitmapEncoderNoCache);
    if (FAILED(hr)) return data::Fail(Failure("IWICBitmapEncoder::Initialize", hr));
    win::ComPtr<IWICBitmapFrameEncode> frame;
    win::ComPtr<IPropertyBag2> options;
    hr = wicEncoder->CreateNewFrame(frame.put(), options.put());
    if (FAILED(hr)) return data::Fail(Failure("CreateNewFrame", hr));
    // Quality is an option of the JPEG encoder alone; the other formats go on with the options
    // they were given.
    if (encoder == ImageEncoder::Jpeg && options) {
        if (auto status = SetJpegQuality(options.get()); !status) return data::Fail(status.error());
    }
    hr = frame->Initialize(options.get());
    if (FAILED(hr)) return data::Fail(Failure("IWICBitmapFrameEncode::Initialize", hr));
    hr = frame->SetSize(image.width, image.height);
    if (FAILED(hr)) return data::Fail(Failure("SetSize", hr));
    WICPixelFormatGUID format = encoder == ImageEncoder::Gif    ? GUID_WICPixelFormat8bppIndexed
                                : encoder == ImageEncoder::Jpeg ? GUID_WICPixelFormat24bppBGR
                                                                : GUID_WICPixelFormat32bppBGRA;
    // The argument works both ways: the encoder may replace the asked format by the nearest one it
    // supports. From here on the variable holds what the frame really expects.
    hr = frame->SetPixelFormat(&format);
    if (FAILED(hr)) return data::Fail(Failure("SetPixelFormat", hr));
    // Set only for GIF, whose 8-bit pixels are mere indexes and mean nothing without these
    // colours.
    if (palette) {
        hr = frame->SetPalette(palette.get());
        if (FAILED(hr)) return data::Fail(Failure("SetPalette", hr));
    }
    // The frame takes the source in the format it asked for.
    win::ComPtr<IWICBitmapSource> input = *source;
    GUID sourceFormat{};
    // For JPEG the source has 32 bits a pixel and the frame usually 24, so a converter drops the
    // alpha. A GIF source is already indexed and normally passes unchanged. If the source can't
    // name its format it is handed over as it is, and WriteSource decides.
    if (SUCCEEDED(input->GetPixelFormat(&sourceFormat)) && !IsEqualGUID(sourceFormat, format)) {
        win::ComPtr<IWICFormatConverter> converter;
        hr = (*factory)->CreateFormatConverter(converter.put());
        if (FAILED(hr)) return data::Fail(Failure("CreateFormatConverter", hr));
        hr = converter->Initialize(input.get(), format, WICBitmapDitherTypeNone, palette.get(), 0.0,
                                   WICBitmapPaletteTypeCustom);
        if (FAILED(hr)) return data::Fail(Failure("IWICFormatConverter::Initialize", hr));
        input = win::ComPtr<IWICBitmapSource>::Attach(converter.Detach());
    }
    hr = frame->WriteSource(input.get(), nullptr);
    if (FAILED(hr)) return data::Fail(Failure("WriteSource", hr));
    // The frame has to be committed before its encoder, and the stream holds a complete file only
    // after both.
    hr = frame->Commit();
    if (FAILED(hr)) return data::Fail(Failure("IWICBitmapFrameEncode::Commit", hr));
    hr = wicEncoder->Commit();
    if (FAILED(hr)) return data::Fail(Failure("IWICBitmapEncoder::Commit", hr));
    return StreamBytes(stream.get());
}

data::Status SaveImageToFile(std::string_view path, const data::PixelImage& image) {
    // An unknown extension ends the call here, before any encoding and with the target untouched.
    auto encoder = ImageEncoderFor(path);
    if (!encoder) return data::Fail(encoder.error());
    auto bytes = EncodeImage(image, *encoder);
    if (!bytes) return data::Fail(bytes.error());
    // The bytes are complete by now, so a failed encode can't damage a file already at this path.
    return data::SaveFileAtomically(path, *bytes);
}

data::PixelImage ResizeImage(const data::PixelImage& image, data::PixelSize box, bool shrink,
                             bool grow) {
    auto size = data::FitImageSize({image.width, image.height}, box, shrink, grow);
    // No size means that the limits of FitImageSize leave the picture as it is, and the caller
    // gets an unscaled copy.
    if (!size) return image;
    return data::ResampleLanczos3(image, static_cast<int>(size->width),
                                  static_cast<int>(size->height));
}

ConformResult ConformImage(std::string_view path, data::PixelSize maxSize, std::int64_t maxBytes,
                           std::string_view format) {
    // Starts as a success with the old path, so the early returns below report the file that is
    // still in place and at most add an error.
    ConformResult result{std::string(path), {}};
    auto bytes = data::ReadWholeFile(path, kMaxImageFileBytes);
    if (!bytes) {
        result.status = data::Fail(bytes.error());
        return result;
    }
    auto image = DecodeImage(*bytes);
    if (!image) {
        result.status = data::Fail(image.error());
        return result;
    }
    // The plan weighs the upright size of the decoded picture and the bytes of the file on disk,
    // not the size of the pixel buffer.
    const ConformPlan plan =
        PlanConformImage(path, static_cast<std::int64_t>(bytes->size()),
                         {image->width, image->height}, maxSize, maxBytes, format);
    // Nothing to change counts as success, and the file is not written again, which spares a JPEG
    // another loss.
    if (!plan.write) return result;
    // Without a planned size only the format or the byte count called for the write, and the
    // pixels go out unscaled. The reference keeps a newly scaled picture alive until the save is
    // done.
    const data::PixelImage& scaled =
        plan.size ? data::ResampleLanczos3(*image, static_cast<int>(plan.size->width),
                                           static_cast<int>(plan.size->height))
                  : *image;
    // Written through a temporary file that then replaces the target: the original stays as it
    // was until the new image is complete.
    if (auto status = SaveImageToFile(plan.path, scaled); !status) {
        result.status = status;
        return result;
    }
    // Reached only after the new file is saved. If the delete fails the status carries that error,
    // yet the path still names the new file, since the picture is there.
    if (plan.deleteOld) {
        if (auto status = DeleteDocument(path); !status) result.status = status;
    }
    result.path = plan.path;
    return result;
}

namespace {

// The stored size and the format of an image file's first frame, without decoding its pixels.
struct FirstFrame {
    data::PixelSize size;
    std::string format;
};

// The path serves only the error message; what is examined is the bytes, which must stay alive
// during the call.
data::Result<FirstFrame> FirstFrameOf(std::string_view bytes, std::string_view path) {
    if (bytes.empty()) return data::Fail(data::Error("no image data in " + std::string(path)));
    ComScope com;
    auto factory = Factory();
    if (!factory) return data::Fail(factory.error());
    win::ComPtr<IWICStream> stream;
    auto decoder = Decoder(factory->get(), bytes, stream);
    if (!decoder) return data::Fail(decoder.error());
    win::ComPtr<IWICBitmapFrameDecode> frame;
    HRESULT hr = (*decoder)->GetFrame(0, frame.put());
    if (FAILED(hr)) return data::Fail(Failure("GetFrame", hr));
    // This is the size as stored, with no orientation applied. No upper limit is needed, since no
    // pixel buffer is made from it.
    UINT width = 0, height = 0;
    hr = frame->GetSize(&width, &height);
    if (FAILED(hr)) return data::Fail(Failure("GetSize", hr));
    if (width == 0 || height == 0) return data::Fail(data::Error("image size 0"));
    return FirstFrame{{width, height}, FormatName(decoder->get())};
}

data::Result<FirstFrame> ReadFirstFrame(std::string_view path) {
    auto bytes = data::ReadWholeFile(path, kMaxImageFileBytes);
    if (!bytes) return data::Fail(bytes.error());
    return FirstFrameOf(*bytes, path);
}

}  // namespace

// Valid means that a decoder opens the file and its first frame has a size; damage further into
// the pixels goes unnoticed. Every failure, a missing file included, gives false with an empty
// name.
std::pair<bool, std::string> IsValidImageFile(std::string_view path) {
    auto first = ReadFirstFrame(path);
    if (!first) return {false, {}};
    return {true, first->format};
}

data::Result<data::PixelSize> ImageFileSize(std::string_view path) {
    // The header names the size of the common formats; a decoder is made only for the others,
    // as making one may decode the whole picture already.
    auto bytes = data::ReadWholeFile(path, kMaxImageFileBytes);
    if (!bytes) return data::Fail(bytes.error());
    // A header that can be read answers without starting COM at all.
    if (auto header = data::ReadImageHeader(*bytes)) {
        return data::PixelSize{header->width, header->height};
    }
    // Works on the bytes already in memory; ReadFirstFrame would read the file a second time.
    auto first = FirstFrameOf(*bytes, path);
    if (!first) return data::Fail(first.error());
    return first->size;
}

}  // namespace kestrel
