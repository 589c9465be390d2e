#!/usr/bin/env python3
"""Fails when two test files linked into one test program define a class,
struct, union, enum or function of the same name outside an anonymous
namespace.

The files of a test folder share one program. Two definitions of one
non-inline function fail the link, but two different classes of one name,
or two inline functions or templates of one name, link silently: the linker
keeps one and the other file's tests run against the wrong code. Helpers of a
test file belong in an anonymous namespace (or are static).

usage: check_test_program_names.py MANIFEST
MANIFEST holds one line per test file: the program's name, its CTest entry
and the file, separated by tabs.
"""
import collections
import re
import sys

# gtest's own macros read like function definitions; their classes are named
# from suite and test, which the configure step keeps apart.
MACROS = {"TEST", "TEST_F", "TEST_P", "TYPED_TEST", "TYPED_TEST_P", "GTEST_TEST", "FRIEND_TEST"}
TYPE_KEYS = {"class", "struct", "union", "enum"}
TOKEN = re.compile(r"[A-Za-z_]\w*|::|\d[\w.']*|\S")


def strip(text):
    """The file's code without comments, literals and preprocessor lines."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                i += 2 if text[i] == "\\" else 1
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = n if end < 0 else end + 2
            out.append(" ")
        elif c == "R" and text.startswith('"', i + 1) and not (out and (out[-1].isalnum() or out[-1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                end = text.find(")" + m.group(1) + '"', i + m.end())
                i = n if end < 0 else end + len(m.group(1)) + 2
                out.append('""')
            else:
                out.append(c)
                i += 1
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and out and out[-1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            i = j + 1
            out.append('""')
        else:
            out.append(c)
            i += 1
    return "".join(out)


def definitions(text):
    """(kind, qualified name) of what the file defines with external linkage
    at namespace scope: each brace is classified by the statement before it."""
    tokens = TOKEN.findall(strip(text))
    scopes = []  # ("ns", name), ("anon", None) or ("other", None)
    stmt = []
    found = []
    for tok in tokens:
        if tok == "{":
            scopes.append(classify(stmt, scopes, found))
            stmt = []
        elif tok == "}":
            if scopes:
                scopes.pop()
            stmt = []
        elif tok == ";":
            stmt = []
        else:
            stmt.append(tok)
    return found


def skip_template_head(stmt):
    """The statement after any template<...> head."""
    while stmt and stmt[0] == "template":
        depth = 0
        for k in range(1, len(stmt)):
            if stmt[k] == "<":
                depth += 1
            elif stmt[k] == ">":
                depth -= 1
                if depth == 0:
                    stmt = stmt[k + 1:]
                    break
        else:
            return []
    return stmt


def classify(stmt, scopes, found):
    if stmt[:1] == ["inline"] and stmt[1:2] == ["namespace"]:
        stmt = stmt[1:]
    if stmt[:1] == ["namespace"]:
        names = [t for t in stmt[1:] if t != "::"]
        return ("ns", "::".join(names)) if names else ("anon", None)
    if stmt[:1] == ["extern"] and stmt[1:2] == ['"'] or stmt == ["extern", '""']:
        return ("ns", "")
    at_namespace_scope = all(kind == "ns" for kind, _ in scopes)
    if not at_namespace_scope:
        return ("other", None)
    where = "::".join(name for _, name in scopes if name)
    body = skip_template_head(stmt)
    # A type's definition: the keyword, attributes, the name, then a base
    # list or nothing before the brace.
    if body and body[0] in TYPE_KEYS and "=" not in body and "(" not in body[:3]:
        rest = body[1:]
        if rest[:1] in (["class"], ["struct"]):
            rest = rest[1:]
        rest = [t for t in rest if t not in ("[", "]", "final", "alignas")]
        if rest and re.match(r"[A-Za-z_]\w*$", rest[0]) and (len(rest) == 1 or rest[1] in (":", "final")):
            found.append(("type", qualify(where, rest[0])))
        return ("other", None)
    # A function's definition: a name, its parameters, then the body.
    if "(" in body and "=" not in body[: body.index("(")]:
        head = body[: body.index("(")]
        if not head or "static" in head or "::" in head[-2:] or head[-1] in MACROS:
            return ("other", None)
        name = head[-1]
        if head[-2:-1] == ["operator"] or not re.match(r"[A-Za-z_]\w*$", name):
            return ("other", None)
        if len(head) < 2 and name not in ("main",):
            return ("other", None)  # a macro's invocation, not a declaration
        found.append(("function", qualify(where, name)))
    return ("other", None)


def qualify(where, name):
    return where + "::" + name if where else name


def main():
    if len(sys.argv) != 2:
        print(__doc__[__doc__.index("usage:"):].strip(), file=sys.stderr)
        return 2
    programs = collections.defaultdict(list)
    with open(sys.argv[1], encoding="utf-8") as manifest:
        for line in manifest:
            line = line.rstrip("\n")
            if line:
                program, _entry, path = line.split("\t", 2)
                programs[program].append(path)
    clashes = 0
    for program, files in sorted(programs.items()):
        owners = collections.defaultdict(list)
        for path in files:
            with open(path, encoding="utf-8", errors="replace") as f:
                seen = set()
                for kind, name in definitions(f.read()):
                    if (kind, name) not in seen:
                        seen.add((kind, name))
                        owners[(kind, name)].append(path)
        for (kind, name), paths in sorted(owners.items()):
            if len(paths) > 1:
                clashes += 1
                print(f"{program}: {kind} {name} is defined outside an anonymous namespace in "
                      + " and ".join(paths))
    if clashes:
        print(f"{clashes} name(s) defined twice in one test program: put the test files' helpers "
              "in an anonymous namespace")
        return 1
    print(f"{sum(len(f) for f in programs.values())} test files in {len(programs)} programs: "
          "no name defined twice outside an anonymous namespace")
    return 0


if __name__ == "__main__":
    sys.exit(main())
