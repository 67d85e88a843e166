// JPEG decoding through the system's imaging component, and painting without flicker.

#include "launcher/BackgroundPicture.h"

#include <objbase.h>
#include <wincodec.h>

#include "launcher/ErrorReport.h"
#include "launcher/FormDescription.h"

namespace {

// Turns an image held as a raw resource into a 32-bit bitmap sized for the window's DPI, and
// paints it with a brush filling what it leaves bare. Loading chains WIC objects, each reading
// from the one before: memory stream, decoder, first frame, optional scaler, format converter. The
// pixels end up in a DIB section owned by the returned picture, so painting needs no COM. A failed
// WIC call or bitmap creation throws, and ComRef and ComScope then undo what was already taken.
constexpr wchar_t kPictureFailed[] = L"The launcher's background picture could not be loaded.";

// Owns one COM reference and releases it on scope exit. Copying is deleted because a second owner
// would release the same reference again.
template <class T>
class ComRef {
public:
    ComRef() = default;
    ~ComRef() {
        if (p_) p_->Release();
    }
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    T* operator->() const noexcept { return p_; }
    T* get() const noexcept { return p_; }
    // For a still empty ComRef only: the callee overwrites the pointer, and a reference already
    // held would not be released.
    T** out() noexcept { return &p_; }
    void** outVoid() noexcept { return reinterpret_cast<void**>(&p_); }

private:
    T* p_ = nullptr;
};

class ComScope {
public:
    // S_FALSE, COM already initialized on this thread, counts as success and needs its own
    // CoUninitialize; a failure such as RPC_E_CHANGED_MODE must not be balanced.
    ComScope() noexcept : ok_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
    ~ComScope() {
        if (ok_) CoUninitialize();
    }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;

private:
    bool ok_;
};

void Check(HRESULT hr) {
    if (FAILED(hr)) throw RunTimeError{kPictureFailed, nullptr, static_cast<std::uint32_t>(hr)};
}

}  // namespace

BackgroundPicture LoadBackgroundPicture(HINSTANCE hinst, WORD resourceId, int dpi) {
    const HRSRC found = FindResourceW(hinst, MAKEINTRESOURCEW(resourceId), RT_RCDATA);
    const HGLOBAL loaded = found ? LoadResource(hinst, found) : nullptr;
    void* const bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes) throw Win32Error(kPictureFailed);
    const DWORD byteCount = SizeofResource(hinst, found);

    // Declared before every ComRef, so it is destroyed after them: the interfaces are released
    // while COM is still initialized.
    const ComScope com;
    // Version 1 of the factory: the newer class id does not exist on Windows 7.
    ComRef<IWICImagingFactory> factory;
    Check(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                           IID_IWICImagingFactory, factory.outVoid()));
    ComRef<IWICStream> stream;
    Check(factory->CreateStream(stream.out()));
    // The stream reads the resource in place without copying it; the bytes stay valid while the
    // module is loaded.
    Check(stream->InitializeFromMemory(static_cast<BYTE*>(bytes), byteCount));
    ComRef<IWICBitmapDecoder> decoder;
    Check(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                           decoder.out()));
    ComRef<IWICBitmapFrameDecode> frame;
    Check(decoder->GetFrame(0, frame.out()));

    UINT width = 0, height = 0;
    Check(frame->GetSize(&width, &height));
    IWICBitmapSource* source = frame.get();
    // Declared outside the branch because source only borrows the pointer and is still used after
    // it.
    ComRef<IWICBitmapScaler> scaler;
    if (dpi != kDefaultDpi) {
        width = static_cast<UINT>(ScaleForDpi(static_cast<std::int32_t>(width), dpi));
        height = static_cast<UINT>(ScaleForDpi(static_cast<std::int32_t>(height), dpi));
        Check(factory->CreateBitmapScaler(scaler.out()));
        Check(scaler->Initialize(frame.get(), width, height, WICBitmapInterpolationModeFant));
        source = scaler.get();
    }
    ComRef<IWICFormatConverter> converter;
    Check(factory->CreateFormatConverter(converter.out()));
    Check(converter->Initialize(source, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone,
                                nullptr, 0.0, WICBitmapPaletteTypeCustom));

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, like WIC's rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    BackgroundPicture picture;
    picture.bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!picture.bitmap) throw Win32Error(kPictureFailed);
    // Four bytes a pixel keeps rows DWORD-aligned, so the DIB has no padding: 599 pixels give 2396
    // bytes.
    const UINT stride = width * 4;
    Check(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits)));
    picture.size = SIZE{static_cast<LONG>(width), static_cast<LONG>(height)};
    return picture;
}

void DrawBackground(HDC hdc, const BackgroundPicture& picture, const RECT& client, HBRUSH back) noexcept {
    // Each pixel is painted once: the picture, then only the band it leaves uncovered.
    MemoryDC source{hdc};
    {
        SelectGuard keep{source.get(), picture.bitmap.get()};
        BitBlt(hdc, 0, 0, picture.size.cx, picture.size.cy, source.get(), 0, 0, SRCCOPY);
    }
    const RECT below{client.left, picture.size.cy, client.right, client.bottom};
    // Stops at the picture's bottom edge, since the band below already spans the full client
    // width, corner included.
    const RECT right{picture.size.cx, client.top, client.right, picture.size.cy};
    if (below.bottom > below.top) FillRect(hdc, &below, back);
    if (right.right > right.left) FillRect(hdc, &right, back);
}
