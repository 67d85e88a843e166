"""No DLL is loaded from the exe's folder or the current folder: a COMCTL32.DLL that the launcher
loads, and a UXTHEME.DLL that Windows loads on its behalf, planted there, are never run under
Windows' own search order, and the tooltip and the error box still show. Every DLL of a start
comes from the system folder, and none of the crypto that would need a DLL search before the
program's own code could limit it."""

import re
import shutil
import unittest

from e2e import LauncherTest, required_path
from facts import BUTTONS, TOOLTIP_CONTROL

# Windows takes a DLL that is not a known DLL from the exe's folder first when one lies there;
# Wine prefers its own unless told.
WINDOWS_DLL_ORDER = "comctl32,shcore,uxtheme=n,b;mscoree,mshtml="
# Where Wine's 32-bit programs find Windows' DLLs, as Wine names the folders.
SYSTEM_FOLDERS = (r"c:\windows\system32", r"c:\windows\syswow64")
# advapi32's random numbers and their provider: on Windows, CRYPTSP.dll and CRYPTBASE.dll are not
# known DLLs, so loading them before wWinMain looks in the exe's folder first.
CRYPTO_DLLS = {"bcrypt.dll", "crypt32.dll", "rsaenh.dll", "cryptsp.dll", "cryptbase.dll"}
# 0024:0028:trace:loaddll:build_module Loaded L"C:\\windows\\system32\\user32.dll" at 7A7F0000: builtin
LOADED = re.compile(r'^([0-9a-f]+):[0-9a-f]+:trace:loaddll:\w+ Loaded L"((?:[^"\\]|\\.)*)"')


def loaded_dlls(trace, pid):
    """The full name of every DLL (.dll, .drv) that the process loaded, in order: every module
    but the program itself."""
    names = []
    for line in trace.read_text(errors="replace").splitlines():
        m = LOADED.match(line)
        if m and int(m.group(1), 16) == pid:
            names.append(m.group(2).replace("\\\\", "\\"))
    return [name for name in names if not name.lower().endswith(".exe")]


def plant(session, program, dlls=("COMCTL32.DLL",)):
    """A Downloads folder with the program and our planted DLL beside it under each name."""
    folder = session.drive_c / "Downloads"
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir()
    exe = shutil.copy(program, folder / program.name)
    for name in dlls:
        shutil.copy(required_path("GROMEL_PLANTED_DLL"), folder / name)
    return folder, exe


def show_tooltip_to_load_comctl32(test):
    """The launcher loads comctl32 for its tooltip, at the first mouse message: a tooltip shown
    (whatever its text) is comctl32 loaded and used."""
    test.driver("tooltip", TOOLTIP_CONTROL)


def planted_dlls_that_ran(folder):
    """The names, in lower case, of the planted DLLs that left their marker: a DLL names it after
    its module's file name, which keeps the case the loading call asked for."""
    suffix = "-loaded.txt"
    return sorted(p.name.lower()[:-len(suffix)] for p in folder.iterdir()
                  if p.name.lower().endswith(suffix))


class PlantedDllTest(LauncherTest):
    def test_dlls_beside_the_exe_are_not_loaded(self):
        # comctl32, which the launcher loads for the tooltip by its place in the system folder,
        # and uxtheme, which Windows loads by name for the launcher's windows: only the
        # process-wide limit keeps that one to the system folder.
        folder, exe = plant(self.session, self.exe, ("COMCTL32.DLL", "UXTHEME.DLL"))
        self.install_game("missing")

        # Started from its own folder, so the planted DLLs are in the current folder as well.
        self.start_launcher(exe=exe, cwd=folder, WINEDLLOVERRIDES=WINDOWS_DLL_ORDER)
        show_tooltip_to_load_comctl32(self)
        self.driver("click", BUTTONS[0])
        self.error_box()
        self.answer_box()
        self.assertEqual(planted_dlls_that_ran(folder), [])

    def test_the_loading_call_alone_keeps_comctl32_to_the_system_folder(self):
        # Without the process-wide limit, as on Windows 7 without KB2533623; once through the
        # launcher's call, once through its fallback for that Windows.
        folder, exe = plant(self.session, required_path("GROMEL_SYSTEM_FOLDER_LOAD"))
        for how in ("call", "path"):
            with self.subTest(how=how):
                for marker in folder.glob("*-loaded.txt"):
                    marker.unlink()
                code, out = self.session.run([exe, how, "comctl32.dll"], timeout=60, cwd=folder,
                                             log_name=f"system-folder-load-{how}",
                                             WINEDLLOVERRIDES=WINDOWS_DLL_ORDER)
                self.assertEqual(code, 0, out)
                self.assertIn(out.strip().lower(),
                              {rf"{system}\comctl32.dll" for system in SYSTEM_FOLDERS})
                self.assertEqual(planted_dlls_that_ran(folder), [])

    def test_a_start_loads_every_dll_from_the_system_folder_and_no_crypto(self):
        # Opened under the resting pointer, its first mouse message brings comctl32, which its
        # tooltip shows loaded and used.
        self.start_under_the_resting_pointer(WINEDEBUG="+pid,+loaddll")
        self.driver("close")
        self.assertEqual(self.wait_launcher_exit(), 0)

        dlls = loaded_dlls(self.launcher.log_err, int(self.window["pid"]))
        names = {dll.rsplit("\\", 1)[-1].lower() for dll in dlls}
        self.assertIn("comctl32.dll", names)
        self.assertFalse(names & CRYPTO_DLLS, dlls)
        outside = [dll for dll in dlls if dll.lower().rsplit("\\", 1)[0] not in SYSTEM_FOLDERS]
        self.assertEqual(outside, [])


if __name__ == "__main__":
    unittest.main()
