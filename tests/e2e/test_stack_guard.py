"""The stack protector's guard: set anew at each start of the launcher and of a program built like
it, never zero and never the value it starts from, and a smashed buffer ends such a program at
once as a stack-cookie failure, where without the protector it runs into the smashed frame."""

import shutil
import unittest

import pefile

import linkermap
from e2e import LauncherTest, required_path

STATUS_STACK_BUFFER_OVERRUN = 0xC0000409
# The guard's value until the entry has set it (stackguard/StackGuard.cpp).
START_GUARD = 0xBB40E64E


class StackGuardTest(LauncherTest):
    def setUp(self):
        super().setUp()
        folder = self.session.drive_c / "StackSmash"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        self.programs = {name: shutil.copy(required_path(variable), folder) for name, variable in
                         (("guarded", "GROMEL_STACK_SMASH"),
                          ("unguarded", "GROMEL_STACK_SMASH_UNGUARDED"))}
        self.marker = folder / "stack-smash-ran-on.txt"

    def stack_smash(self, *args, build="guarded"):
        code, out = self.session.run([self.programs[build], *args], timeout=60,
                                     log_name=f"stack-smash-{build}-{args[0]}")
        self.assertEqual(code, 0, out)
        return int(out.strip(), 16)

    def assert_set_anew(self, guards):
        """The guards of two starts: each set at the entry, and not to the same value."""
        self.assertNotIn(0, guards)
        self.assertNotIn(START_GUARD, guards)
        self.assertNotEqual(guards[0], guards[1])

    def test_each_start_is_given_a_new_guard_that_is_never_zero(self):
        self.assert_set_anew([self.stack_smash("guard") for _ in range(2)])

    def test_the_launcher_is_given_a_new_guard_at_each_start(self):
        # Read where the linker put it, in the launcher's own memory once its window is up.
        guard = linkermap.symbols(required_path("GROMEL_EXE_MAP"))["__stack_chk_guard"]
        offset = guard - pefile.PE(self.exe, fast_load=True).OPTIONAL_HEADER.ImageBase
        guards = []
        for _ in range(2):
            self.start_launcher()
            guards.append(self.driver("image-word", str(offset))["value"])
        self.assert_set_anew(guards)

    def test_a_smashed_buffer_ends_the_program_as_a_stack_cookie_failure(self):
        self.assertEqual(self.stack_smash("status", "smash"), STATUS_STACK_BUFFER_OVERRUN)
        # Neither the line after the smash nor the program's exit handlers ran.
        self.assertFalse(self.marker.exists())
        # Built without the protector, the same overrun ends the program some other way: the
        # status above is the protector's doing, not the smash's.
        self.assertNotEqual(self.stack_smash("status", "smash", build="unguarded"),
                            STATUS_STACK_BUFFER_OVERRUN)


if __name__ == "__main__":
    unittest.main()
