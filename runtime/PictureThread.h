#pragma once
// The form's pictures, its background and its buttons' icons, loaded on a thread of their own
// while the main thread makes the window and its controls and draws the load event's effect, and
// taken once, before the window shows.

#include <windows.h>

#include <array>
#include <atomic>
#include <exception>

#include "runtime/BackgroundPicture.h"
#include "runtime/Win32Handles.h"
#include "runtime/core/FormDescription.h"

struct FormPictures {
    BackgroundPicture background;
    std::array<UniqueIcon, kMaxControls> icons;  // the controls', in tab order
};

// Loads the form's pictures at dpi into pictures, on the calling thread. Throws RunTimeError where
// the background cannot be loaded.
void LoadFormPictures(HINSTANCE hinst, const FormDescription& form, int dpi,
                      FormPictures& pictures);

class PictureThread {
public:
    PictureThread() noexcept = default;
    // Waits for the thread: none of it runs on once the form has gone, whatever ended the form.
    ~PictureThread();
    PictureThread(const PictureThread&) = delete;
    PictureThread& operator=(const PictureThread&) = delete;

    // Starts loading the form's pictures at dpi. Where no thread can be started, Finish loads
    // them.
    void Start(HINSTANCE hinst, const FormDescription& form, int dpi) noexcept;

    // Waits until the pictures are loaded, whole, or the thread has ended without them, and then
    // loads them here; hands them over to be taken; throws the error that ended the loading, as
    // LoadBackgroundPicture would have.
    FormPictures& Finish();

    // The DPI the pictures are loaded for.
    int Dpi() const noexcept { return dpi_; }

private:
    // The thread: it keeps no more stack than it uses, runs the loading, then waits for the form
    // to go.
    static DWORD WINAPI ThreadMain(void* self) noexcept;
    // Loads the pictures and says so. The error is kept for Finish.
    void Load() noexcept;

    HINSTANCE hinst_ = nullptr;
    const FormDescription* form_ = nullptr;
    int dpi_ = 0;
    FormPictures pictures_;
    std::exception_ptr error_;
    std::atomic<bool> ready_{false};  // set as loaded_ is: the pictures are whole
    UniqueHandle loaded_;
    UniqueHandle formGone_;
    UniqueHandle thread_;
};
