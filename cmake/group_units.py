#!/usr/bin/env python3
"""Splits the files of one test program or one library into groups that may
be compiled as one unit (a unity build) without changing what any file's
code means.

A test file costs far more to start compiling (the compiler's start, the
framework's precompiled header, the project headers parsed again) than to
compile, and a library file's compile is about a third the compiler's start
and its headers, so in CI's clang builds the files of a program or library
are compiled a few at a time, each group as one source that includes its
files one after the other. Then whatever one
file declares at namespace scope, even in its anonymous namespace, is seen
by the files after it: two helpers of one name stop the compile at best, and
at worst an overload or a macro of one file silently changes what the next
file calls, and a using-directive changes what its names find. So two files
share a group only when nothing one of them declares at namespace scope is a
name the other one uses:

- the names a file declares at namespace scope (in any namespace, named or
  not, static or not): functions, variables, constants, types, enumerators,
  type and namespace aliases, templates, the names of using-declarations.
  A statement this script cannot read gives all its names, and a file that
  declares an operator at namespace scope keeps to itself (which other
  file's expressions it could take over depends on its operands' types).
- the names another file uses: every identifier in its code and its
  preprocessor lines but a member after `.`/`->`; a name qualified by a
  scope (`gk::View`) only against the names declared in a named namespace.
  A name two files bring in by the identical using-declaration outside a
  named namespace is no clash.
- using-directives (`using namespace X;` at namespace scope, anonymous or
  not) change every unqualified name after them: files share a group only
  with files that have the very same ones (most have none).
- a file keeps to itself when it leaves a macro defined at its end, defines
  one before an `#include` (the header would be read with it, and a later
  file's include of it would be skipped), `#undef`s one it did not define,
  or has a `#pragma` (a diagnostic setting outlives the file).

A false clash only makes a group smaller; a missed one could change a test
or the program without a word, so whatever is in doubt counts as a clash.

usage: group_units.py BATCH_SIZE FILE... [-- FILE...]...
Each `--` starts the files of another program or library (one run for all
spares a Python start for each). Prints one line per group of two or more
files of one program, the files separated by `;` in the order given
(sorted, as CMake lists them); a file that joins no group is not printed.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # it runs at configure time: no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_test_program_names import MACROS, TOKEN, TYPE_KEYS, skip_template_head, strip  # noqa: E402

IDENT = re.compile(r"[A-Za-z_]\w*$")
KEYWORDS = set("""
alignas alignof and asm auto bool break case catch char char8_t char16_t char32_t class const
consteval constexpr constinit const_cast continue co_await co_return co_yield decltype default delete
do double dynamic_cast else enum explicit export extern false final float for friend goto if inline
int long mutable namespace new noexcept not nullptr operator or override private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using virtual
void volatile wchar_t while __attribute__ __restrict concept
""".split())
# gtest's macros that may stand at namespace scope: the names they make come
# from suite names, which the configure step keeps to one file per program.
GTEST_STATEMENTS = MACROS | {
    "INSTANTIATE_TEST_SUITE_P", "INSTANTIATE_TYPED_TEST_SUITE_P", "TYPED_TEST_SUITE",
    "TYPED_TEST_SUITE_P", "REGISTER_TYPED_TEST_SUITE_P", "GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST",
}
# Parenthesised specifiers that may stand before a declarator's name.
PAREN_SPECIFIERS = {"decltype", "alignas", "__attribute__", "noexcept", "requires", "explicit", "__declspec"}
OPEN = {"(": ")", "[": "]", "{": "}"}


class Unit:
    def __init__(self):
        self.declared = set()  # names declared outside any named namespace
        self.declared_in_ns = set()  # names declared in a named one
        self.using_decl_names = {}  # name -> "a::b" of a using-declaration outside one
        self.directives = set()  # "scope|X" of using-directives
        self.used = set()  # identifiers the file uses unqualified
        self.named = set()  # identifiers the file uses, qualified or not
        self.alone = ""  # why the file keeps to itself


def matching(tokens, i):
    """Index of the bracket that closes tokens[i]."""
    close, depth = OPEN[tokens[i]], 0
    for k in range(i, len(tokens)):
        if tokens[k] == tokens[i]:
            depth += 1
        elif tokens[k] == close:
            depth -= 1
            if depth == 0:
                return k
    return len(tokens) - 1


def idents(tokens):
    return {t for t in tokens if IDENT.match(t) and t not in KEYWORDS}


def drop_attributes(stmt):
    """The statement without [[...]] attributes."""
    out, i = [], 0
    while i < len(stmt):
        if stmt[i] == "[" and i + 1 < len(stmt) and stmt[i + 1] == "[":
            depth = 0
            while i < len(stmt):
                depth += {"[": 1, "]": -1}.get(stmt[i], 0)
                i += 1
                if depth == 0:
                    break
            continue
        out.append(stmt[i])
        i += 1
    return out


def split_top(stmt, sep):
    """The statement split at `sep` outside brackets. Angle brackets count
    only before a part's `=`: in an initializer `<` is a comparison or a
    shift as often as a template's."""
    parts, cur, depth, angles, initializer = [], [], 0, 0, False
    for t in stmt:
        if t in ("(", "[", "{"):
            depth += 1
        elif t in (")", "]", "}"):
            depth = max(0, depth - 1)
        elif t == "<" and not initializer:
            angles += 1
        elif t == ">" and not initializer:
            angles = max(0, angles - 1)
        elif t == "=" and depth == 0 and angles == 0:
            initializer = True
        if t == sep and depth == 0 and angles == 0:
            parts.append(cur)
            cur, initializer = [], False
        else:
            cur.append(t)
    parts.append(cur)
    return parts


