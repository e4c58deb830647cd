#!/usr/bin/env python3
"""Lists loops of includes between source units under a folder.

A unit is a header with its source file (foo.h + foo.cpp); unit A depends on
unit B when either file of A includes B's header. Prints each loop and exits
non-zero when there is one."""
import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(src_root, folder):
    graph = {}
    for path in sorted((src_root / folder).rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        unit = str(path.relative_to(src_root).with_suffix(""))
        deps = graph.setdefault(unit, set())
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            dep = str(Path(included).with_suffix(""))
            if dep != unit:
                deps.add(dep)
    return graph


def loops(graph):
    # Tarjan's strongly connected components; each with more than one unit is a loop.
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for dep in sorted(graph.get(node, ())):
            if dep not in graph:
                continue
            if dep not in index:
                visit(dep)
                low[node] = min(low[node], low[dep])
            elif dep in on_stack:
                low[node] = min(low[node], index[dep])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: include_loops.py SRC_ROOT FOLDER")
    src_root, folder = Path(sys.argv[1]), sys.argv[2]
    found = loops(units(src_root, folder))
    for component in found:
        print("include loop: " + " <-> ".join(component))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
