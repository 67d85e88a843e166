// The launcher window's handlers and the launch of the game.

#include "launcher/Form1.h"

#include <iterator>

#include "effects/modExplode.h"
#include "launcher/core/LaunchTable.h"
#include "launcher/core/StartFailure.h"
#include "resources/resource.h"
#include "runtime/ErrorReport.h"
#include "runtime/Win32Handles.h"

namespace {

EffectWindow EffectWindowOf(const FormState& form) noexcept {
    return EffectWindow{FormHandle(form), FormBackColor(form)};
}

constexpr wchar_t kStartFailed[] = L"The game could not be started.";

// The codes that the hints are for, written out for the platform-free build, are winerror.h's.
static_assert(StartError::kFileNotFound == ERROR_FILE_NOT_FOUND);
static_assert(StartError::kPathNotFound == ERROR_PATH_NOT_FOUND);
static_assert(StartError::kAccessDenied == ERROR_ACCESS_DENIED);
static_assert(StartError::kBadFormat == ERROR_BAD_FORMAT);
static_assert(StartError::kSharingViolation == ERROR_SHARING_VIOLATION);
static_assert(StartError::kLockViolation == ERROR_LOCK_VIOLATION);
static_assert(StartError::kInvalidStartingCodeseg == ERROR_INVALID_STARTING_CODESEG);
static_assert(StartError::kInfLoopInRelocChain == ERROR_INFLOOP_IN_RELOC_CHAIN);
static_assert(StartError::kBadExeFormat == ERROR_BAD_EXE_FORMAT);
static_assert(StartError::kExeMachineTypeMismatch == ERROR_EXE_MACHINE_TYPE_MISMATCH);
// MinGW's winerror.h leaves this one out; the Windows SDK's defines it as 740.
#ifdef ERROR_ELEVATION_REQUIRED
static_assert(StartError::kElevationRequired == ERROR_ELEVATION_REQUIRED);
#endif

// What the player can do about the failure, naming where the launcher looked. The error keeps
// a pointer to it until its box is shown, so it has static storage.
const wchar_t* HintFor(DWORD error, const LaunchEntry& game) noexcept {
    const wchar_t* format = StartFailureHint(error);
    if (!format) return nullptr;
    static wchar_t hint[512];
    wsprintfW(hint, format, game.program.text);
    return hint;
}

void StartGame(const LaunchEntry& game) {
    // CreateProcessW may write into the command line, so it gets our own copy.
    wchar_t writable[MAX_PATH];
    if (lstrlenW(game.commandLine.text) >= static_cast<int>(ARRAYSIZE(writable))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        throw Win32Error(kStartFailed, game.commandLine.text);
    }
    lstrcpynW(writable, game.commandLine.text, ARRAYSIZE(writable));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    // The program by its full name: left to the line, the system would try what its blanks
    // could mean (its first two words with .exe, its first word without one) before the game.
    if (!CreateProcessW(game.program.text, writable, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        const DWORD error = GetLastError();
        throw RunTimeError{kStartFailed, game.commandLine.text, error, HintFor(error, game),
                           game.program.text};
    }
    // The game runs on by itself: neither waited for nor watched.
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
}

// Starts the game without waiting for it, then ends the launcher.
void LaunchGame(FormState& form, const LaunchEntry& game) {
    StartGame(game);
    ImplodeEffect(EffectWindowOf(form), kEffectSteps);
    EndProgram(form);
}

void Form_Load(FormState& form) { ExplodeEffect(EffectWindowOf(form), kEffectSteps); }

void Command1_Click(FormState& form) { LaunchGame(form, LaunchEntryOf<IDC_COMMAND1>()); }
void Command2_Click(FormState& form) { LaunchGame(form, LaunchEntryOf<IDC_COMMAND2>()); }
void Command3_Click(FormState& form) { LaunchGame(form, LaunchEntryOf<IDC_COMMAND3>()); }

void Form_QueryUnload(FormState& form, bool& /*Cancel*/, UnloadMode /*UnloadMode*/) {
    // A close request is never refused, whatever its reason.
    ImplodeEffect(EffectWindowOf(form), kEffectSteps);
}

constexpr ClickEvent kForm1Clicks[] = {
    {IDC_COMMAND1, Command1_Click},
    {IDC_COMMAND2, Command2_Click},
    {IDC_COMMAND3, Command3_Click},
};

}  // namespace

const FormEvents kForm1Events = {Form_Load, Form_QueryUnload, kForm1Clicks,
                                 std::size(kForm1Clicks)};