def declarator_name(seg, first):
    """The name a declarator segment declares, "" if it declares none, None
    if it cannot be read. The first segment holds the specifiers too: its
    name is the last identifier before the declarator's own `=`, `(`, `[`
    or `{`; a later one's is its first identifier."""
    name, i, depth = None, 0, 0
    while i < len(seg):
        t = seg[i]
        if t == "operator":
            return "operator" + "".join(seg[i + 1:i + 2])
        if depth == 0 and t in PAREN_SPECIFIERS and i + 1 < len(seg) and seg[i + 1] == "(":
            i = i + 1 + len(split_until_close(seg[i + 1:]))
            continue
        if t == "<":
            depth += 1
        elif t == ">":
            depth = max(0, depth - 1)
        elif depth == 0 and t in ("=", "[", "{", ":"):
            break
        elif depth == 0 and t == "(":
            # int (*fp)(int): the name stands inside the first parentheses
            # (after a type's name, as in Foo (*fp)(int) or Foo x(&y), this
            # is not read).
            if i + 1 < len(seg) and seg[i + 1] in ("*", "&", "^", "::"):
                inner = [x for x in split_until_close(seg[i:]) if IDENT.match(x) and x not in KEYWORDS]
                return inner[-1] if inner and name is None else None
            break
        elif depth == 0 and IDENT.match(t) and t not in KEYWORDS:
            if i > 0 and seg[i - 1] == "::" and i > 1 and IDENT.match(seg[i - 2]):
                name = ""  # Scope::member: no new name (the scope is a name of its own)
            else:
                name = t
            if not first:
                return name
        i += 1
    return name


def split_until_close(seg):
    """seg starts with "(": the tokens up to and including its closing one."""
    depth = 0
    for k, t in enumerate(seg):
        depth += {"(": 1, ")": -1}.get(t, 0)
        if depth == 0:
            return seg[:k + 1]
    return seg


def in_named_namespace(scopes):
    return any(s not in ("", "extern") for s in scopes)


