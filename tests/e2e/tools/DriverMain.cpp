// gromel-driver: finds, inspects and pokes the launcher's window for the end-to-end tests.

#include <windows.h>

#include <cerrno>
#include <cmath>
#include <cwchar>
#include <string>

#include "Commands.h"
#include "DriverError.h"

namespace {

constexpr double kDefaultTimeoutSeconds = 20.0;
// 86400 seconds, one day; ParseSeconds accepts this value itself and refuses anything above it.
constexpr int kLongestTimeoutSeconds = 24 * 3600;

// One bit for each option, so that a command's row can combine those it takes and Run can test
// them with a single AND.
enum OptionBit : unsigned {
    kTimeout = 1,
    kTitle = 2,
    kDouble = 4,
    kRepeat = 8,
    kCancelled = 16,
    kV1 = 32,
    kProgram = 64,
};

// One row of the command table. minArgs and maxArgs are inclusive bounds on the positional
// arguments, options the mask of OptionBit values the command accepts.
struct Command {
    const wchar_t* name;
    CommandFn run;
    std::size_t minArgs;
    std::size_t maxArgs;
    unsigned options;
};

// kTitle does more than permit --title: Run also insists on a caption for a command that has it,
// so a command that needs no window must leave it out.
constexpr unsigned kWindow = kTimeout | kTitle;

// Run takes its rules from this table. The "keys" row, for example, takes 1 to 64 arguments with
// --timeout, --title and --repeat, and refuses --double. A mask of 0, as for "hold-desktop",
// refuses every option, --timeout included, and the command is then handed the default 20 seconds.
// Names must be unique, since FindCommand stops at the first match.
constexpr Command kCommands[] = {
    {L"wait-window", WaitWindowCommand, 0, 0, kWindow | kProgram},
    {L"wait-idle", WaitIdleCommand, 0, 0, kWindow},
    {L"wait-gone", WaitGoneCommand, 0, 0, kWindow},
    {L"describe", DescribeCommand, 0, 0, kWindow},
    {L"click", ClickCommand, 1, 1, kWindow | kDouble},
    {L"click-at", ClickAtCommand, 2, 2, kWindow | kDouble},
    {L"keys", KeysCommand, 1, 64, kWindow | kRepeat},
    {L"burst", BurstCommand, 1, 64, kWindow},
    {L"point-at", PointAtCommand, 2, 2, kTimeout},
    {L"tooltip", ToolTipCommand, 1, 1, kWindow},
    {L"still-tooltip", StillToolTipCommand, 0, 0, kWindow},
    {L"reactivate", ReactivateCommand, 0, 0, kWindow},
    {L"close", CloseCommand, 0, 0, kWindow},
    {L"sysclose", SysCloseCommand, 0, 0, kWindow},
    {L"post", PostCommand, 1, 64, kWindow},
    {L"send-click", SendClickCommand, 1, 1, kWindow | kRepeat},
    {L"endsession", EndSessionCommand, 0, 0, kWindow | kCancelled},
    {L"syscolor", SysColorCommand, 1, 2, kTimeout},
    {L"accname", AccessibleNameCommand, 1, 1, kWindow},
    {L"box", BoxCommand, 0, 0, kWindow},
    {L"poke-window", PokeWindowCommand, 1, 1, kWindow},
    {L"hold-file", HoldFileCommand, 1, 1, kTimeout},
    {L"settext", SetTextCommand, 2, 2, kWindow},
    {L"dpichanged", DpiChangedCommand, 1, 10, kWindow | kV1},
    {L"dpiflip", DpiFlipCommand, 7, 7, kWindow},
    {L"dpiscaledsize", DpiScaledSizeCommand, 1, 1, kWindow},
    {L"fonts", FontsCommand, 0, 0, kWindow},
    {L"icons", IconsCommand, 0, 0, kWindow},
    {L"process", ProcessCommand, 1, 1, kTimeout},
    {L"end-process", EndProcessCommand, 1, 1, kTimeout},
    {L"image-word", ImageWordCommand, 1, 1, kWindow},
    {L"hold-desktop", HoldDesktopCommand, 0, 0, 0},
};

// Printed by --help and appended to each usage error. Nothing ties it to kCommands or to the
// default timeout, so a change there has to be repeated here by hand.
constexpr char kUsage[] =
    "usage: gromel-driver COMMAND [ARGUMENTS] [OPTIONS]\n"
    "  wait-window        wait for a visible window with the title; prints {hwnd, pid,\n"
    "                     caption}; --program EXE: or for a window of that exe's own\n"
    "                     (owned by none) under another caption\n"
    "  wait-idle          wait until the window has handled all input queued before\n"
    "  wait-gone          wait until no visible window has the title\n"
    "  describe           print the window, its controls, focus, tab order, default button\n"
    "  click NAME         click the centre of Command1, Command2, Command3 or Text1\n"
    "  click-at X Y       click at a screen point\n"
    "  keys KEY...        press keys: [SHIFT+|CTRL+|ALT+]TAB RETURN SPACE ESCAPE F4\n"
    "                     LEFT RIGHT UP DOWN, e.g. SHIFT+TAB ALT+F4\n"
    "  burst STEP...      keys and click:NAME steps, all queued at once\n"
    "  point-at X Y       move the pointer to a screen point\n"
    "  tooltip NAME       rest the pointer on a control; print the tooltip that shows\n"
    "  still-tooltip      leave the pointer where it is; print the tooltip that shows,\n"
    "                     for a window that may be yet to come\n"
    "  reactivate         activate another window, then the window again\n"
    "  close | sysclose   post WM_CLOSE | WM_SYSCOMMAND SC_CLOSE\n"
    "  post STEP...       post click:NAME (WM_COMMAND BN_CLICKED) and close (WM_CLOSE)\n"
    "                     steps, one right behind the other\n"
    "  send-click NAME    send WM_COMMAND BN_CLICKED, --repeat N times at once, each\n"
    "                     from its own thread; fails unless the window takes every one\n"
    "  endsession         send WM_QUERYENDSESSION, then WM_ENDSESSION if it agreed;\n"
    "                     --cancelled: WM_ENDSESSION says the session goes on\n"
    "  syscolor INDEX [RRGGBB]  set a system colour first if given; print it\n"
    "  accname NAME       what a screen reader hears for a control: {name, role}\n"
    "  box                the error box titled so: {hwnd, foreground, owner and its state}\n"
    "  poke-window NAME   close requests, a click on that control, log-off and a DPI change\n"
    "                     to the window behind the error box titled so (its owner, or its\n"
    "                     thread's window)\n"
    "  hold-file PATH     keep a file open with no sharing until the timeout\n"
    "  settext NAME TEXT  set a control's window text with WM_SETTEXT\n"
    "  dpichanged DPI [L T R B [DPI2 L2 T2 R2 B2]]  send WM_DPICHANGED as a move to a\n"
    "                     monitor of that DPI would, with that suggested rectangle, after\n"
    "                     WM_GETDPISCALEDSIZE; the second change is sent from inside the\n"
    "                     first, as the window lands on the first rectangle's corner;\n"
    "                     --v1: without WM_GETDPISCALEDSIZE (give the rectangles)\n"
    "  dpiflip BOUNDARY LEFT_DPI RIGHT_DPI DRIFT DPI L T  as dpichanged DPI, with the size\n"
    "                     asked for at corner (L, T); then, as two monitors split at x =\n"
    "                     BOUNDARY would, each move or resize inside a change that leaves\n"
    "                     the window mostly on the other monitor sends that one's change,\n"
    "                     at the window's corner moved DRIFT pixels right; prints them all\n"
    "  dpiscaledsize DPI  ask with WM_GETDPISCALEDSIZE for the window's size at that DPI\n"
    "  fonts              print each control's font height, read inside the launcher\n"
    "  icons              the window's icons and its class's, drawn in its own process:\n"
    "                     each null or {width, height, onBlack, onWhite} (RRGGBB rows)\n"
    "  process PID        whether the process with that id still runs\n"
    "  end-process PID    end that process if it still runs\n"
    "  image-word RVA     the 32-bit word at that offset of the image that made the window,\n"
    "                     read in its process: {base, value}\n"
    "  hold-desktop       use the desktop until ended, so that Wine keeps it as Windows does\n"
    "options: --timeout S (default 20), --title T (default GROMEL_CAPTION's),\n"
    "         --program EXE (wait-window),\n"
    "         --double (click, click-at), --repeat N (keys: N key-downs, one key-up;\n"
    "         send-click: N clicks), --cancelled (endsession),\n"
    "         --v1 (dpichanged)\n"
    "environment: GROMEL_CAPTION, the launcher's caption; GROMEL_CONTROLS, its controls'\n"
    "         names and ids, as NAME=ID;NAME=ID...\n"
    "exit: 0 done, 2 timed out or not found, 1 any other failure\n";

// The harness reads stdout from a file; a console gets UTF-16 so it shows the same text.
void Write(DWORD which, const std::string& utf8) {
    const HANDLE out = GetStdHandle(which);
    // A process may have no standard handle at all (null) or fail to get it; the text is then
    // dropped without an error.
    if (!out || out == INVALID_HANDLE_VALUE) return;
    DWORD mode = 0;
    DWORD written = 0;
    // GetConsoleMode succeeds only on a console handle, which makes it the test for a console as
    // against a file or pipe.
    if (GetConsoleMode(out, &mode)) {
        const std::wstring text = Wide(utf8);
        WriteConsoleW(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    } else {
        // Files and pipes get the UTF-8 bytes unchanged, with no byte order mark and no newline
        // translation.
        WriteFile(out, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
}

// Returns the error instead of throwing it, so that the throw stands at the call site and the
// compiler sees that control ends there. The exit code is 1, so a harness that waits on code 2
// does not take a mistyped command for a window yet to come.
DriverError UsageError(const std::string& message) {
    return DriverError(kExitFailure, message + "\n" + kUsage);
}

double ParseSeconds(const std::wstring& text) {
    wchar_t* end = nullptr;
    // wcstod sets errno on overflow but does not clear it on success, so an older error would
    // otherwise spoil a good number.
    errno = 0;
    const double seconds = std::wcstod(text.c_str(), &end);
    // The whole text must be the number: "1.5" passes, while "5s" stops at the s and is refused.
    // "1e999" is caught by errno. "nan" and "inf" parse without an error, and a NaN would slip
    // past both range comparisons, so isfinite is needed.
    if (text.empty() || errno != 0 || *end != L'\0' || !std::isfinite(seconds) || seconds <= 0 ||
        seconds > kLongestTimeoutSeconds)
        throw UsageError("--timeout needs seconds, more than 0 and at most " +
                         std::to_string(kLongestTimeoutSeconds) + ", not " + Utf8(text));
    return seconds;
}

// The caption the tests expect, as the harness gives it; empty where it gives none.
std::wstring ExpectedCaption() {
    wchar_t caption[256];
    const DWORD length = GetEnvironmentVariableW(L"GROMEL_CAPTION", caption, ARRAYSIZE(caption));
    // On success the length excludes the terminator, so at most 255 characters fit. A longer value
    // returns the size needed, which is above 256, and the buffer must not be read then; it counts
    // as no caption, as does an unset variable, whose length is 0.
    return length < ARRAYSIZE(caption) ? std::wstring{caption, length} : std::wstring{};
}

// Matches the exact name, case included. The reference stays valid for the whole run because the
// table is a constant with static lifetime.
const Command& FindCommand(const std::wstring& name) {
    for (const Command& command : kCommands)
        if (name == command.name) return command;
    throw UsageError("unknown command " + Utf8(name));
}

// Checks the whole command line before the command runs, so a usage error leaves the launcher's
// window untouched. Failures leave as exceptions, which wmain turns into exit codes.
int Run(int argc, wchar_t** argv) {
    if (argc < 2) throw UsageError("no command given");
    // Recognised only as the first argument, and before FindCommand, which would refuse it as an
    // unknown command.
    if (std::wstring{argv[1]} == L"--help") {
        Write(STD_OUTPUT_HANDLE, kUsage);
        return 0;
    }
    // Found before the options are read, since each option is checked against this command's mask.
    const Command& command = FindCommand(argv[1]);
    Options options;
    double timeoutSeconds = kDefaultTimeoutSeconds;
    for (int i = 2; i < argc; ++i) {
        const std::wstring arg = argv[i];
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. One hyphen is not enough: "click-at -5 10" keeps -5 as a coordinate. An argument
        // that itself starts with two hyphens is taken for an option.
        if (arg.rfind(L"--", 0) != 0) {
            options.args.push_back(arg);
            continue;
        }
        const auto allowed = [&](unsigned bit) {
            if (!(command.options & bit))
                throw UsageError(Utf8(arg) + " does not apply to " + Utf8(command.name));
        };
        // Steps i past the value so that the loop does not read it again as an argument. The value
        // is taken as it stands, even if it starts with two hyphens.
        const auto value = [&]() -> std::wstring {
            if (i + 1 >= argc) throw UsageError(Utf8(arg) + " needs a value");
            return argv[++i];
        };
        if (arg == L"--timeout") {
            // Asked before value(), here and below, so an option that does not apply is reported
            // as such even when its value is missing too.
            allowed(kTimeout);
            timeoutSeconds = ParseSeconds(value());
        } else if (arg == L"--title") {
            allowed(kTitle);
            options.title = value();
        } else if (arg == L"--program") {
            allowed(kProgram);
            options.program = value();
        } else if (arg == L"--double") {
            allowed(kDouble);
            options.doubleClick = true;
        } else if (arg == L"--v1") {
            allowed(kV1);
            options.v1 = true;
        } else if (arg == L"--cancelled") {
            allowed(kCancelled);
            options.cancelled = true;
        } else if (arg == L"--repeat") {
            allowed(kRepeat);
            options.repeat = static_cast<int>(ParseInteger(value(), 1, 1000, "--repeat"));
        } else {
            throw UsageError("unknown option " + Utf8(arg));
        }
    }
    // Counted after the loop because options and arguments may be mixed in any order. Only the
    // range is checked here: "dpichanged" with 3 arguments passes, as 3 lies between 1 and 10.
    if (options.args.size() < command.minArgs || options.args.size() > command.maxArgs)
        throw UsageError("wrong number of arguments for " + Utf8(command.name));
    // An explicit --title wins over the environment; --title with an empty value falls back to it.
    // Commands without kTitle, such as "process", skip this and run with no caption set.
    if ((command.options & kTitle) && options.title.empty()) {
        options.title = ExpectedCaption();
        // A window of the program's own ends the wait whatever its caption.
        if (options.title.empty() && options.program.empty())
            throw UsageError("no caption: the harness gives GROMEL_CAPTION, or --title one");
    }

    const Deadline deadline{timeoutSeconds};
    // The command returns its whole output before Write is called, so one that throws adds nothing
    // to stdout here.
    Write(STD_OUTPUT_HANDLE, command.run(options, deadline) + "\n");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    try {
        // DriverError derives from std::exception, so its handler has to come first; in the other
        // order a timeout would exit with 1 instead of 2.
        return Run(argc, argv);
    } catch (const DriverError& e) {
        // Errors go to stderr, which keeps stdout for the commands' results.
        Write(STD_ERROR_HANDLE, std::string{"gromel-driver: "} + e.what() + "\n");
        return e.ExitCode();
    } catch (const std::exception& e) {
        // Other exceptions, such as std::bad_alloc, carry no exit code of their own and count as a
        // plain failure.
        Write(STD_ERROR_HANDLE, std::string{"gromel-driver: "} + e.what() + "\n");
        return kExitFailure;
    }
}
