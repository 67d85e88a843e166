#!/usr/bin/python3
"""The layers check on a few sources made up for it: what it must fail on, and what it must let
pass, so that a check that has stopped looking cannot pass the real tree unnoticed.

    ctest --preset native -R layers
"""

import os
import runpy
import unittest

failures = runpy.run_path(os.environ["GROMEL_INCLUDE_GRAPH"])["failures"]

# The runtime as the check sees it: the state's header, a header that exposes it, one that exposes
# that one, and the headers that the layers above are given.
RUNTIME = {
    "runtime/FormState.h": '#include "runtime/Form.h"\n#include "runtime/Win32Handles.h"\n',
    "runtime/FormLayout.h": '#include "runtime/FormState.h"\n',
    "runtime/ToolTips.h": '#include "runtime/FormLayout.h"\n',
    "runtime/Form.h": '#include "runtime/core/FormDescription.h"\n',
    "runtime/core/FormDescription.h": "",
    "runtime/Win32Handles.h": "",
    "runtime/Form.cpp": '#include "runtime/FormState.h"\n#include "runtime/ToolTips.h"\n',
}


class IncludeGraphTest(unittest.TestCase):
    def test_the_layers_above_may_not_include_the_runtimes_own_headers(self):
        cases = [
            ("launcher/Form1.cpp", "runtime/FormState.h"),
            ("effects/modExplode.h", "runtime/FormState.h"),
            ("launcher/Form1.cpp", "runtime/FormLayout.h"),  # it includes the state's header
            ("effects/modExplode.cpp", "runtime/ToolTips.h"),  # and this one, that one
        ]
        for source, header in cases:
            with self.subTest(source=source, header=header):
                files = dict(RUNTIME)
                files[source] = f'#include "{header}"\n'
                self.assertEqual(failures(files),
                                 [f"{source} includes {header}, the runtime's own"])

    def test_what_the_layers_above_are_given_and_what_the_tests_reach_pass(self):
        files = dict(RUNTIME)
        files.update({
            # The handlers' view of the form, and a header that the state's includes too.
            "launcher/Form1.cpp": '#include "runtime/Form.h"\n#include "runtime/Win32Handles.h"\n',
            "effects/modExplode.h": '#include "runtime/core/FormDescription.h"\n',
            # Only the layers are held to it: a test may look inside the runtime.
            "tests/e2e/tools/Probe.cpp": '#include "runtime/FormState.h"\n',
        })
        self.assertEqual(failures(files), [])

    def test_a_layer_that_includes_one_above_it_fails(self):
        files = dict(RUNTIME)
        files["launcher/Form1.h"] = ""
        files["effects/modExplode.cpp"] = '#include "launcher/Form1.h"\n'
        self.assertEqual(failures(files),
                         ["effects includes launcher, a layer above it or outside it"])


    def test_a_platform_free_source_includes_only_what_is_platform_free(self):
        files = dict(RUNTIME)
        files.update({
            "launcher/core/LaunchTable.h": '#include <array>\n#include "resources/resource.h"\n',
            "effects/core/Checked16.h": '#include "runtime/core/FormDescription.h"\n',
        })
        self.assertEqual(failures(files), [])
        for source, include in (("runtime/core/Picture.cpp", "<windows.h>"),
                                ("effects/core/ExplodeFrames.h", '"runtime/Win32Handles.h"'),
                                ("launcher/core/StartFailure.cpp", '"launcher/Form1.h"')):
            header = include[1:-1]
            with self.subTest(source=source, header=header):
                broken = dict(files)
                broken["launcher/Form1.h"] = ""
                broken[source] = f"#include {include}\n"
                self.assertEqual(failures(broken),
                                 [f"{source} includes {header}: it is platform-free, in core/"])


if __name__ == "__main__":
    unittest.main()
