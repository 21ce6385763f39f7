#!/usr/bin/env python3
"""Fails on an include that runs from a lower layer of the firmware to a
higher one. Usage: check_layers.py SRC_DIR (the firmware's src folder)."""
import pathlib
import re
import sys

# The layers, lowest first: a file may include its own layer and those below
# it. Folders that share a layer may not include each other. An entry is a
# folder of src/, or one module of it (folder/name, its .h and .cpp) that sits
# lower than the rest of its folder.
LAYERS = [
    ["host"],
    ["display"],
    ["text"],
    ["params"],
    ["battery"],
    ["service"],
    ["results"],
    ["menu/navigator"],  # the list runner, which the measuring subsystems' own menus use
    ["cable"],
    ["tdr", "bridge", "vf"],
    ["xdsl"],
    ["menu"],
]
# Above all layers: nothing in src/ includes them.
ABOVE_ALL = ["headless", "gui", "web", "cli", "media"]

RANK = {unit: rank for rank, units in enumerate(LAYERS) for unit in units}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def unit_of(path):
    """The layer entry of "folder/name.ext": the module when listed, else its folder."""
    folder, _, name = path.partition("/")
    module = folder + "/" + name.rsplit(".", 1)[0]
    return module if module in RANK else folder


def faults(src):
    out = []
    for f in sorted(src.rglob("*")):
        if f.suffix not in (".h", ".cpp") or not f.is_file():
            continue
        rel = f.relative_to(src).as_posix()
        here = unit_of(rel)
        if here not in RANK:
            out.append(f"{rel}: its folder is in no layer")
            continue
        for n, line in enumerate(f.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if not m or "/" not in m.group(1):
                continue  # the C++ library, generated tables, files beside it
            target = m.group(1)
            there = unit_of(target)
            if there.split("/")[0] in ABOVE_ALL:
                out.append(f"{rel}:{n}: includes {target}, which is above all layers")
            elif there not in RANK:
                out.append(f"{rel}:{n}: includes {target}, which is in no layer")
            elif RANK[there] > RANK[here]:
                out.append(f"{rel}:{n}: includes {target}, a higher layer ({there} above {here})")
            elif RANK[there] == RANK[here] and there.split("/")[0] != here.split("/")[0]:
                out.append(f"{rel}:{n}: includes {target}, beside it in the same layer ({there} and {here})")
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: check_layers.py SRC_DIR")
    found = faults(pathlib.Path(sys.argv[1]))
    for line in found:
        print(line)
    if found:
        print("layers, lowest first: " + " -> ".join(" ".join(units) for units in LAYERS))
        print("a lower layer that must call up offers a registry or a callback that the upper layer fills")
        sys.exit(1)


if __name__ == "__main__":
    main()
