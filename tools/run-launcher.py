"""Runs gromel.exe in a project-local Wine prefix, with a stand-in game at C:\\Duke3d\\Duke3d.exe.

With a display, the launcher opens on it, in a Wine desktop window, and the stand-in shows what it
was started with. Without one, it runs on a virtual screen and leaves a screenshot of the window.
"""

import json
import os
import subprocess
import sys
import time
from pathlib import Path

REPO = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(REPO / "tools"))

from winesession import WineSession, install_program  # noqa: E402

BUILD = REPO / "build" / "mingw-i686"
EXE = BUILD / "gromel.exe"
STANDIN = BUILD / "tests" / "e2e" / "tools" / "Duke3d.exe"
DRIVER = BUILD / "tests" / "e2e" / "tools" / "gromel-driver.exe"
OUT = REPO / "build" / "run"


def main():
    display = os.environ.get("DISPLAY") or None
    session = WineSession(REPO / "build" / "run-prefix", display=display, logs=OUT / "logs")
    session.start()
    try:
        install_program(session, STANDIN, r"C:\Duke3d\Duke3d.exe")
        launcher = session.spawn([EXE], "gromel", GROMEL_STANDIN_SHOW="1")
        code, _ = session.run([DRIVER, "wait-window", "--timeout", "60"], log_name="wait")
        if code != 0:
            sys.exit("gromel.exe did not open its window; see " + str(session.logs))
        if display:
            print("gromel is running on your display: pick a difficulty or close the window.")
            launcher.wait()
            # The stand-in stays until its window is closed.
            subprocess.run(["wineserver", "-w"], env=session.env(), check=False)
            return
        time.sleep(1.5)  # let the window paint after the opening effect
        shot = session.screenshot(OUT / "screen.png")
        _, described = session.run([DRIVER, "describe"], log_name="describe")
        r = json.loads(described)["windowRect"]
        from PIL import Image
        Image.open(shot).crop((r["left"], r["top"], r["right"], r["bottom"])).save(OUT / "gromel.png")
        (OUT / "window.json").write_text(described)
        shot = OUT / "gromel.png"
        print(f"No display: gromel ran on a virtual screen. Screenshot of its window: {shot}")
        session.run([DRIVER, "close"], log_name="close")
        launcher.wait(timeout=30)
    finally:
        session.stop()


if __name__ == "__main__":
    main()
