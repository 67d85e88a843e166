"""The window as the user meets it: its size, icons, controls, texts, focus, tab order and placement."""

import io
import unittest

from PIL import Image

from e2e import LauncherTest, children_by_name, control_rects, layout, rect_of, required_path
from facts import (BUTTONS, CAPTION, CONTROLS, DEFAULT_BUTTON, TAB_ORDER, TOOLTIP,
                   TOOLTIP_CONTROL)
from peresources import ico_image
from winesession import DESKTOP_SIZE

APP_ICON = required_path("GROMEL_RESOURCES") / "app.ico"
BACKGROUNDS = {"onBlack": (0, 0, 0), "onWhite": (255, 255, 255)}


def app_icon_drawn(size, back):
    """app.ico's image of that size drawn on a plain background, as the driver prints an icon:
    RRGGBB for each pixel, top row first."""
    image = Image.open(io.BytesIO(ico_image(APP_ICON.read_bytes(), size))).convert("RGBA")
    drawn = Image.alpha_composite(Image.new("RGBA", image.size, back + (255,)), image)
    return "".join(f"{r:02X}{g:02X}{b:02X}" for r, g, b in drawn.convert("RGB").getdata())


def pixels(rows):
    return [rows[i:i + 6] for i in range(0, len(rows), 6)]


class WindowTest(LauncherTest):
    def test_window_and_controls_stand_as_designed(self):
        self.start_launcher()
        window = self.describe()
        self.assertEqual(window["caption"], CAPTION)
        # The design's pixels at 96 DPI.
        client, rects = layout(96)
        self.assertEqual(window["clientSize"], {"width": client[0], "height": client[1]})
        self.assertFalse(window["style"]["thickFrame"], "the window cannot be resized")
        self.assertFalse(window["style"]["maximizeBox"], "the window cannot be maximised")

        children = children_by_name(window)
        self.assertEqual(set(children), {c.name for c in CONTROLS})
        for control in CONTROLS:
            with self.subTest(control=control.name):
                child = children[control.name]
                self.assertEqual(child["class"].lower(), control.kind)
                self.assertEqual(child["text"], control.text)
                self.assertEqual(rect_of(child["rect"]), rects[control.name])
                self.assertTrue(child["visible"] and child["enabled"])
                self.assertEqual(child["readOnly"], True if control.kind == "edit" else None)

        # First placed in the middle of the work area (the whole virtual desktop here).
        r = window["windowRect"]
        self.assertLessEqual(abs((r["left"] + r["right"]) - DESKTOP_SIZE[0]), 1)
        self.assertLessEqual(abs((r["top"] + r["bottom"]) - DESKTOP_SIZE[1]), 1)

    def test_caption_and_taskbar_show_the_trefoil_as_the_exe_does(self):
        # The system shows the window's own icons (WM_SETICON) where it has them, else its
        # class's: the small one in the caption, the large one on the taskbar and in Alt+Tab.
        self.start_launcher()
        icons = self.driver("icons")
        # At the system's small and large icon sizes at 96 DPI.
        shown = {"caption": (icons["smallIcon"] or icons["classSmallIcon"], 16),
                 "taskbar": (icons["bigIcon"] or icons["classIcon"], 32)}
        for place, (icon, size) in shown.items():
            with self.subTest(place=place):
                self.assertIsNotNone(icon, "no icon")
                self.assertEqual((icon["width"], icon["height"]), (size, size))
        # Every icon the window has is app.ico's image of its size, pixel for pixel.
        for source, icon in icons.items():
            for background, back in BACKGROUNDS.items():
                if icon:
                    with self.subTest(icon=source, background=background):
                        got = pixels(icon[background])
                        want = pixels(app_icon_drawn(icon["width"], back))
                        self.assertEqual(len(got), len(want))
                        differ = sum(a != b for a, b in zip(got, want))
                        self.assertEqual(differ, 0, f"{differ} of {len(want)} pixels differ")

    def test_resting_the_pointer_on_the_text_field_shows_its_tooltip(self):
        self.start_launcher()
        self.assertEqual(self.driver("tooltip", TOOLTIP_CONTROL)["text"], TOOLTIP)

    def test_a_pointer_resting_where_the_text_field_opens_gets_its_tooltip(self):
        self.assertEqual(self.start_under_the_resting_pointer(), TOOLTIP)

    def test_a_screen_reader_names_each_button_by_its_caption(self):
        self.start_launcher()
        for control in CONTROLS:
            if control.kind == "button":
                with self.subTest(control=control.name):
                    heard = self.driver("accname", control.name)
                    # Wine's proxy reports only the generic client role, Windows a push button.
                    self.assertEqual(heard["name"], control.text)

    def test_a_move_to_a_monitor_of_another_dpi_lays_the_window_out_again(self):
        self.start_launcher()
        for dpi in (144, 120, 96):
            with self.subTest(dpi=dpi):
                before = self.describe()["windowRect"]
                self.driver("dpichanged", str(dpi))
                window = self.describe()
                client, rects = layout(dpi)
                self.assertEqual((window["clientSize"]["width"], window["clientSize"]["height"]),
                                 client)
                # It stands where the system suggested: the same top-left corner here.
                self.assertEqual((window["windowRect"]["left"], window["windowRect"]["top"]),
                                 (before["left"], before["top"]))
                self.assertEqual(control_rects(window), rects)
        self.assert_still_running()

    def test_focus_starts_on_the_first_control_and_tab_walks_the_tab_order(self):
        self.start_launcher()
        window = self.describe()
        self.assertEqual(window["focus"]["name"], TAB_ORDER[0])
        self.assertEqual(window["tabOrder"], list(TAB_ORDER))
        self.assertEqual(window["tabOrderReturnsTo"], TAB_ORDER[0])

        # Each Tab moves on one control; Enter presses the focused button, or else the default.
        for focus in TAB_ORDER[1:] + TAB_ORDER[:1]:
            with self.subTest(focus=focus):
                self.driver("keys", "TAB")
                window = self.describe()
                self.assertEqual(window["focus"]["name"], focus)
                self.assertEqual(window["defId"]["name"], focus if focus in BUTTONS else DEFAULT_BUTTON)
        self.assert_still_running()

    def test_the_focus_comes_back_where_it_was_when_the_window_is_activated_again(self):
        self.start_launcher()
        for keys, focus in ((["TAB", "TAB"], TAB_ORDER[2]), (["TAB"], TAB_ORDER[3]),
                            (["SHIFT+TAB"], TAB_ORDER[2])):
            with self.subTest(focus=focus):
                self.driver("keys", *keys)
                self.driver("reactivate")
                self.assertEqual(self.describe()["focus"]["name"], focus)
        self.assert_still_running()


if __name__ == "__main__":
    unittest.main()
