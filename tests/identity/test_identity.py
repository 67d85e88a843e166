"""The exe as Windows and the shell read it: headers, imports, icons, version block, manifest."""

import io
import os
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

import pefile
from PIL import Image

from peresources import (RT_GROUP_ICON, RT_ICON, file_version, icon_file, icon_group,
                         icon_image_header, ico_image, only_language, resources, version_strings)

RT_VERSION, RT_MANIFEST = pefile.RESOURCE_TYPE["RT_VERSION"], pefile.RESOURCE_TYPE["RT_MANIFEST"]
RESOURCES = Path(os.environ["GROMEL_RESOURCES"])

# Windows loads only its KnownDLLs (and what they link to) from its own folder whatever lies beside
# the exe; any other DLL that an import or a forwarded import needs is looked for in the exe's
# folder first, where anyone who can write there could plant one ("Dynamic-link library search
# order", Microsoft Learn). advapi32 is one, but its crypto calls forward to cryptsp, which is not.
IMPORTED_DLLS = ["gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"]


def decoded(ico):
    return Image.open(io.BytesIO(ico)).convert("RGBA")


class IdentityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(os.environ["GROMEL_EXE"])
        cls.resources = resources(cls.pe)

    def resource(self, kind, resource_id):
        return only_language(self.resources, kind, resource_id)

    def test_a_32_bit_windows_program_with_aslr_and_dep_and_no_timestamp(self):
        header, optional = self.pe.FILE_HEADER, self.pe.OPTIONAL_HEADER
        self.assertEqual(header.Machine, pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"])
        self.assertEqual(optional.Magic, pefile.OPTIONAL_HEADER_MAGIC_PE, "a 32-bit image")
        self.assertEqual(optional.Subsystem, pefile.SUBSYSTEM_TYPE["IMAGE_SUBSYSTEM_WINDOWS_GUI"],
                         "no console window")
        self.assertTrue(optional.IMAGE_DLLCHARACTERISTICS_DYNAMIC_BASE, "ASLR")
        self.assertTrue(optional.IMAGE_DLLCHARACTERISTICS_NX_COMPAT, "DEP")
        self.assertTrue(getattr(self.pe, "DIRECTORY_ENTRY_BASERELOC", []),
                        "without relocations ASLR cannot move the image")
        self.assertEqual(header.TimeDateStamp, 0, "the same sources give the same bytes")
        # Without the flag a Remote Desktop server runs the program as a legacy one, with a
        # per-user Windows folder and registry mapping; MSVC's linker sets it for every program
        # ("/TSAWARE", Microsoft Learn).
        self.assertTrue(optional.IMAGE_DLLCHARACTERISTICS_TERMINAL_SERVER_AWARE, "TS aware")

    def test_it_imports_only_dlls_that_cannot_be_planted_beside_it(self):
        imported = sorted(e.dll.decode("ascii").lower() for e in self.pe.DIRECTORY_ENTRY_IMPORT)
        self.assertEqual(imported, IMPORTED_DLLS)

    def test_version_block(self):
        self.assertEqual(sorted(self.resources[RT_VERSION]), [1])
        self.assertEqual(sorted(self.resources[RT_VERSION][1]), [0x409])
        (fixed,) = self.pe.VS_FIXEDFILEINFO
        self.assertEqual(fixed.Signature, 0xFEEF04BD)
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), (0x00010000, 0x00000001))
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), (0x00010000, 0x00000001))
        self.assertEqual(fixed.FileType, 1, "an application")
        self.assertEqual(fixed.FileOS, 4, "32-bit Windows")
        self.assertEqual(fixed.FileFlags, 0)
        (translation,) = [var for info in self.pe.FileInfo[0] if info.Key == b"VarFileInfo"
                          for var in info.Var]
        # pefile spells out the last pair only; the value's length says it is the only one.
        self.assertEqual(translation.entry, {b"Translation": "0x0409 0x04b0"})  # U.S., Unicode
        self.assertEqual(translation.ValueLength, 4)
        strings = version_strings(self.pe)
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
        groups = sorted(self.resources[RT_GROUP_ICON])
        self.assertEqual(groups[0], 1, "the shell takes the lowest group for the exe")
        for group in groups:
            with self.subTest(group=group):
                entries = icon_group(self.resource(RT_GROUP_ICON, group))
                small = [e for e in entries if (e["width"], e["height"], e["bits"]) == (32, 32, 4)]
                self.assertEqual(len(small), 1, entries)
                image = self.resource(RT_ICON, small[0]["id"])
                self.assertEqual(icon_image_header(image), (32, 32, 4))
        # What the shell draws for the exe is the trefoil of app.ico, pixel for pixel.
        shown = decoded(ico_image(icon_file(self.resources, 1), 32, bits=4))
        drawn = decoded(ico_image((RESOURCES / "app.ico").read_bytes(), 32, bits=4))
        self.assertEqual(shown.tobytes(), drawn.tobytes())

    def test_manifest(self):
        self.assertEqual(sorted(self.resources[RT_MANIFEST]), [1])
        root = ET.fromstring(self.resource(RT_MANIFEST, 1))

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
        identity = all_named("assemblyIdentity")[0]
        self.assertEqual(identity.get("version"), file_version(self.pe))


if __name__ == "__main__":
    unittest.main()
