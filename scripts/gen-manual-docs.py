#!/usr/bin/env python3
"""Writes the launcher manual's two documents that are drawn from other
files of the checkout, so they never say something those files do not:

  docs/GLIMMERAK_GAP_LIST.md  the README's section "What it does not do"
  RELEASE_NOTES.md            the newest releases of the launcher's changelog
                              (src/launcher/model/changelog_m12.cpp)

  python3 scripts/gen-manual-docs.py [--check]

Run it after changing either source; --check writes nothing and exits 1
when a document differs from what the sources give (the launcher model's
tests run it so).
"""
import os
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
RELEASES = 8  # the release notes' newest releases


def gap_list() -> str:
    readme = (ROOT / "README.md").read_text(encoding="utf-8").splitlines()
    start = readme.index("## What it does not do")
    end = next((i for i in range(start + 1, len(readme)) if readme[i].startswith("## ")), len(readme))
    body = "\n".join(readme[start + 1:end]).strip("\n")
    # Each limit keeps a label of its own (G1, G2, ...) for the manual to
    # point at.
    items, number = [], 0
    for line in body.splitlines():
        if line.startswith("- "):
            number += 1
            line = f"- **G{number}.** " + line[2:]
        items.append(line)
    return ("# What Glimmerak does not do\n\n"
            "Drawn from the README's section of the same name by\n"
            "`scripts/gen-manual-docs.py`; edit the README, then run the script.\n\n"
            + "\n".join(items) + "\n")


def release_notes() -> str:
    source = (ROOT / "src/launcher/model/changelog_m12.cpp").read_text(encoding="utf-8")
    lines = [bytes(m.group(1), "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")
             for m in re.finditer(r'^\s*"((?:[^"\\]|\\.)*)",?\s*$', source, re.M)]
    out, releases = [], 0
    for line in lines[3:]:
        if line.startswith("V"):
            releases += 1
            if releases > RELEASES:
                break
            if out:
                out.append("")
            out.append("## " + line.replace("  (", " (", 1))
            out.append("")
        elif line.startswith("  - "):
            out.append(line[2:])
    return ("# Release notes\n\n"
            f"The newest {RELEASES} releases, as the launcher's changelog lists them\n"
            "(written by `scripts/gen-manual-docs.py`).\n\n"
            + "\n".join(out) + "\n")


def main() -> int:
    check = "--check" in sys.argv[1:]
    stale = []
    for path, text in ((ROOT / "docs/GLIMMERAK_GAP_LIST.md", gap_list()), (ROOT / "RELEASE_NOTES.md", release_notes())):
        if check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            # Whole or not at all: the launcher's manual may read it meanwhile.
            part = path.with_name(path.name + ".part")
            with open(part, "w", encoding="utf-8") as f:
                f.write(text)
                f.flush()
                os.fsync(f.fileno())
            os.replace(part, path)
    if stale:
        print("out of date (run scripts/gen-manual-docs.py): " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
