#!/usr/bin/env python3
"""Runs every ```sh block of the README that needs no display.

    readme_examples.py README BUILD_DIR SOURCE_DIR WORK_DIR

A block is skipped when the line above its fence is an HTML comment
"<!-- not run: REASON -->". The others run with bash -e in WORK_DIR, where
build/vornax-cli is the built runner and data/ the repository's data, and
must end with status 0 and write nothing to standard error.
"""
import os
import re
import shutil
import subprocess
import sys

FENCE = re.compile(r"^```(\w*)\s*$")
NOT_RUN = re.compile(r"^<!-- not run: .+-->$")


def blocks(lines):
    """(line number, language, text, skipped) of every fenced block."""
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        start, lang = i, m.group(1)
        above = next((l.strip() for l in reversed(lines[:i]) if l.strip()), "")
        i += 1
        body = []
        while i < len(lines) and not lines[i].startswith("```"):
            body.append(lines[i])
            i += 1
        if i == len(lines):
            raise SystemExit(f"README:{start + 1}: a code block that never ends")
        yield start + 1, lang, "\n".join(body) + "\n", bool(NOT_RUN.match(above))
        i += 1


def main():
    readme, build, source, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(os.path.join(work, "build"))
    os.symlink(os.path.join(build, "vornax-cli"), os.path.join(work, "build", "vornax-cli"))
    os.symlink(os.path.join(source, "data"), os.path.join(work, "data"))
    with open(readme, encoding="utf-8") as f:
        lines = f.read().split("\n")
    ran = 0
    failed = []
    for line, lang, text, skipped in blocks(lines):
        if lang != "sh" or skipped:
            continue
        ran += 1
        r = subprocess.run(["bash", "-e", "-c", text], cwd=work, capture_output=True, text=True, timeout=120)
        if r.returncode != 0 or r.stderr:
            failed.append(f"README:{line}: exit {r.returncode}\n{text}{r.stderr}")
    if not ran:
        raise SystemExit("no runnable block in the README")
    if failed:
        raise SystemExit("\n".join(failed))
    print(f"{ran} blocks of the README ran")


if __name__ == "__main__":
    main()
