// The launcher window's handlers and the launch of the game.

#include "launcher/Form1.h"

#include <iterator>

#include "effects/modExplode.h"
#include "launcher/LaunchTable.h"
#include "resources/resource.h"
#include "runtime/ErrorReport.h"

namespace {

EffectWindow EffectWindowOf(const FormState& form) noexcept {
    return EffectWindow{FormHandle(form), form.description->backColor};
}

const wchar_t* CommandLineOf(std::uint16_t controlId) noexcept {
    return FindLaunchEntry(controlId)->commandLine;
}

void StartProgram(const wchar_t* commandLine) {
    // CreateProcessW may write into the command line, so it gets our own copy.
    wchar_t writable[MAX_PATH];
    if (lstrlenW(commandLine) >= static_cast<int>(ARRAYSIZE(writable))) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        throw Win32Error(L"The game could not be started.", commandLine);
    }
    lstrcpynW(writable, commandLine, ARRAYSIZE(writable));

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, writable, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started)) {
        throw Win32Error(L"The game could not be started.", commandLine);
    }
    // The game runs on by itself: neither waited for nor watched.
    const UniqueHandle process{started.hProcess};
    const UniqueHandle thread{started.hThread};
}

// Starts the game without waiting for it, then ends the launcher.
void LaunchGame(FormState& form, const wchar_t* commandLine) {
    StartProgram(commandLine);
    ImplodeEffect(EffectWindowOf(form), kEffectSteps);
    EndProgram(form);
}

void Form_Load(FormState& form) { ExplodeEffect(EffectWindowOf(form), kEffectSteps); }

void Command1_Click(FormState& form) { LaunchGame(form, CommandLineOf(IDC_COMMAND1)); }
void Command2_Click(FormState& form) { LaunchGame(form, CommandLineOf(IDC_COMMAND2)); }
void Command3_Click(FormState& form) { LaunchGame(form, CommandLineOf(IDC_COMMAND3)); }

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
