"""The stack protector's guard, in a program built like the launcher: set anew at each start,
never zero, and a smashed buffer ends the program at once as a stack-cookie failure."""

import shutil
import unittest

from e2e import LauncherTest, required_path

STATUS_STACK_BUFFER_OVERRUN = 0xC0000409


class StackGuardTest(LauncherTest):
    def setUp(self):
        super().setUp()
        folder = self.session.drive_c / "StackSmash"
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir()
        self.program = shutil.copy(required_path("GROMEL_STACK_SMASH"), folder)
        self.marker = folder / "stack-smash-ran-on.txt"

    def stack_smash(self, *args):
        code, out = self.session.run([self.program, *args], timeout=60,
                                     log_name=f"stack-smash-{args[0]}")
        self.assertEqual(code, 0, out)
        return int(out.strip(), 16)

    def test_each_start_is_given_a_new_guard_that_is_never_zero(self):
        guards = [self.stack_smash("guard") for _ in range(2)]
        self.assertNotIn(0, guards)
        self.assertNotEqual(guards[0], guards[1])

    def test_a_smashed_buffer_ends_the_program_as_a_stack_cookie_failure(self):
        self.assertEqual(self.stack_smash("status", "smash"), STATUS_STACK_BUFFER_OVERRUN)
        # Neither the line after the smash nor the program's exit handlers ran.
        self.assertFalse(self.marker.exists())


if __name__ == "__main__":
    unittest.main()