def declare_statement(stmt, scopes, unit):
    """Records what one namespace-scope statement (its brace groups emptied
    to `{}`) declares. A name in a named namespace can be captured by
    another file's qualified use of it too (gk::x finds gk's anonymous x)."""
    stmt = drop_attributes(stmt)
    if not stmt:
        return
    named = in_named_namespace(scopes)
    target = unit.declared_in_ns if named else unit.declared
    if stmt[0] == "using":
        if stmt[1:2] == ["namespace"]:
            unit.directives.add("::".join(scopes) + "|" + "".join(stmt[2:]))
        elif len(stmt) > 2 and stmt[2] == "=":
            target.add(stmt[1])
        else:
            names = [t for t in stmt[1:] if t != "typename"]
            key = "".join(names)
            last = names[-1] if names else ""
            if last == "operator" or not IDENT.match(last) or len(names) > 1 and names[-2] == "operator":
                unit.directives.add("::".join(scopes) + "|" + key)  # using X::operator==: no plain name
            elif named:
                target.add(last)
            else:
                unit.using_decl_names[last] = key
        return
    if stmt[0] == "namespace":  # namespace alias
        target.update(idents(stmt[1:2]))
        return
    if stmt[0] == "static_assert":
        return
    if stmt[0] in GTEST_STATEMENTS:
        return
    if stmt[0] == "template" and stmt[1:2] != ["<"]:
        target.update(idents(stmt))  # an explicit instantiation: all its names
        return
    body = skip_template_head(stmt)
    if body[:1] == ["extern"] and body[1:3] == ['"', '"']:
        body = body[3:]  # extern "C"
    if body[:1] == ["typedef"]:
        body = body[1:]
    # class X; / struct X final : Base  (a definition's head) / enum class E : int
    if body and body[0] in TYPE_KEYS and "(" not in body and "=" not in body:
        rest = [t for t in body[1:] if t not in ("class", "struct", "final", "alignas")]
        if rest and IDENT.match(rest[0]):
            target.add(rest[0])
        if "{" not in body:
            return
        # struct X {...} a, b;  typedef struct {...} Name;
        tail = body[body.index("{") + 2:]
        for seg in split_top(tail, ","):
            name = declarator_name(seg, False)
            if name:
                target.add(name)
        return
    segs = split_top(body, ",")
    names = []
    for k, seg in enumerate(segs):
        name = declarator_name(seg, k == 0)
        if name is None:
            target.update(idents(stmt))  # unread: all its names
            return
        names.append(name)
    for name in names:
        if name.startswith("operator"):
            # Its operands' types would have to be followed to tell which
            # other files' expressions it could take over.
            unit.alone = unit.alone or "operator declared at namespace scope"
        elif name:
            target.add(name)


def enumerators(tokens):
    """The enumerators of an enum's body (without its braces)."""
    return {seg[0] for seg in split_top(tokens, ",") if seg and IDENT.match(seg[0])}


def scan(tokens, unit):
    """Walks the namespace scopes of a file, recording their declarations."""
    scopes = []  # names of the enclosing namespaces, "" for an anonymous one
    stmt = []
    i = 0
    while i < len(tokens):
        t = tokens[i]
        if t == ";":
            declare_statement(stmt, scopes, unit)
            stmt = []
        elif t == "}":
            if stmt:
                declare_statement(stmt, scopes, unit)
                stmt = []
            if scopes:
                scopes.pop()
        elif t in "([":
            end = matching(tokens, i)
            stmt.extend(tokens[i:end + 1])
            i = end
        elif t == "{":
            head = drop_attributes(stmt)
            body = skip_template_head(head)
            if head[:1] == ["inline"]:
                head = head[1:]
            if head[:1] == ["namespace"]:
                scopes.append("".join(head[1:]))
                stmt = []
            elif head == ["extern", '"', '"']:
                scopes.append("extern")
                stmt = []
            else:
                end = matching(tokens, i)
                if body[:1] == ["typedef"]:
                    body = body[1:]
                is_type = bool(body) and body[0] in TYPE_KEYS and "(" not in body and "=" not in body
                if is_type and body[0] == "enum":
                    target = unit.declared_in_ns if in_named_namespace(scopes) else unit.declared
                    target.update(enumerators(tokens[i + 1:end]))
                first_paren = next((k for k, x in enumerate(body) if x in ("(", "=")), None)
                if is_type or (first_paren is not None and body[first_paren] == "=") or (
                        first_paren is None and body):
                    # A type's body or an initializer: the statement goes on
                    # to its `;` (struct S {...} s; int a[] = {...}, b;).
                    stmt.extend(("{", "}"))
                    i = end
                elif body and body[0] in GTEST_STATEMENTS:
                    stmt = []
                    i = end
                else:
                    # A function's body: the statement ends with it.
                    if body:
                        declare_statement(stmt, scopes, unit)
                    stmt = []
                    i = end
        else:
            stmt.append(t)
        i += 1
    if stmt:
        declare_statement(stmt, scopes, unit)


