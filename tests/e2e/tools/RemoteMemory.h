#pragma once
// Memory in the launcher's address space, for a message whose pointer no system marshals, and
// the launcher's own memory read in place.

#include <windows.h>

#include "DriverError.h"

// Reads size bytes at address in another process; fails unless it has read them all.
inline void ReadRemote(HANDLE process, const void* address, void* data, SIZE_T size) {
    SIZE_T done = 0;
    if (!ReadProcessMemory(process, address, data, size, &done) || done != size)
        throw Win32Error("ReadProcessMemory");
}

// Memory committed in another process, released by its owner.
class RemoteMemory {
public:
    RemoteMemory(HANDLE process, SIZE_T size)
        : process_(process),
          address_(
              VirtualAllocEx(process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)) {
        if (!address_) throw Win32Error("VirtualAllocEx");
    }
    ~RemoteMemory() { VirtualFreeEx(process_, address_, 0, MEM_RELEASE); }
    RemoteMemory(const RemoteMemory&) = delete;
    RemoteMemory& operator=(const RemoteMemory&) = delete;

    LPARAM lparam() const noexcept { return reinterpret_cast<LPARAM>(address_); }

    void Write(const void* data, SIZE_T size) const {
        SIZE_T done = 0;
        if (!WriteProcessMemory(process_, address_, data, size, &done) || done != size)
            throw Win32Error("WriteProcessMemory");
    }

    void Read(void* data, SIZE_T size) const { ReadRemote(process_, address_, data, size); }

private:
    HANDLE process_;
    void* address_;
};
