#!/usr/bin/python3
"""Checks that every file or folder of the repository that the documents name exists.

    tools/check-docs.py [DOCUMENT...]    the README, bench/README.md and docs/*.md unless given

A name is a `quoted` word or a link's target that is a path (it has a slash) or a source file's
name (Main.cpp). A path is looked for from the repository's root and from the document's own
folder; a bare file or folder name (core/) anywhere in the repository. What builds make (build/...), paths on
Windows or elsewhere on the machine, and addresses are not the repository's.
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


def missing(text, here, files, folders):
    """The names in text, a document in the folder here, that the repository's files and
    folders do not have."""
    names = {f.name for f in files}
    folder_names = {f.name for f in folders}
    for word in named_paths(text):
        path = PurePosixPath(word.rstrip("/"))
        if "/" not in word.rstrip("/"):
            # A bare name: a file's (Main.cpp) or a folder's (core/), wherever it stands.
            if path.name not in (folder_names if word.endswith("/") else names):
                yield word
        elif not ({path, here / path} & (files | folders)):
            yield word


def main(documents):
    files, folders = tracked()
    documents = [Path(d).resolve() for d in documents] or [
        REPO / "README.md", REPO / "bench" / "README.md", *sorted((REPO / "docs").glob("*.md"))]
    failed = False
    for document in documents:
        here = PurePosixPath(document.relative_to(REPO)).parent
        for word in missing(document.read_text(encoding="utf-8"), here, files, folders):
            print(f"{document.relative_to(REPO)}: {word} is named but not in the repository")
            failed = True
    if failed:
        return 1
    print(f"check-docs: every path that {len(documents)} documents name exists")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
