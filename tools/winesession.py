"""A private Wine prefix on its own X display: how the launcher is run and tested on Linux."""

import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path, PureWindowsPath

DESKTOP_SIZE = (1024, 768)
# Calls that the end-to-end tests read from Wine's relay trace.
RELAY_INCLUDE = ";".join([
    "user32.GetWindowRect", "user32.GetDC", "user32.ReleaseDC",
    "gdi32.CreateSolidBrush", "gdi32.SelectObject", "gdi32.DeleteObject", "gdi32.Rectangle",
    "user32.GetSysColor", "user32.ShowWindow", "user32.DestroyWindow", "user32.MessageBoxW",
    "user32.PostQuitMessage", "kernel32.CreateProcessW", "kernelbase.CreateProcessW",
    "kernel32.SetDefaultDllDirectories", "kernelbase.SetDefaultDllDirectories",
    "kernel32.SetDllDirectoryW", "kernelbase.SetDllDirectoryW",
    "kernel32.CreateThread", "kernelbase.CreateThread",
    "kernel32.WaitForSingleObject", "kernelbase.WaitForSingleObject",
    "user32.LoadImageW", "user32.DestroyIcon", "user32.SendMessageW",
    "user32.EnableNonClientDpiScaling",
    "kernel32.FindResourceW", "kernelbase.FindResourceW", "msvcrt.calloc", "msvcrt.free",
])
READY_MARK = "gromel-prefix-ready-11"
# Files of a prepared prefix that Wine only reads once the prefix is made: its DLLs, programs,
# code pages and fonts, 1.3 GB of the 1.3 GB. A copy links them; everything else is copied.
SHARED_SUFFIXES = {".dll", ".exe", ".drv", ".sys", ".nls", ".ttf", ".ttc", ".fon", ".vxd",
                   ".ocx", ".cpl", ".acm", ".tlb", ".ds", ".ax", ".com", ".mui"}
# What a prepared prefix lists of its shared files, to tell that no copy has written them.
SHARED_LIST = "gromel-shared-files.json"
WINE_INF = Path("/usr/share/wine/wine.inf")
# Windows draws "MS Shell Dlg", the face of the default interface font, in Microsoft Sans Serif;
# Wine in Tahoma, which is narrower. Wine is told Windows' choice, and without Microsoft's font
# it takes the metric-compatible Liberation Sans, so texts are as wide as Windows makes them.
WINDOWS_FONTS = {
    r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes":
        {"MS Shell Dlg": "Microsoft Sans Serif"},
    r"HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements": {"Microsoft Sans Serif": "Liberation Sans"},
}


def _wine_env(prefix, display):
    env = dict(os.environ)
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
    })
    if display:
        env["DISPLAY"] = display
    else:
        env.pop("DISPLAY", None)
    return env


def _registry_file(entries):
    lines = ["REGEDIT4", ""]
    for key, values in entries.items():
        lines.append(f"[{key}]")
        for name, value in values.items():
            if isinstance(value, int):
                lines.append(f'"{name}"=dword:{value:08x}')
            else:
                escaped = value.replace("\\", "\\\\").replace('"', '\\"')
                lines.append(f'"{name}"="{escaped}"')
        lines.append("")
    return "\r\n".join(lines)


def _prefix_is_current(prefix):
    """Made by this version of the preparation for the Wine installed now: Wine brings a prefix
    up to date at its first start after an update, which would rewrite files copies share."""
    stamp = prefix / ".update-timestamp"
    return ((prefix / READY_MARK).exists() and stamp.exists() and
            stamp.read_text().split()[0] == str(int(WINE_INF.stat().st_mtime)))


def _shared_files(prefix):
    """The files of the prefix that a copy shares: (path relative to it, size, change time)."""
    return [(str(p.relative_to(prefix)), p.stat().st_size, p.stat().st_mtime_ns)
            for p in sorted(prefix.rglob("*"))
            if p.is_file() and not p.is_symlink() and p.suffix.lower() in SHARED_SUFFIXES]


def _link_or_copy(source, target):
    if Path(source).suffix.lower() in SHARED_SUFFIXES:
        os.link(source, target)
    else:
        shutil.copy2(source, target)


def copy_prefix(prepared, copy):
    """A prefix of its own, made from a prepared one: the files Wine only reads are hard links to
    the prepared prefix's, everything else (the registry above all) is copied, and symbolic links
    (the drive letters) stay links."""
    shutil.copytree(prepared, copy, symlinks=True, copy_function=_link_or_copy)


