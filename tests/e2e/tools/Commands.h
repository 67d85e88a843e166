/*
 * Gives the subcommands one signature, so a CommandFn can point to any of them. Options carries
 * the parsed words and switches, and one Deadline bounds the waits a command makes. Several
 * commands index args without checking its size, so the word count must be right before the call.
 */
#pragma once
// The driver's subcommands. Each returns the text for stdout or throws a DriverError.

#include <string>
#include <vector>

#include "Deadline.h"

struct Options {
    std::wstring title;    // the window's caption: GROMEL_CAPTION unless --title gives another
    std::wstring program;  // wait-window: the exe whose own window ends the wait too
    bool doubleClick = false;
    // keys passes it on for each chord; SendClickCommand starts this many threads and fails unless
    // all are answered, so 2 of 3 is an error.
    int repeat = 1;
    // Sends WM_ENDSESSION with FALSE, after the window has agreed to the query.
    bool cancelled = false;
    bool v1 = false;  // a DPI change without the size query, as per-monitor v1 makes it
    std::vector<std::wstring> args;
};

using CommandFn = std::string (*)(const Options&, const Deadline&);

std::string WaitWindowCommand(const Options& options, const Deadline& deadline);
std::string DescribeCommand(const Options& options, const Deadline& deadline);
std::string ClickCommand(const Options& options, const Deadline& deadline);
std::string ClickAtCommand(const Options& options, const Deadline& deadline);
std::string KeysCommand(const Options& options, const Deadline& deadline);
// Click points are worked out before any input goes out, so a control that an earlier step moves
// is still clicked at its old place.
std::string BurstCommand(const Options& options, const Deadline& deadline);
// GetUpdateRect also gives zero for a destroyed window, hence the IsWindow check after the loop.
std::string WaitIdleCommand(const Options& options, const Deadline& deadline);
std::string WaitGoneCommand(const Options& options, const Deadline& deadline);
std::string ReactivateCommand(const Options& options, const Deadline& deadline);
std::string ToolTipCommand(const Options& options, const Deadline& deadline);
std::string StillToolTipCommand(const Options& options, const Deadline& deadline);
std::string PointAtCommand(const Options& options, const Deadline& deadline);
// Posts and returns without waiting for the window to handle the message.
std::string CloseCommand(const Options& options, const Deadline& deadline);
std::string SysCloseCommand(const Options& options, const Deadline& deadline);
std::string PostCommand(const Options& options, const Deadline& deadline);
std::string SendClickCommand(const Options& options, const Deadline& deadline);
// endSession stays null when the window refuses the query or is gone before it answers
// WM_ENDSESSION.
std::string EndSessionCommand(const Options& options, const Deadline& deadline);
// With a second word it sets the colour first, then reads it back: ff8000 becomes RGB(255, 128, 0)
// and prints as FF8000, not as JSON.
std::string SysColorCommand(const Options& options, const Deadline& deadline);
std::string AccessibleNameCommand(const Options& options, const Deadline& deadline);
// Without v1 the size query goes out even when a rectangle is given, which then replaces the
// suggestion.
std::string DpiChangedCommand(const Options& options, const Deadline& deadline);
std::string DpiFlipCommand(const Options& options, const Deadline& deadline);
std::string BoxCommand(const Options& options, const Deadline& deadline);
std::string PokeWindowCommand(const Options& options, const Deadline& deadline);
std::string HoldFileCommand(const Options& options, const Deadline& deadline);
std::string SetTextCommand(const Options& options, const Deadline& deadline);
// If the window answers zero, the size is the current one scaled: 600 wide at 96 DPI gives 900 at
// 144.
std::string DpiScaledSizeCommand(const Options& options, const Deadline& deadline);
std::string FontsCommand(const Options& options, const Deadline& deadline);
std::string ProcessCommand(const Options& options, const Deadline& deadline);
std::string EndProcessCommand(const Options& options, const Deadline& deadline);
std::string ImageWordCommand(const Options& options, const Deadline& deadline);
std::string IconsCommand(const Options& options, const Deadline& deadline);
// Does not return once it has the desktop window; the process has to be ended from outside.
std::string HoldDesktopCommand(const Options& options, const Deadline& deadline);

// Whole-string number parsing; anything else ends the command as a usage error.
long ParseInteger(const std::wstring& text, long low, long high, const char* what);
