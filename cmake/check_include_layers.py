#!/usr/bin/env python3
"""Reads the layering from the include lines.

    check_include_layers.py <checkout> <layers.tsv> [max files per folder]

Every project header is named by its path from its tree's root:
  include/<area>/...  as "<area>/..."   (public headers, seen by everyone)
  src/<area>/...      as "<area>/..."   (a library's own, seen by it alone)
  tests/...           as "support/...", "<folder>/..." (seen by the tests)
  fuzz/..., bench/... as "fuzz/...", "bench/..."      (named from the checkout)
A quoted include that names no header that way (a bare file name, a path
relative to the including file), or that two roots both answer, is refused.

A file of a library (under src/<area>/ or include/<area>/) includes the
headers of its own library and of the libraries it links, directly or
through them (layers.tsv, written by CMake from the gk_library calls:
library, its areas, its project links), and nothing of the tests, fuzz or
bench trees. Test, fuzz and bench files sit above every library.

No folder under src/ holds more than the given number of source files.
Prints one line per fault and exits 1 when there is any.
"""
import os
import re
import sys

SOURCE_SUFFIXES = (".cpp", ".c", ".h", ".hpp", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]*)"')


def read_layers(path):
    areas = []  # (area, library), longest first
    links = {}
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            line = line.rstrip("\n")
            if not line:
                continue
            name, area_list, link_list = (line.split("\t") + ["", ""])[:3]
            links[name] = [l for l in link_list.split(",") if l]
            for area in area_list.split(","):
                if area:
                    areas.append((area, name))
    areas.sort(key=lambda a: -len(a[0]))
    seen = {}

    def below(lib):
        if lib not in seen:
            seen[lib] = set()
            for l in links.get(lib, []):
                seen[lib] |= {l} | below(l)
        return seen[lib]

    return areas, {lib: below(lib) | {lib} for lib in links}


def library_of(areas, rel):
    """The library owning a path given below src/ or include/, or None."""
    for area, lib in areas:
        if rel == area or rel.startswith(area + "/"):
            return lib
    return None


def walk(checkout):
    for tree in ("src", "include", "tests", "bench", "fuzz"):
        top = os.path.join(checkout, tree)
        for dirpath, dirnames, filenames in os.walk(top):
            dirnames.sort()
            for f in sorted(filenames):
                if f.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(dirpath, f)
                    yield os.path.relpath(full, checkout).replace(os.sep, "/")


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    checkout, layers_path = argv[1], argv[2]
    max_files = int(argv[3]) if len(argv) > 3 else 45
    areas, sees = read_layers(layers_path)
    faults = []

    def exists(rel):
        return os.path.isfile(os.path.join(checkout, rel))

    for rel in walk(checkout):
        tree, inner = rel.split("/", 1)
        owner = library_of(areas, inner) if tree in ("src", "include") else None
        with open(os.path.join(checkout, rel), encoding="utf-8", errors="replace") as fh:
            lines = fh.read().split("\n")
        for number, line in enumerate(lines, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            name = m.group(1)
            where = "%s:%d: %s" % (rel, number, line.strip())
            if "/" not in name:
                faults.append(where + ": a bare file name; name the header by its path from its tree's root")
                continue
            if ".." in name.split("/") or "." in name.split("/"):
                faults.append(where + ": a path relative to the including file; name it from its tree's root")
                continue
            found = [root + name for root in ("include/", "src/", "tests/") if exists(root + name)]
            if name.startswith(("fuzz/", "bench/")) and exists(name):
                found.append(name)
            if not found:
                faults.append(where + ": names no header by its path from its tree's root")
                continue
            if len(found) > 1:
                faults.append(where + ": two roots answer it (%s)" % ", ".join(found))
                continue
            target = found[0]
            if owner is None:
                if target.startswith("src/"):
                    faults.append(where + ": a library's own header, outside that library")
                continue
            if tree == "include" and target.startswith("src/"):
                faults.append(where + ": a public header includes a library's own header")
                continue
            ttree, tinner = target.split("/", 1)
            if ttree not in ("src", "include"):
                faults.append(where + ": a header of the %s tree, which no library sees" % ttree)
                continue
            tlib = library_of(areas, tinner)
            if tlib is None:
                faults.append(where + ": a header of no library's area")
            elif ttree == "src" and tlib != owner:
                faults.append(where + ": %s's own header, included from %s" % (tlib, owner))
            elif tlib not in sees.get(owner, {owner}):
                faults.append(where + ": %s includes %s, which it does not stand above" % (owner, tlib))

    counts = {}
    for rel in walk(checkout):
        if rel.startswith("src/"):
            folder = rel.rsplit("/", 1)[0]
            counts[folder] = counts.get(folder, 0) + 1
    for folder in sorted(counts):
        if counts[folder] > max_files:
            faults.append("%s: %d source files, more than %d; split it by what its files do"
                          % (folder, counts[folder], max_files))

    for f in faults:
        print(f)
    if faults:
        print("%d include or layout fault(s)" % len(faults))
        return 1
    print("every header named by its path; every library includes only its own and lower layers")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
