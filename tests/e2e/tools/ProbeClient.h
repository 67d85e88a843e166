#pragma once
// The driver's side of the probe: the probe DLL hooked into the launcher's thread, and memory in
// the launcher's process for what the two hand each other.

#include <windows.h>

#include "Probe.h"
#include "runtime/Win32Handles.h"

// The launcher's process, opened to read and write memory of its own.
UniqueHandle OpenForMemory(HWND hwnd);

// The probe DLL, which stands beside the driver, hooked into the window's thread for as long as
// the owner lives.
class Probe {
public:
    explicit Probe(HWND hwnd);
    ~Probe() { remove_(); }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

private:
    UniqueModule module_;
    RemoveProbeFn remove_ = nullptr;
};
