#pragma once
// Owner types for the handles we take: each gives its handle back exactly once.

#include <windows.h>

#include <memory>
#include <type_traits>

// Gives a handle back with the one function that frees it.
template <auto Free>
struct HandleDeleter {
    template <class Handle>
    void operator()(Handle h) const noexcept {
        Free(h);
    }
};
template <class Handle, auto Free>
using UniqueOwner = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<Free>>;

using UniqueBrush = UniqueOwner<HBRUSH, DeleteObject>;
using UniqueBitmap = UniqueOwner<HBITMAP, DeleteObject>;
using UniqueFont = UniqueOwner<HFONT, DeleteObject>;
using UniqueIcon = UniqueOwner<HICON, DestroyIcon>;
using UniqueHandle = UniqueOwner<HANDLE, CloseHandle>;
using UniqueWindow = UniqueOwner<HWND, DestroyWindow>;
using UniqueModule = UniqueOwner<HMODULE, FreeLibrary>;
using UniqueHook = UniqueOwner<HHOOK, UnhookWindowsHookEx>;

// GetDC/ReleaseDC; a null hwnd means the whole screen.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) noexcept : hwnd_(hwnd), hdc_(GetDC(hwnd)) {}
    ~WindowDC() {
        if (hdc_) ReleaseDC(hwnd_, hdc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const noexcept { return hdc_; }

private:
    HWND hwnd_;
    HDC hdc_;
};

// BeginPaint/EndPaint.
class PaintDC {
public:
    explicit PaintDC(HWND hwnd) noexcept : hwnd_(hwnd) { BeginPaint(hwnd_, &ps_); }
    ~PaintDC() { EndPaint(hwnd_, &ps_); }
    PaintDC(const PaintDC&) = delete;
    PaintDC& operator=(const PaintDC&) = delete;
    HDC get() const noexcept { return ps_.hdc; }
    const RECT& dirty() const noexcept { return ps_.rcPaint; }

private:
    HWND hwnd_;
    PAINTSTRUCT ps_{};
};

// CreateCompatibleDC/DeleteDC.
class MemoryDC {
public:
    explicit MemoryDC(HDC compatibleWith) noexcept : hdc_(CreateCompatibleDC(compatibleWith)) {}
    ~MemoryDC() {
        if (hdc_) DeleteDC(hdc_);
    }
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;
    HDC get() const noexcept { return hdc_; }

private:
    HDC hdc_;
};

// Selects an object into a DC and puts the one it replaced back.
class SelectGuard {
public:
    SelectGuard(HDC hdc, HGDIOBJ object) noexcept : hdc_(hdc), old_(SelectObject(hdc, object)) {}
    ~SelectGuard() {
        if (old_) SelectObject(hdc_, old_);
    }
    SelectGuard(const SelectGuard&) = delete;
    SelectGuard& operator=(const SelectGuard&) = delete;

private:
    HDC hdc_;
    HGDIOBJ old_;
};
