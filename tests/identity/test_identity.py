"""The exe as Windows and the shell read it: headers, imports, icons, version block, manifest."""

import io
import os
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from PIL import Image

from peimage import (IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, IMAGE_DLLCHARACTERISTICS_NX_COMPAT,
                     IMAGE_FILE_MACHINE_I386, IMAGE_SUBSYSTEM_WINDOWS_GUI, RT_GROUP_ICON, RT_ICON,
                     RT_MANIFEST, RT_VERSION, PeImage, icon_group, icon_image_header, ico_image,
                     single_icon_file, version_info)

RESOURCES = Path(os.environ["GROMEL_RESOURCES"])

# DLLs that Windows maps from its own folder whatever lies beside the exe (its KnownDLLs), the
# C runtime among them; advapi32 comes with the stack protector's random guard. Any other imported
# DLL would be looked for in the exe's folder first, where anyone who can write there could plant
# one.
KNOWN_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "msvcrt.dll", "advapi32.dll"}


def decoded(ico):
    return Image.open(io.BytesIO(ico)).convert("RGBA")


class IdentityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = PeImage.read(os.environ["GROMEL_EXE"])

    def test_a_32_bit_windows_program_with_aslr_and_dep_and_no_timestamp(self):
        self.assertEqual(self.pe.machine, IMAGE_FILE_MACHINE_I386)
        self.assertEqual(self.pe.subsystem, IMAGE_SUBSYSTEM_WINDOWS_GUI, "no console window")
        self.assertTrue(self.pe.dll_characteristics & IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "ASLR")
        self.assertTrue(self.pe.dll_characteristics & IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "DEP")
        self.assertTrue(self.pe.has_relocations, "without relocations ASLR cannot move the image")
        self.assertEqual(self.pe.timestamp, 0, "the same sources give the same bytes")

    def test_it_imports_only_dlls_that_cannot_be_planted_beside_it(self):
        imported = {name.lower() for name in self.pe.imported_dlls()}
        self.assertIn("kernel32.dll", imported)
        self.assertLessEqual(imported, KNOWN_DLLS)

    def test_version_block(self):
        self.assertEqual(self.pe.resource_ids(RT_VERSION), [1])
        self.assertEqual(self.pe.resource_languages(RT_VERSION, 1), [0x409])
        fixed, strings, translations = version_info(self.pe.resource(RT_VERSION, 1))
        self.assertEqual(fixed["signature"], 0xFEEF04BD)
        self.assertEqual((fixed["file_ms"], fixed["file_ls"]), (0x00010000, 0x00000001))  # 1.0.0.1
        self.assertEqual((fixed["product_ms"], fixed["product_ls"]), (0x00010000, 0x00000001))
        self.assertEqual(fixed["type"], 1, "an application")
        self.assertEqual(fixed["os"], 4, "32-bit Windows")
        self.assertEqual(fixed["flags"], 0)
        self.assertEqual(translations, [(0x409, 1200)])
        self.assertEqual(list(strings), ["040904B0"])
        want = {
            "Comments": "DUKE 3D LEVEL LAUNCHER",
            "FileDescription": "COOL DUKE UTILITY",
            "FileVersion": "1.00.0001",
            "ProductVersion": "1.00.0001",
            "ProductName": "GROMEL DUKE 3D LEVEL LAUNCHER",
            "InternalName": "gromel",
            "OriginalFilename": "gromel.exe",
        }
        table = strings["040904B0"]
        for key, value in want.items():
            self.assertEqual(table.get(key), value, key)

    def test_the_shell_shows_the_trefoil_and_every_icon_has_a_32x32_16_colour_image(self):
        groups = self.pe.resource_ids(RT_GROUP_ICON)
        self.assertEqual(groups[0], 1, "the shell takes the lowest group for the exe")
        for group in groups:
            with self.subTest(group=group):
                entries = icon_group(self.pe.resource(RT_GROUP_ICON, group))
                small = [e for e in entries if (e["width"], e["height"], e["bits"]) == (32, 32, 4)]
                self.assertEqual(len(small), 1, entries)
                image = self.pe.resource(RT_ICON, small[0]["id"])
                self.assertEqual(icon_image_header(image), (32, 32, 4))
        # What the shell draws for the exe is the trefoil of app.ico, pixel for pixel.
        entry = next(e for e in icon_group(self.pe.resource(RT_GROUP_ICON, 1))
                     if (e["width"], e["bits"]) == (32, 4))
        shown = decoded(single_icon_file(self.pe.resource(RT_ICON, entry["id"]), 32, 32, 16, 4))
        drawn = decoded(ico_image((RESOURCES / "app.ico").read_bytes(), 32, bits=4))
        self.assertEqual(shown.tobytes(), drawn.tobytes())

    def test_manifest(self):
        self.assertEqual(self.pe.resource_ids(RT_MANIFEST), [1])
        root = ET.fromstring(self.pe.resource(RT_MANIFEST, 1))

        def all_named(tag):
            return [e for e in root.iter() if e.tag.rsplit("}", 1)[-1] == tag]

        level = all_named("requestedExecutionLevel")
        self.assertEqual([e.get("level") for e in level], ["asInvoker"])
        awareness = all_named("dpiAwareness")[0].text.replace(" ", "").split(",")
        self.assertEqual(awareness[0], "PerMonitorV2")
        self.assertEqual(all_named("dpiAware")[0].text.strip(), "true/pm")
        supported = {e.get("Id").lower() for e in all_named("supportedOS")}
        self.assertEqual(supported, {
            "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
            "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
            "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
            "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
        })
        # The side-by-side identity names the same version as the version block.
        fixed, _, _ = version_info(self.pe.resource(RT_VERSION, 1))
        numbers = (fixed["file_ms"] >> 16, fixed["file_ms"] & 0xFFFF, fixed["file_ls"] >> 16,
                   fixed["file_ls"] & 0xFFFF)
        identity = all_named("assemblyIdentity")[0]
        self.assertEqual(identity.get("version"), ".".join(map(str, numbers)))


if __name__ == "__main__":
    unittest.main()
