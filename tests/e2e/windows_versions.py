"""The Windows versions that the launcher runs on, as the tests give it each of them: what that
Windows lacks of what the launcher looks up, and how it tells a window of a move to a monitor of
another DPI. Wine has the newest of everything; tools/as-windows.exe takes the rest away inside
the launcher's process before it runs.

Each function's first version is Microsoft's documentation's ("Requirements: minimum supported
client"): GetDpiForSystem, GetDpiForWindow, AdjustWindowRectExForDpi, EnableNonClientDpiScaling
and GetSystemMetricsForDpi from Windows 10 1607; GetDpiForMonitor, in shcore.dll, from Windows
8.1; SetDefaultDllDirectories and the LOAD_LIBRARY_SEARCH_* flags from Windows 8, or 7 with
KB2533623, without which LoadLibraryExW fails on the flags with ERROR_INVALID_PARAMETER; fast
fail (int 29h, PF_FASTFAIL_AVAILABLE) from Windows 8. The DPI protocols ("High DPI Desktop
Application Development on Windows"): Windows 7 has one DPI for every monitor; the manifest's
per-monitor awareness is of the first kind (v1) on Windows 8.1 and on 10 up to 1607, which send
WM_DPICHANGED alone, suggesting the old rectangle scaled by the change, with the frame kept at
the system's metrics unless the window asks otherwise (EnableNonClientDpiScaling, from 1607);
from 1703 on it is v2, which asks WM_GETDPISCALEDSIZE first and frames the window at its DPI.
"""

import os
from dataclasses import dataclass
from pathlib import PureWindowsPath

DPI_PER_WINDOW = ("GetDpiForSystem", "GetDpiForWindow", "AdjustWindowRectExForDpi",
                  "EnableNonClientDpiScaling", "GetSystemMetricsForDpi")
DLL_DIRECTORIES = ("SetDefaultDllDirectories", "AddDllDirectory", "RemoveDllDirectory")


@dataclass(frozen=True)
class WindowsVersion:
    name: str
    missing: tuple = ()        # functions that its GetProcAddress does not find
    absent_dlls: tuple = ()    # DLLs that it does not have
    search_flags: bool = True  # LoadLibraryExW knows LOAD_LIBRARY_SEARCH_*
    fast_fail: bool = True
    dpi_protocol: str = "v2"   # "system": one DPI for every monitor; "v1"; "v2"

    @property
    def limits_dll_search(self):
        """Whether a program can keep every later DLL load of its process to the system folder."""
        return "SetDefaultDllDirectories" not in self.missing

    def runner(self, program, *arguments, monitor_dpi=None, failure_log=None, threads=None):
        """The command line that starts program as this Windows would run it; threads
        "cannot-start" or "end-at-once" makes each thread it starts do so."""
        options = [arg for name in self.missing for arg in ("--missing", name)]
        options += [arg for dll in self.absent_dlls for arg in ("--absent", dll)]
        if not self.search_flags:
            options.append("--no-search-flags")
        if not self.fast_fail:
            options.append("--no-fast-fail")
        if monitor_dpi:
            options += ["--monitor-dpi", str(monitor_dpi)]
        if failure_log:
            options += ["--failure-log", windows_path(failure_log)]
        if threads:
            options += ["--threads", threads]
        return [os.environ["GROMEL_AS_WINDOWS"], *options, "--", windows_path(program),
                *map(str, arguments)]


def windows_path(path):
    """A Linux path as Wine's Z: drive, which maps the whole file system, names it."""
    return str(PureWindowsPath("Z:\\", *os.path.abspath(path).split("/")[1:]))


WINDOWS_VERSIONS = (
    WindowsVersion("Windows 7 SP1", missing=DLL_DIRECTORIES + DPI_PER_WINDOW,
                   absent_dlls=("shcore.dll",), search_flags=False, fast_fail=False,
                   dpi_protocol="system"),
    WindowsVersion("Windows 7 SP1 with KB2533623", missing=DPI_PER_WINDOW,
                   absent_dlls=("shcore.dll",), fast_fail=False, dpi_protocol="system"),
    WindowsVersion("Windows 8.1", missing=DPI_PER_WINDOW, dpi_protocol="v1"),
    WindowsVersion("Windows 10 1607", dpi_protocol="v1"),
    WindowsVersion("Windows 10 1703 and later, Windows 11"),
)