def used_names(tokens, unit):
    """The identifiers the code uses but a member after `.` or `->`; those
    not after `Scope::` are used unqualified too."""
    for k, t in enumerate(tokens):
        if not IDENT.match(t) or t in KEYWORDS:
            continue
        prev = tokens[k - 1] if k else ""
        if prev == "." or (prev == ">" and k > 1 and tokens[k - 2] == "-"):
            continue
        unit.named.add(t)
        if prev == "::" and k > 1 and IDENT.match(tokens[k - 2]) and tokens[k - 2] not in KEYWORDS:
            continue
        unit.used.add(t)


DIRECTIVE = re.compile(r"^[ \t]*#[ \t]*(\w+)[ \t]*(.*)$", re.M)


def macros(code, unit):
    """Checks the preprocessor lines (comments and literals already gone)."""
    defined = {}  # name -> still defined
    pending = set()  # defined, not yet undone, and an #include may follow
    for m in DIRECTIVE.finditer(code):
        word, rest = m.group(1), m.group(2)
        name = re.match(r"\w+", rest)
        if word == "define" and name:
            defined[name.group(0)] = True
            pending.add(name.group(0))
        elif word == "undef" and name:
            if name.group(0) not in defined:
                unit.alone = unit.alone or "#undef of a macro it did not define: " + name.group(0)
            defined[name.group(0)] = False
            pending.discard(name.group(0))
        elif word == "include" and pending:
            unit.alone = unit.alone or "#include after #define " + sorted(pending)[0]
        elif word == "pragma" and rest.split()[:1] != ["once"]:
            unit.alone = unit.alone or "#pragma " + rest.strip()
    left = sorted(n for n, on in defined.items() if on)
    if left:
        unit.alone = unit.alone or "macro left defined: " + left[0]


def keep_directives(text):
    """The code with comments and literals gone but preprocessor lines kept
    (strip() drops them): each line starting with `#` is made plain code for
    strip, then marked again."""
    marker = "__gk_directive__"
    lines = text.split("\n")
    joined, out = [], []
    k = 0
    while k < len(lines):
        line = lines[k]
        if line.lstrip().startswith("#"):
            while line.endswith("\\") and k + 1 < len(lines):
                k += 1
                line = line[:-1] + " " + lines[k]
            joined.append(marker + line.lstrip()[1:])
        else:
            joined.append(line)
        k += 1
    for line in strip("\n".join(joined)).split("\n"):
        code = line.lstrip()
        out.append("#" + code[len(marker):] if code.startswith(marker) else line)
    return "\n".join(out)


def read_unit(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = f.read()
    unit = Unit()
    code = keep_directives(text)
    macros(code, unit)
    # Without its preprocessor lines, as strip() gives it.
    tokens = TOKEN.findall("\n".join("" if line.startswith("#") else line for line in code.split("\n")))
    scan(tokens, unit)
    all_tokens = TOKEN.findall(code)
    used_names(all_tokens, unit)
    return unit


def captures(a, b):
    """1 when something `a` declares could change what `b`'s code means."""
    if a.declared & b.used or a.declared_in_ns & b.named:
        return 1
    for name, key in a.using_decl_names.items():
        if name in b.used and b.using_decl_names.get(name) != key:
            return 1
    return 0


def clash(a, b):
    if a.alone or b.alone:
        return 1
    if a.directives != b.directives:
        return 1
    return captures(a, b) or captures(b, a)


def group(units, size):
    """First fit in the given order: each file joins the first group it
    clashes with no member of and that has room."""
    groups = []
    for index, unit in enumerate(units):
        for g in groups:
            if len(g) < size and not any(clash(unit, units[other]) for other in g):
                g.append(index)
                break
        else:
            groups.append([index])
    return groups


def main():
    if len(sys.argv) < 3 or not sys.argv[1].isdigit() or int(sys.argv[1]) < 1:
        print(__doc__[__doc__.index("usage:"):].strip(), file=sys.stderr)
        return 2
    size, programs = int(sys.argv[1]), [[]]
    for arg in sys.argv[2:]:
        if arg == "--":
            programs.append([])
        else:
            programs[-1].append(arg)
    lines = []
    for paths in programs:
        if len(paths) < 2:
            continue
        try:
            units = [read_unit(p) for p in paths]
        except OSError as e:
            print(f"group_units.py: {e}", file=sys.stderr)
            return 1
        lines += [";".join(paths[k] for k in g) for g in group(units, size) if len(g) > 1]
    if lines:
        print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main())
