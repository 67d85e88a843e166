#!/usr/bin/python3
"""Writes the tests' expected facts (facts.py) as a C++ header for the C++ tests.

    facts_header.py OUT.h
"""

import sys
from pathlib import Path

import facts

GAME_PLACE = "%s"  # where a hint names the game's program, as the product's format has it


def wide(text):
    """A C++ wide string literal of text, with every character outside printable ASCII escaped."""
    out = []
    for ch in text:
        if ch in '\\"':
            out.append("\\" + ch)
        elif " " <= ch <= "~":
            out.append(ch)
        else:
            out.append(f"\\U{ord(ch):08X}")
    return 'L"' + "".join(out) + '"'


def narrow(text):
    assert text.isascii() and '"' not in text and "\\" not in text, text
    return f'"{text}"'


def header():
    lines = [
        "// The tests' expected facts for the C++ tests, made from tests/facts.py by",
        "// tests/facts_header.py: change them there.",
        "#pragma once",
        "",
        "#include <cstdint>",
        "",
        "namespace facts {",
        "",
        "// Where a check that fails on one of these says they are written.",
        f"inline constexpr char kWhere[] = {narrow(f'as {facts.HERE} has it')};",
        "",
        "struct Control {",
        "    const char* name;",
        "    std::uint16_t id;",
        "    const char* kind;  // its window class: \"button\" or \"edit\"",
        "    const wchar_t* text;",
        "    std::int32_t left, top, width, height;  // twips",
        "    int skill;                  // 0: not a difficulty button",
        "    const wchar_t* commandLine;  // null: starts nothing",
        "    const wchar_t* toolTip;      // null: none",
        "    bool isDefault;              // Enter presses it where the focus is on no other button",
        "};",
        "",
        f"inline constexpr wchar_t kCaption[] = {wide(facts.CAPTION)};",
        f"inline constexpr std::int32_t kClientWidthTwips = {facts.CLIENT_TWIPS[0]};",
        f"inline constexpr std::int32_t kClientHeightTwips = {facts.CLIENT_TWIPS[1]};",
        f"inline constexpr wchar_t kGameCommand[] = {wide(facts.GAME_COMMAND)};",
        f"inline constexpr wchar_t kGame[] = {wide(facts.GAME)};",
        f"inline constexpr wchar_t kLevel[] = {wide(facts.LEVEL)};",
        f"inline constexpr wchar_t kSkillSwitch[] = {wide(facts.SKILL_SWITCH)};",
        "",
        "// In tab order.",
        "inline constexpr Control kControls[] = {",
    ]
    for c in facts.CONTROLS:
        line = facts.COMMAND_LINES.get(c.name)
        tip = facts.TOOLTIP if c.name == facts.TOOLTIP_CONTROL else None
        lines.append(f"    {{{narrow(c.name)}, {c.id}, {narrow(c.kind)}, {wide(c.text)},\n"
                     f"     {', '.join(map(str, c.twips))}, {c.skill or 0}, "
                     f"{wide(line) if line else 'nullptr'}, {wide(tip) if tip else 'nullptr'}, "
                     f"{'true' if c.name == facts.DEFAULT_BUTTON else 'false'}}},")
    lines += [
        "};",
        "",
        "// The hints' words, with %s where the game's program is named.",
    ]
    for name in ("NOT_THERE", "NOT_A_PROGRAM", "NO_ACCESS", "NEEDS_ADMINISTRATOR"):
        text = getattr(facts, f"HINT_{name}").format(game=GAME_PLACE)
        camel = "".join(word.capitalize() for word in name.split("_"))
        lines.append(f"inline constexpr wchar_t kHint{camel}[] = {wide(text)};")
    lines += ["", "}  // namespace facts", ""]
    return "\n".join(lines)


def main(out):
    text = header()
    out = Path(out)
    # Written only when it changes, so that nothing is rebuilt for an unchanged header.
    if not out.exists() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
