#pragma once
// The form's background picture, decoded on a thread of its own while the main thread makes the
// controls and draws the load event's effect, and taken once, before the window shows.

#include <windows.h>

#include <exception>

#include "runtime/BackgroundPicture.h"
#include "runtime/Win32Handles.h"

class PictureThread {
public:
    PictureThread() noexcept = default;
    // Waits for the thread: none of it runs on once the form has gone, whatever ended the form.
    ~PictureThread();
    PictureThread(const PictureThread&) = delete;
    PictureThread& operator=(const PictureThread&) = delete;

    // Starts decoding the picture at dpi. Where no thread can be started, Finish decodes it.
    void Start(HINSTANCE hinst, WORD pictureId, int dpi) noexcept;

    // Waits until the picture is decoded, whole, and hands it over to be taken; throws the error
    // that ended the decoding, as LoadBackgroundPicture would have.
    BackgroundPicture& Finish();

    // The DPI the picture is decoded for.
    int Dpi() const noexcept { return dpi_; }

private:
    // Decodes the picture and says so. No exception may leave it: the error is kept for Finish.
    static DWORD WINAPI Run(void* self) noexcept;

    HINSTANCE hinst_ = nullptr;
    WORD pictureId_ = 0;
    int dpi_ = 0;
    BackgroundPicture picture_;
    std::exception_ptr error_;
    UniqueHandle decoded_;
    UniqueHandle thread_;
};