class WineSession:
    """Owns an Xvfb display (unless told to use an existing one) and the prefix's wineserver.
    Given a prepared prefix, the session runs in a copy of its own, which it removes at its end."""

    def __init__(self, prefix, display=None, logs=None, desktop_size=DESKTOP_SIZE, copy_of=None,
                 screen=True, desktop_keeper=None):
        self.prefix = Path(prefix).resolve()
        self.prepared = Path(copy_of).resolve() if copy_of else None
        self.logs = Path(logs or tempfile.mkdtemp(prefix="gromel-logs-"))
        self.logs.mkdir(parents=True, exist_ok=True)
        self.display = display
        self.screen = screen  # False: no display at all, for console programs
        self.desktop_size = desktop_size
        self.dpi = 96  # as a new prefix has it; set_dpi changes it
        # A program that holds the desktop from start to stop, as Windows' desktop always stands:
        # Wine closes one that no program has used for a few seconds, and a new one puts the
        # pointer back in its middle.
        self.desktop_keeper = desktop_keeper
        self._keeper = None
        self._xvfb = None
        self._children = []

    @classmethod
    def copy_of(cls, prepared, name, **options):
        """A session in a new copy of the prepared prefix, beside it, named after name."""
        prepared = Path(prepared).resolve()
        copies = prepared.parent / f"{prepared.name}-copies"
        copies.mkdir(exist_ok=True)
        return cls(tempfile.mkdtemp(prefix=f"{name}-", dir=copies), copy_of=prepared, **options)

    # ---- setting up ----
    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        if self.prepared:
            if not _prefix_is_current(self.prepared):
                raise RuntimeError(f"{self.prepared} is not prepared: winesession.py prepare it")
            self.prefix.rmdir()  # made empty, to hold the name
            copy_prefix(self.prepared, self.prefix)
        if not self.display and self.screen:
            self._start_xvfb()
        self.ensure_prefix()
        if self.desktop_size != DESKTOP_SIZE:
            self.set_desktop_size(self.desktop_size)
        self._keep_desktop()
        return self

    def _keep_desktop(self):
        if self.desktop_keeper and not (self._keeper and self._keeper.poll() is None):
            self._keeper = self.spawn(self.desktop_keeper, "desktop-keeper")

    def _start_xvfb(self):
        # Xvfb picks a free display itself and names it only once it is its own: a display
        # chosen here by its lock file could be taken by another run in the meantime.
        ready, announce = os.pipe()
        try:
            with open(self.logs / "xvfb.log", "wb") as log:
                width, height = self.desktop_size
                self._xvfb = subprocess.Popen(
                    ["Xvfb", "-displayfd", str(announce), "-screen", "0",
                     f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"],
                    stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                    pass_fds=(announce,))
            os.close(announce)
            announce = None
            number = b""
            deadline = time.monotonic() + 10
            while not number.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([ready], [], [], left)[0]:
                    break
                chunk = os.read(ready, 16)
                if not chunk:  # the server ended without naming a display
                    break
                number += chunk
        finally:
            os.close(ready)
            if announce is not None:
                os.close(announce)
        if not number.endswith(b"\n"):
            self._stop_xvfb()
            raise RuntimeError(f"Xvfb named no display: see {self.logs / 'xvfb.log'}")
        self.display = f":{int(number)}"

    def env(self, **extra):
        env = _wine_env(self.prefix, self.display)
        env.update({k: str(v) for k, v in extra.items()})
        return env

    def ensure_prefix(self):
        """Makes the prefix, unless it is current: Wine set up for the launcher's tests."""
        if _prefix_is_current(self.prefix):
            return
        if self.prefix.exists():
            shutil.rmtree(self.prefix)
        self.prefix.mkdir(parents=True)
        self._wait(["wineboot", "-i"], timeout=300, log="wineboot.log")
        self._install_wine_fonts()
        self.set_registry({
            # Every program of the prefix on one Windows-like desktop, drawn by Wine itself.
            r"HKEY_CURRENT_USER\Software\Wine\Explorer": {"Desktop": "Default"},
            r"HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops": {
                "Default": f"{DESKTOP_SIZE[0]}x{DESKTOP_SIZE[1]}"},
            r"HKEY_CURRENT_USER\Software\Wine\Debug": {"RelayInclude": RELAY_INCLUDE},
            **WINDOWS_FONTS,
        })
        self.kill_wineserver()
        (self.prefix / SHARED_LIST).write_text(json.dumps(_shared_files(self.prefix)))
        (self.prefix / READY_MARK).write_text("ready\n")

    def _install_wine_fonts(self):
        # Debian's 32-bit Wine does not look in its own font folder: without these, Tahoma is
        # replaced and the caption buttons lose their Marlett glyphs.
        fonts = self.drive_c / "windows" / "Fonts"
        fonts.mkdir(parents=True, exist_ok=True)
        for font in Path("/usr/share/wine/fonts").glob("*.ttf"):
            shutil.copyfile(font, fonts / font.name)

    def set_registry(self, entries):
        """Takes effect for programs started after the next wineserver restart."""
        reg = self.logs / "settings.reg"
        reg.write_text(_registry_file(entries), encoding="ascii")
        self._wait(["wine", "regedit", "/S", str(reg)], timeout=120, log="regedit.log")
        if self._keeper:
            # The wineserver saves the registry when its last program has gone.
            self.terminate(self._keeper)
            self._children.remove(self._keeper)
        self._wait(["wineserver", "-w"], timeout=60, log="wineserver.log")

    def set_desktop_size(self, size):
        """The size of Wine's desktop for programs started from now on; the display's own size
        is fixed when the session starts."""
        self.set_registry({r"HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops":
                           {"Default": f"{size[0]}x{size[1]}"}})
        self.kill_wineserver()
        self._keep_desktop()

    def set_dpi(self, dpi):
        self.set_registry({
            r"HKEY_CURRENT_USER\Control Panel\Desktop": {"LogPixels": dpi},
            r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts":
                {"LogPixels": dpi},
        })
        self.kill_wineserver()
        self._keep_desktop()
        self.dpi = dpi

    @property
    def drive_c(self):
        return self.prefix / "drive_c"

    # ---- running programs ----
    def _wait(self, args, timeout, log, **extra):
        with open(self.logs / log, "ab") as out:
            subprocess.run(args, env=self.env(**extra), stdin=subprocess.DEVNULL, stdout=out,
                           stderr=subprocess.STDOUT, timeout=timeout, check=True)

    def spawn(self, args, log_name, cwd=None, **extra):
        """Starts a Windows program; its output goes to files, never to a pipe Wine keeps open."""
        with open(self.logs / f"{log_name}.out", "wb") as out, \
                open(self.logs / f"{log_name}.err", "wb") as err:
            process = subprocess.Popen(["wine", *map(str, args)], env=self.env(**extra), cwd=cwd,
                                       stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                       start_new_session=True)
        process.log_out = self.logs / f"{log_name}.out"
        process.log_err = self.logs / f"{log_name}.err"
        self._children.append(process)
        return process

    def run(self, args, timeout=60, log_name="run", **extra):
        """Runs a console program to its end; returns (exit code, stdout text)."""
        process = self.spawn(args, log_name, **extra)
        try:
            code = process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.terminate(process)
            raise
        return code, process.log_out.read_text(encoding="utf-8", errors="replace")

    def terminate(self, process):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait(timeout=10)

    def screenshot(self, path, attempts=3):
        """The whole display, as a PNG at path. On a machine running suites side by side,
        ImageMagick's import now and then writes a file whose pixels do not decode: such a shot
        is taken again, and what import said is kept in import.log."""
        from PIL import Image

        for _ in range(attempts):
            with open(self.logs / "import.log", "ab") as log:
                subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                               stdin=subprocess.DEVNULL, stdout=log, stderr=log, timeout=30,
                               check=True)
            try:
                with Image.open(path) as shot:
                    shot.load()
                return Path(path)
            except OSError as error:
                with open(self.logs / "import.log", "a") as log:
                    log.write(f"{path} does not decode ({error}): taken again\n")
        raise RuntimeError(f"no screenshot of {self.display} decodes: see {self.logs / 'import.log'}")

    # ---- ending ----
    def kill_wineserver(self):
        subprocess.run(["wineserver", "-k"], env=self.env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run(["wineserver", "-w"], env=self.env(), stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def _stop_xvfb(self):
        if self._xvfb and self._xvfb.poll() is None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
        self._xvfb = None

    def stop(self):
        for process in self._children:
            self.terminate(process)
        self._children.clear()
        self.kill_wineserver()
        self._stop_xvfb()
        if self.prepared:
            shutil.rmtree(self.prefix, ignore_errors=True)
            self.check_prepared_untouched()

    def check_prepared_untouched(self):
        """The copies share the prepared prefix's files: none of them may have been written."""
        listed = [tuple(f) for f in json.loads((self.prepared / SHARED_LIST).read_text())]
        changed = sorted(set(listed) ^ set(_shared_files(self.prepared)))
        if changed:
            raise RuntimeError(f"files shared with {self.prepared} were written: {changed[:5]}")


def install_program(session, source, windows_path):
    """Copies a program to a path on the prefix's drive C:, such as C:\\Games\\Game.exe."""
    path = PureWindowsPath(windows_path)
    if path.drive.upper() != "C:":
        raise ValueError(f"{windows_path} is not on drive C:, the only drive of the prefix")
    target = session.drive_c.joinpath(*path.parts[1:])
    target.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(source, target)
    return target


def main(argv):
    """`prepare PREFIX`: makes the prefix that the tests' sessions copy, unless it is current;
    nothing ever runs in it after that. `run PREFIX -- COMMAND...`: runs a console program to
    its end in a copy of the prepared prefix, with no display; exits with its exit code."""
    if len(argv) == 2 and argv[0] == "prepare":
        prepared = Path(argv[1])
        if _prefix_is_current(prepared):
            print(f"Wine prefix current: {prepared}")
        else:
            with WineSession(prepared):
                pass
            print(f"Wine prefix ready: {prepared}")
        return 0
    if len(argv) > 3 and argv[0] == "run" and argv[2] == "--":
        with tempfile.TemporaryDirectory(prefix="gromel-logs-") as logs, \
                WineSession.copy_of(argv[1], Path(argv[3]).stem, logs=logs, screen=False) as session:
            return subprocess.run(argv[3:], env=session.env(), stdin=subprocess.DEVNULL,
                                  check=False).returncode
    sys.exit(main.__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
