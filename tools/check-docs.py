#!/usr/bin/python3
"""Checks that the documents name only files and folders that the repository has, and say of the
design what the tests' facts (tests/facts.py) say of it.

    tools/check-docs.py [DOCUMENT...]    the README, bench/README.md, docs/*.md and the player's
                                         readme (release/README.txt.in) unless given

A name is a `quoted` word or a link's target that is a path (it has a slash) or a source file's
name (Main.cpp). A path is looked for from the repository's root and from the document's own
folder; a bare file or folder name (core/) anywhere in the repository, except in a table's row that
starts with folders or a file, where it is looked for in those folders (the file's). What builds
make (build/...), paths on Windows or elsewhere on the machine, and addresses are not the
repository's.

What a document says of the design, wherever it says it:
- a table headed "Button": a row for each difficulty button, in tab order, with its caption and
  its command line; the program its header names is the game's;
- a list of "CAPTION   skill N" lines: each difficulty button's caption and skill, in tab order;
- a number of buttons or controls in words ("three picture buttons"): how many the window has;
- a control's name (`Command1`, `Text1`, `Command1_Click`, `IDC_COMMAND1`): one of the controls';
- a phrase in capitals outside `code` ("READY FOR ACTION"): the window's caption, a control's text
  or the tooltip; right after a control's name, that control's; after "default button", the
  default button's caption;
- a path on a Windows drive: the game's program, its folder, or the word that the command lines
  start with; in quotes or backticks with more after it, a command line, which after a control's
  name in the same paragraph is that control's.
"""

import re
import subprocess
import sys
from pathlib import Path, PurePosixPath

REPO = Path(__file__).resolve().parents[1]
QUOTED = re.compile(r"`([^`\s]+)`")
LINKED = re.compile(r"\]\(([^)\s]+)\)")
SOURCE_SUFFIXES = {".cpp", ".h", ".py", ".sh", ".cmake", ".rc", ".in", ".md", ".ico", ".jpg",
                   ".png", ".gif", ".manifest", ".json"}
# Files the documents name that are not the repository's: what a build writes, the system's.
NOT_OURS = {"compile_commands.json", "samples.json", "windows.h"}

CODE_SPAN = re.compile(r"`[^`\n]*`")
NUMBERS = {"two": 2, "three": 3, "four": 4, "five": 5, "six": 6, "seven": 7, "eight": 8,
           "nine": 9, "ten": 10, "eleven": 11, "twelve": 12}
COUNTED = re.compile(rf"\b({'|'.join(NUMBERS)}|\d+)"
                     r"((?:\s+[a-z-]+){0,2}?)\s+(buttons|controls)\b", re.I)
# Two or more words in capitals, or one that ends in "!": how the window's texts are written.
CAPITALS = re.compile(r"(?<![\w'])(?:[A-Z][A-Z'!?:]*(?: +(?:[A-Z][A-Z'!?:]*|[!?]))+"
                      r"|[A-Z][A-Z']+!)(?![\w'])")
DRIVE_PATH = re.compile(r"(?<![\w\\])[A-Za-z]:\\[^\s`\"|,;()]*")
QUOTED_LINE = re.compile(r"[`\"]([A-Za-z]:\\[^`\"\n]* [^`\"\n]*)[`\"]")
SKILL_LINE = re.compile(r"^ {2,}(\S.*?) {2,}skill (\d+)\s*$", re.M)


def tracked():
    listed = subprocess.run(["git", "ls-files"], cwd=REPO, check=True, capture_output=True,
                            text=True).stdout.split("\n")
    files = {PurePosixPath(p) for p in listed if p}
    folders = {parent for f in files for parent in f.parents}
    return files, folders


def named_paths(text):
    """The words of a document that name a path of the repository or a source file."""
    for word in QUOTED.findall(text) + LINKED.findall(text):
        word = word.rstrip(".,:;")
        if "://" in word or word.startswith(("/", "build/", "$", "~")) or "\\" in word:
            continue
        if re.search(r"[*<>{}]|VERSION", word):
            continue
        if "/" in word or (PurePosixPath(word).suffix in SOURCE_SUFFIXES and word not in NOT_OURS):
            yield word


def row_folders(line, files, folders):
    """The folders that a table's row starts with: the folders its first cell names, or the
    folder of the file it names; none for any other line."""
    if not line.startswith("|"):
        return set()
    first = line.strip("|").split("|", 1)[0]
    named = [PurePosixPath(word.rstrip("/")) for word in named_paths(first) if "/" in word]
    return {p if p in folders else p.parent for p in named if p in files or p in folders}


