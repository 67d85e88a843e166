// Resource and control identifiers shared by the resource script and the code.
#pragma once

// The application icon has the lowest id, so the shell shows it for the exe.
#define IDI_APP      1
#define IDI_COMMAND1 2
#define IDI_COMMAND2 3
#define IDI_COMMAND3 4

#define IDR_BACKGROUND 10

#define IDC_COMMAND1 101
#define IDC_COMMAND2 102
#define IDC_COMMAND3 103
#define IDC_TEXT1    104
