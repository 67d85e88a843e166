"""Runs gromel.exe in a project-local Wine prefix, with a stand-in game where it looks for the game.

With a display, the launcher opens on it, in a Wine desktop window, and the stand-in shows what it
was started with. Without one, it runs on a virtual screen and leaves a screenshot of the window.
"""

import argparse
import json
import os
import re
import subprocess
import sys
from pathlib import Path, PureWindowsPath

import programs
from winesession import WineSession, install_program

LAUNCH_TABLE = Path(__file__).resolve().parents[1] / "launcher" / "core" / "LaunchTable.h"


def game_program():
    """Where the launcher looks for the game: the launch table's program, with .exe where it has
    no extension, as the launcher names it to the system."""
    found = re.search(r'\bkGameCommand\[\] = L"((?:[^"\\]|\\.)*)";', LAUNCH_TABLE.read_text())
    if not found:
        sys.exit(f"the game's path, kGameCommand, is not in {LAUNCH_TABLE}")
    command = re.sub(r"\\(.)", r"\1", found.group(1))
    return command if PureWindowsPath(command).suffix else command + ".exe"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path, help="the cross build's folder")
    build = parser.parse_args().build.resolve()
    found = programs.load(build)
    exe, standin, driver = found["gromel"], found["standin_game"], found["driver"]
    out = build / "run"

    display = os.environ.get("DISPLAY") or None
    session = WineSession(build / "run-prefix", display=display, logs=out / "logs")
    session.start()
    try:
        install_program(session, standin, game_program())
        launcher = session.spawn([exe], "gromel", GROMEL_STANDIN_SHOW="1")
        code, waited = session.run([driver, "wait-window", "--program", exe.name, "--timeout", "60"],
                                   log_name="wait")
        if code != 0:
            sys.exit(f"gromel.exe did not open its window; see {session.logs}")
        title = ["--title", json.loads(waited)["caption"]]
        if display:
            print("gromel is running on your display: pick a difficulty or close the window.")
            launcher.wait()
            # The stand-in stays until its window is closed.
            subprocess.run(["wineserver", "-w"], env=session.env(), check=False)
            return
        # Painted once it has handled everything up to now, the opening effect's cover included.
        session.run([driver, "wait-idle", *title], log_name="idle")
        shot = session.screenshot(out / "screen.png")
        _, described = session.run([driver, "describe", *title], log_name="describe")
        r = json.loads(described)["windowRect"]
        from PIL import Image
        Image.open(shot).crop((r["left"], r["top"], r["right"], r["bottom"])).save(out / "gromel.png")
        (out / "window.json").write_text(described)
        shot = out / "gromel.png"
        print(f"No display: gromel ran on a virtual screen. Screenshot of its window: {shot}")
        session.run([driver, "close", *title], log_name="close")
        launcher.wait(timeout=30)
    finally:
        session.stop()


if __name__ == "__main__":
    main()