def missing(text, here, files, folders):
    """(line, name) for each name in text, a document in the folder here, that the repository's
    files and folders do not have."""
    names = {f.name for f in files}
    folder_names = {f.name for f in folders}
    known = files | folders
    for number, line in enumerate(text.splitlines(), 1):
        within = row_folders(line, files, folders)
        for word in named_paths(line):
            path = PurePosixPath(word.rstrip("/"))
            bare = "/" not in word.rstrip("/")
            if within:
                if {folder / path for folder in within} & known or path in within:
                    continue
                if bare:
                    yield number, f"{word} is not in {', '.join(f'{f}/' for f in sorted(within))}"
                    continue
            if bare:
                # A bare name: a file's (Main.cpp) or a folder's (core/), wherever it stands.
                if path.name not in (folder_names if word.endswith("/") else names):
                    yield number, f"{word} is named but not in the repository"
            elif not ({path, here / path} & known):
                yield number, f"{word} is named but not in the repository"


def line_of(text, offset):
    return text.count("\n", 0, offset) + 1


def paragraphs(text):
    """(offset, paragraph) for each run of lines between blank lines."""
    for match in re.finditer(r"(?:[^\n]+\n?)+", text):
        yield match.start(), match.group()


def control_names(text, facts):
    """(offset, control's name as the document spells it, the control or None) for each control
    named in text: `Command1`, `Command1_Click`, `IDC_COMMAND1`."""
    kinds = sorted({re.sub(r"\d+$", "", c.name) for c in facts.CONTROLS})
    spelled = "|".join(f"{k}|{k.upper()}" for k in kinds)
    by_name = {c.name.lower(): c for c in facts.CONTROLS}
    for match in re.finditer(rf"\b(?:ID[CI]_)?((?:{spelled})\d+)(?:_Click)?\b", text):
        yield match.start(), match.group(), by_name.get(match.group(1).lower())


def button_tables(text):
    """(span, header, rows) of each table whose header's first cell is "Button": rows are
    (offset, cells)."""
    for match in re.finditer(r"^(\|\s*Button\s*\|.*)\n\|[-| :]+\|\n((?:\|.*\n?)*)", text, re.M):
        rows, offset = [], match.start(2)
        for row in match.group(2).splitlines(keepends=True):
            rows.append((offset, [cell.strip() for cell in row.strip().strip("|").split("|")]))
            offset += len(row)
        yield match.span(), match.group(1), rows


def table_findings(tables, facts):
    """(offset, what) for a button table (of button_tables) that is not the difficulty buttons, in
    tab order, with their captions and lines, or whose program is not the game's."""
    where, buttons = facts.HERE, [facts.CONTROL[name] for name in facts.BUTTONS]
    for (start, end), header, rows in tables:
        for path in DRIVE_PATH.findall(header):
            if path != facts.GAME:
                yield start, f"the table's program is {path}, not {facts.GAME} (GAME in {where})"
        for (at, cells), button in zip(rows, buttons):
            line = facts.COMMAND_LINES[button.name]
            if cells[0] != button.text or f"`{line}`" not in cells[1:]:
                yield at, (f"the row of {button.name} is {' | '.join(cells)}, where {where} has "
                           f"{button.text} | `{line}`")
        for at, cells in rows[len(buttons):]:
            yield at, f'the table has a row for "{cells[0]}", and {where} has no more buttons'
        for button in buttons[len(rows):]:
            yield end, f'the table lacks {button.name}\'s row, "{button.text}" (as {where} has it)'


def skill_list_findings(text, facts):
    """(offset, what) for a list of difficulties that is not each button's caption and skill."""
    listed = [(m.start(), f"{m.group(1)} skill {m.group(2)}") for m in SKILL_LINE.finditer(text)]
    want = [f"{facts.CONTROL[name].text} skill {facts.CONTROL[name].skill}"
            for name in facts.BUTTONS]
    if listed and [item for _, item in listed] != want:
        # On the first line that differs: one too many, or the last where one is missing.
        at = next((offset for (offset, item), wanted in zip(listed, want) if item != wanted),
                  listed[min(len(want), len(listed) - 1)][0])
        yield at, (f"the difficulties are listed as {'; '.join(i for _, i in listed)}, where "
                   f"{facts.HERE} has {'; '.join(want)}")


def count_findings(prose, facts):
    """(offset, what) for a number of buttons or controls that the window does not have."""
    for match in COUNTED.finditer(prose):
        said, noun = match.group(1).lower(), match.group(3).lower()
        has = len(facts.BUTTONS) if noun == "buttons" else len(facts.CONTROLS)
        if (NUMBERS[said] if said in NUMBERS else int(said)) != has:
            yield match.start(), (f'"{" ".join(match.group().split())}", where the window has '
                                  f"{has} {noun} (as {facts.HERE} has it)")


