// Stands in for the game: records which program was started, and how, to launches.jsonl beside
// itself. GROMEL_STANDIN_LINGER=S keeps it running S seconds more (at most 300), as a game would.

#include <windows.h>

#include <string>

#include "Json.h"
#include "runtime/Win32Handles.h"

namespace {

// CreateFileW fails with INVALID_HANDLE_VALUE, which an owner would try to close.
HANDLE NullIfInvalid(HANDLE h) noexcept { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

std::wstring OwnExePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(path.size());
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), size);
        if (length == 0) return {};
        // A full buffer may mean a cut-off path; only a shorter result is whole.
        if (length < size) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::wstring CurrentDirectory() {
    const DWORD needed = GetCurrentDirectoryW(0, nullptr);
    if (needed == 0) return {};
    std::wstring dir(needed, L'\0');
    const DWORD length = GetCurrentDirectoryW(needed, dir.data());
    dir.resize(length < needed ? length : 0);
    return dir;
}

std::string LaunchRecord() {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    return JsonLine({{"program", JsonText(OwnExePath())},
                     {"commandLine", JsonText(GetCommandLineW())},
                     {"showWindowFlag", (startup.dwFlags & STARTF_USESHOWWINDOW) != 0},
                     {"showWindow", startup.wShowWindow},
                     {"cwd", JsonText(CurrentDirectory())},
                     {"pid", GetCurrentProcessId()}});
}

// Returns 0 or the system error code.
DWORD AppendRecord(const std::string& record) {
    const std::string line = record + '\n';
    const std::wstring exe = OwnExePath();
    const auto slash = exe.find_last_of(L'\\');
    if (slash == std::wstring::npos) return ERROR_PATH_NOT_FOUND;
    const std::wstring path = exe.substr(0, slash + 1) + L"launches.jsonl";

    // Append-only access puts each write at the current end of the file, so two
    // stand-ins started together cannot overwrite each other's line.
    UniqueHandle file{NullIfInvalid(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr))};
    if (!file) return GetLastError();
    DWORD written = 0;
    if (!WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr))
        return GetLastError();
    return written == line.size() ? 0 : ERROR_WRITE_FAULT;
}

bool ShowRequested() {
    wchar_t value[2]{};
    return GetEnvironmentVariableW(L"GROMEL_STANDIN_SHOW", value, 2) == 1 && value[0] == L'1';
}

void ShowHowStarted(DWORD recordError) {
    std::wstring text = L"Started with:\n" + std::wstring{GetCommandLineW()} +
                        L"\n\nWorking directory:\n" + CurrentDirectory();
    if (recordError != 0)
        text +=
            L"\n\nlaunches.jsonl was not written (error " + std::to_wstring(recordError) + L").";
    MessageBoxW(nullptr, text.c_str(), L"Duke Nukem 3D stand-in", MB_OK | MB_ICONINFORMATION);
}

// A stand-in that no test ends still goes by itself.
constexpr DWORD kLongestLingerSeconds = 300;

DWORD LingerSeconds() {
    wchar_t value[8]{};
    const DWORD length = GetEnvironmentVariableW(L"GROMEL_STANDIN_LINGER", value, 8);
    if (length == 0 || length >= 8) return 0;
    DWORD seconds = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (value[i] < L'0' || value[i] > L'9') return 0;
        seconds = seconds * 10 + static_cast<DWORD>(value[i] - L'0');
    }
    return seconds < kLongestLingerSeconds ? seconds : kLongestLingerSeconds;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    const DWORD recordError = AppendRecord(LaunchRecord());
    if (ShowRequested()) ShowHowStarted(recordError);
    Sleep(LingerSeconds() * 1000);
    return recordError == 0 ? 0 : 1;
}
