"""The window as the user meets it: its size, icons, controls, texts, focus, tab order and placement."""

import io
import unittest

from PIL import Image

from e2e import (LauncherTest, children_by_name, control_rects, focus_after, layout, loaded_icons,
                 rect_of, required_path)
from facts import (APP_ICON, BUTTONS, CAPTION, CONTROLS, DEFAULT_BUTTON, SCALING_DPIS, TAB_ORDER,
                   TOOLTIP, TOOLTIP_CONTROL, window_icon_sizes)
from peresources import ico_image
from winesession import DESKTOP_SIZE

APP_ICON_FILE = required_path("GROMEL_RESOURCES") / APP_ICON
BACKGROUNDS = {"onBlack": (0, 0, 0), "onWhite": (255, 255, 255)}
WM_SETICON, ICON_SMALL, ICON_BIG = 0x0080, 0, 1


def app_icon_drawn(size, back):
    """app.ico's image of that size drawn on a plain background, as the driver prints an icon:
    RRGGBB for each pixel, top row first."""
    image = Image.open(io.BytesIO(ico_image(APP_ICON_FILE.read_bytes(), size))).convert("RGBA")
    drawn = Image.alpha_composite(Image.new("RGBA", image.size, back + (255,)), image)
    return "".join(f"{r:02X}{g:02X}{b:02X}" for r, g, b in drawn.convert("RGB").getdata())


def pixels(rows):
    return [rows[i:i + 6] for i in range(0, len(rows), 6)]


def assert_window_icons(test, dpi):
    """The window's own small and large icons are app.ico's frames of the sizes Windows gives them
    at dpi, and any icon of its class is one of app.ico's frames too: the caption shows the small
    one, Alt+Tab and the taskbar the large one, where the window has them."""
    icons = test.driver("icons")
    for kind, size in zip(("smallIcon", "bigIcon"), window_icon_sizes(dpi)):
        with test.subTest(icon=kind, dpi=dpi):
            icon = icons[kind]
            test.assertIsNotNone(icon, "the window has no such icon of its own")
            test.assertEqual((icon["width"], icon["height"]), (size, size))
    for source, icon in icons.items():
        for background, back in BACKGROUNDS.items():
            if icon:
                with test.subTest(icon=source, background=background, dpi=dpi):
                    got = pixels(icon[background])
                    want = pixels(app_icon_drawn(icon["width"], back))
                    test.assertEqual(len(got), len(want))
                    differ = sum(a != b for a, b in zip(got, want))
                    test.assertEqual(differ, 0, f"{differ} of {len(want)} pixels differ")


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
        focus = TAB_ORDER[0]
        for keys in (["TAB", "TAB"], ["TAB"], ["SHIFT+TAB"]):
            focus = focus_after(keys, focus)
            with self.subTest(focus=focus):
                self.driver("keys", *keys)
                self.driver("reactivate")
                self.assertEqual(self.describe()["focus"]["name"], focus)
        self.assert_still_running()


class WindowIconsTest(LauncherTest):
    """The window's own icons at every scaling, whether it opened there or was moved there: the
    trefoil of the exe's icon, each from app.ico's frame made for its size, never another frame
    stretched."""

    def test_caption_and_taskbar_show_the_trefoil_s_frames_for_the_dpi_it_opens_at(self):
        for dpi in SCALING_DPIS:
            with self.subTest(dpi=dpi):
                self.start_launcher_at(dpi)
                assert_window_icons(self, dpi)

    def test_moved_to_each_dpi_it_takes_the_frames_for_it_and_frees_the_old_once_replaced(self):
        self.start_launcher(relay=True)
        for dpi in SCALING_DPIS[1:] + SCALING_DPIS[:1]:
            self.driver("dpichanged", str(dpi))
            assert_window_icons(self, dpi)
        self.driver("close")
        self.assertEqual(self.wait_launcher_exit(), 0)
        # Each icon it loads is destroyed once, by its end; one it gave the window, only once the
        # window has another of that kind in its place (WM_SETICON), or has gone.
        hwnd = self.window["hwnd"]
        calls = self.relay()
        held, gone = {}, False
        for i, call in enumerate(calls):
            if call.name == "SendMessageW" and call.args[:2] == [hwnd, WM_SETICON]:
                held[call.args[2]] = call.args[3]
            elif call.name == "DestroyWindow" and call.args[0] == hwnd:
                gone = True
            elif call.name == "DestroyIcon":
                icon = call.args[0]
                self.assertIn(icon, loaded_icons(calls[:i]),
                              "an icon destroyed that is not loaded, or twice")
                self.assertTrue(gone or icon not in held.values(),
                                f"icon {icon:x} destroyed while the window has it")
        self.assertEqual(set(held), {ICON_SMALL, ICON_BIG}, "the window is given both icons")
        self.assertEqual({f"{icon:x}" for icon in loaded_icons(calls)}, set(),
                         "icons never destroyed")


if __name__ == "__main__":
    unittest.main()
