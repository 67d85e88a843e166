// Loading the form's pictures off the main thread, with the loading's error carried back to it.

#include "runtime/PictureThread.h"

#include "runtime/PictureButton.h"
#include "runtime/ThreadStack.h"

void LoadFormPictures(HINSTANCE hinst, const FormDescription& form, int dpi,
                      FormPictures& pictures) {
    pictures.background = LoadBackgroundPicture(hinst, form.pictureId, dpi);
    // After the decoding, which needs nothing of the window manager: making an icon takes the
    // window manager's lock, as making each control on the main thread does.
    const int size = ScaleForDpi(kPictureSizeAt96, dpi);
    const TabOrder order = ControlsInTabOrder(form);
    for (std::size_t i = 0; i < order.count; ++i)
        pictures.icons[i] = LoadButtonPicture(hinst, order.controls[i]->pictureId, size);
}

PictureThread::~PictureThread() {
    if (!thread_) return;
    SetEvent(formGone_.get());
    WaitForSingleObject(thread_.get(), INFINITE);
}

void PictureThread::Start(HINSTANCE hinst, const FormDescription& form, int dpi) noexcept {
    hinst_ = hinst;
    form_ = &form;
    dpi_ = dpi;
    // The pictures are ready when the thread says so; the thread ends when the form goes. A
    // thread's end takes the loader lock to tell every DLL of its detach, which the main thread
    // needs while the window opens, and under Wine it costs milliseconds of teardown besides:
    // that is left for the form's end.
    loaded_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    formGone_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (loaded_ && formGone_) thread_.reset(CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
}

FormPictures& PictureThread::Finish() {
    // The flag, or else the wait, makes the thread's writes to this object visible here. Loading
    // that has finished, as it mostly has by now, is taken without a call into the system.
    if (thread_ && !ready_.load(std::memory_order_acquire)) {
        // A thread can end without loading: ended from outside, or failing in the loader before
        // it runs (for want of memory, say). Then it is as if there were none.
        const HANDLE either[] = {loaded_.get(), thread_.get()};
        if (WaitForMultipleObjects(2, either, FALSE, INFINITE) == WAIT_OBJECT_0 + 1 &&
            !ready_.load(std::memory_order_acquire))
            thread_.reset();
    }
    if (!thread_) Load();
    if (error_) std::rethrow_exception(error_);
    return pictures_;
}

DWORD WINAPI PictureThread::ThreadMain(void* self) noexcept {
    ReleaseUnusedStack();
    auto& job = *static_cast<PictureThread*>(self);
    job.Load();
    WaitForSingleObject(job.formGone_.get(), INFINITE);
    return 0;
}

void PictureThread::Load() noexcept {
    try {
        LoadFormPictures(hinst_, *form_, dpi_, pictures_);
    } catch (...) {
        error_ = std::current_exception();
    }
    ready_.store(true, std::memory_order_release);
    SetEvent(loaded_.get());
}
