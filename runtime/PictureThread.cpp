// Decoding the background picture off the main thread, with the decoding's error carried back.

#include "runtime/PictureThread.h"

PictureThread::~PictureThread() {
    if (thread_) WaitForSingleObject(thread_.get(), INFINITE);
}

void PictureThread::Start(HINSTANCE hinst, WORD pictureId, int dpi) noexcept {
    hinst_ = hinst;
    pictureId_ = pictureId;
    dpi_ = dpi;
    // The picture is ready when the thread says so, before it has ended: ending a thread can
    // take the system milliseconds, which the window need not wait for.
    decoded_.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (decoded_) thread_.reset(CreateThread(nullptr, 0, Run, this, 0, nullptr));
}

BackgroundPicture& PictureThread::Finish() {
    // The wait also makes the thread's writes to this object visible here.
    if (thread_)
        WaitForSingleObject(decoded_.get(), INFINITE);
    else
        Run(this);
    if (error_) std::rethrow_exception(error_);
    return picture_;
}

DWORD WINAPI PictureThread::Run(void* self) noexcept {
    auto& job = *static_cast<PictureThread*>(self);
    try {
        job.picture_ = LoadBackgroundPicture(job.hinst_, job.pictureId_, job.dpi_);
    } catch (...) {
        job.error_ = std::current_exception();
    }
    SetEvent(job.decoded_.get());
    return 0;
}
