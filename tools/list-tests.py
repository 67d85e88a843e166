#!/usr/bin/python3
"""Prints the test cases of unittest modules, one `module.Class.test_method` a line, read from
their sources: each class's own test methods and those it inherits from classes of its module.

    tools/list-tests.py MODULE.py...
"""

import ast
import sys
from pathlib import Path


def cases(path):
    tree = ast.parse(Path(path).read_text(encoding="utf-8"))
    classes = {node.name: node for node in tree.body if isinstance(node, ast.ClassDef)}

    def methods(name, seen=()):
        node = classes.get(name)
        if node is None or name in seen:
            return []
        inherited = [m for base in node.bases if isinstance(base, ast.Name)
                     for m in methods(base.id, (*seen, name))]
        own = [f.name for f in node.body
               if isinstance(f, ast.FunctionDef) and f.name.startswith("test")]
        return inherited + [m for m in own if m not in inherited]

    module = Path(path).stem
    for name in classes:
        for method in methods(name):
            yield f"{module}.{name}.{method}"


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for module in sys.argv[1:]:
        print("\n".join(cases(module)))