def text_findings(text, prose, facts, markdown):
    """(offset, what) for a control's name, a text of the window or the default button that the
    facts do not have."""
    where = facts.HERE
    for offset, spelled, control in control_names(text, facts):
        if control is None:
            yield offset, f"{spelled} names no control of the CONTROLS in {where}"
    texts = {facts.CAPTION, facts.TOOLTIP, *(c.text.strip() for c in facts.CONTROLS)}
    for match in CAPITALS.finditer(prose if markdown else ""):
        if match.group().rstrip(":") not in texts:
            yield match.start(), (f'"{match.group()}" is written as a text of the window, and is '
                                  f"none of those in {where}: the caption, the controls' texts, "
                                  f"the tooltip")
    names = "|".join(re.escape(c.name) for c in facts.CONTROLS)
    for match in re.finditer(rf'`({names})`,?\s+"([^"]+)"', text):
        control = facts.CONTROL[match.group(1)]
        if match.group(2) != control.text:
            yield match.start(), (f'"{match.group(2)}" follows {control.name}, whose text is '
                                  f'"{control.text}" (as {where} has it)')
    default = facts.CONTROL[facts.DEFAULT_BUTTON]
    for match in re.finditer(rf'default button,?\s+"?({CAPITALS.pattern})', prose):
        if match.group(1) != default.text:
            yield match.start(), (f'"{match.group(1)}" is called the default button, which is '
                                  f'{default.name}, "{default.text}" (DEFAULT_BUTTON in {where})')


def inside(offset, spans):
    return any(start <= offset < end for start, end in spans)


def game_findings(text, facts, tables):
    """(offset, what) for a command line or a path on a Windows drive, outside the button tables,
    that is not the game's."""
    where = facts.HERE
    in_lines = set()
    for start, paragraph in paragraphs(text):
        for match in QUOTED_LINE.finditer(paragraph):
            at = start + match.start()
            in_lines.update(range(at, start + match.end()))
            named = [c for _, _, c in control_names(paragraph[:match.start()], facts)
                     if c and c.name in facts.COMMAND_LINES]
            want = ([facts.COMMAND_LINES[named[-1].name]] if named
                    else list(facts.COMMAND_LINES.values()))
            if match.group(1) not in want and not inside(at, tables):
                whose = f"{named[-1].name}'s" if named else "a button's"
                yield at, (f"{match.group(1)} is not {whose} command line: {where} has "
                           f"{' or '.join(want)}")
    game_folder = facts.GAME.rsplit("\\", 1)[0]
    for match in DRIVE_PATH.finditer(text):
        path = match.group().rstrip(".")
        if match.start() in in_lines or inside(match.start(), tables):
            continue
        if path not in (facts.GAME, facts.GAME_COMMAND, game_folder):
            yield match.start(), (f"{path} is not where the game is: {facts.GAME} (GAME in "
                                  f"{where}), its folder or the command lines' first word")


def misstated(text, facts, markdown=True):
    """(line, what) for each statement of the design in text that the facts contradict. Phrases
    in capitals are the window's texts in Markdown only: the player's readme has its title too."""
    tables = list(button_tables(text))
    spans = [span for span, _, _ in tables]
    # Prose: neither code nor the tables and lists, which have checks of their own.
    prose = CODE_SPAN.sub(lambda m: " " * len(m.group()), text)
    for start, end in spans + [m.span() for m in SKILL_LINE.finditer(text)]:
        prose = prose[:start] + re.sub(r"[^\n]", " ", prose[start:end]) + prose[end:]
    found = [*table_findings(tables, facts), *skill_list_findings(text, facts),
             *count_findings(prose, facts), *text_findings(text, prose, facts, markdown),
             *game_findings(text, facts, spans)]
    for offset, what in sorted(found):
        yield line_of(text, offset), what


def load_facts():
    sys.path.insert(0, str(REPO / "tests"))
    import facts
    return facts


def main(documents):
    facts = load_facts()
    files, folders = tracked()
    documents = [Path(d).resolve() for d in documents] or [
        REPO / "README.md", REPO / "bench" / "README.md", *sorted((REPO / "docs").glob("*.md")),
        REPO / "release" / "README.txt.in"]
    failed = False
    for document in documents:
        name = document.relative_to(REPO)
        text = document.read_text(encoding="utf-8")
        found = [*missing(text, PurePosixPath(name).parent, files, folders),
                 *misstated(text, facts, markdown=document.suffix == ".md")]
        for line, what in sorted(found):
            print(f"{name}:{line}: {what}")
        failed = failed or bool(found)
    if failed:
        return 1
    print(f"check-docs: every path that {len(documents)} documents name exists, and what they say "
          f"of the design is what {facts.HERE} says")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
