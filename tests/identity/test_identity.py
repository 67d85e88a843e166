"""The exe's identity as the shell and Windows read it: icons, version block, manifest."""

import os
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

from pe_resources import (RT_GROUP_ICON, RT_ICON, RT_MANIFEST, RT_VERSION, PeResources, icon_group,
                          icon_image_header, version_info)

RESOURCES = Path(__file__).resolve().parents[2] / "resources"


def exe():
    return PeResources(Path(os.environ["GROMEL_EXE"]).read_bytes())


class IdentityTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = exe()

    def test_it_is_a_32_bit_program(self):
        self.assertEqual(self.pe.machine, 0x14C)  # i386

    def test_version_block(self):
        ids = self.pe.ids(RT_VERSION)
        self.assertEqual(ids, [1])
        self.assertEqual(self.pe.languages(RT_VERSION, 1), [0x409])
        fixed, strings, translations = version_info(self.pe.get(RT_VERSION, 1))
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

    def test_the_application_icon_is_the_lowest_group_and_has_a_32x32_16_colour_image(self):
        groups = self.pe.ids(RT_GROUP_ICON)
        self.assertEqual(groups[0], 1)
        for group in groups:
            with self.subTest(group=group):
                entries = icon_group(self.pe.get(RT_GROUP_ICON, group))
                small = [e for e in entries if (e["width"], e["height"], e["bits"]) == (32, 32, 4)]
                self.assertEqual(len(small), 1, entries)
                image = self.pe.get(RT_ICON, small[0]["id"])
                self.assertEqual(icon_image_header(image), (32, 32, 4))
        # The lowest group is the trefoil from app.ico, image for image.
        app = (RESOURCES / "app.ico").read_bytes()
        first = icon_group(self.pe.get(RT_GROUP_ICON, 1))
        for entry in first:
            self.assertIn(self.pe.get(RT_ICON, entry["id"]), app)

    def test_manifest(self):
        self.assertEqual(self.pe.ids(RT_MANIFEST), [1])
        root = ET.fromstring(self.pe.get(RT_MANIFEST, 1))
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


if __name__ == "__main__":
    unittest.main()
