"""No DLL is loaded from the exe's folder or the current folder: a COMCTL32.DLL planted there is
never run, under Windows' own search order, and the tooltip it would serve still shows."""

import shutil
import unittest

from e2e import LauncherTest, required_path

WINDOWS_DLL_ORDER = "comctl32=n,b;mscoree,mshtml="


class PlantedDllTest(LauncherTest):
    def test_a_comctl32_beside_the_exe_is_not_loaded(self):
        folder = self.session.drive_c / "Downloads"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        exe = shutil.copy(self.exe, folder / "gromel.exe")
        shutil.copy(required_path("GROMEL_PLANTED_DLL"), folder / "COMCTL32.DLL")
        marker = folder / "planted-dll-loaded.txt"

        # Started from its own folder, so the planted DLL is in the current folder as well.
        self.start_launcher(exe=exe, cwd=folder, WINEDLLOVERRIDES=WINDOWS_DLL_ORDER)
        self.assertEqual(self.driver("tooltip", "Text1")["text"], "ROCKIN!")
        self.assertFalse(marker.exists(), "the planted DLL ran")
        self.driver("close")
        self.assertEqual(self.wait_launcher_exit(), 0)
        self.assertFalse(marker.exists(), "the planted DLL ran")


if __name__ == "__main__":
    unittest.main()
