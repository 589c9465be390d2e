#!/usr/bin/env python3
"""Generates the modern launcher's glyphs above ASCII
(src/launcher/render/unicode_glyphs_m12.cpp). Run once by hand; the output
is committed and the build never runs this script.

    python3 scripts/gen_launcher_glyphs.py [--preview out.png]

Needs Debian's python3-pil, fonts-dejavu-core, fonts-droid-fallback and
fonts-baekmuk: the fallback font has no Latin or Cyrillic letters (those
come from DejaVu Sans) and, in Debian's build, no Hangul (that comes from
Baekmuk Gulim).

The character set: the accented Latin letters and the few Cyrillic ones
that the launcher's texts use, drawn 9 dots wide and 11 rows tall, plus
every other character above ASCII in the launcher's language names
(g_languageNames) and in any po/startup-menu.*.po catalogue, drawn 14 x 14
(kana, CJK ideographs, fullwidth forms, Hangul). A row word holds one row,
bit 15 the leftmost column.
"""
import argparse
import glob
import os
import re
import sys
import unicodedata

from PIL import Image, ImageDraw, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "src", "launcher", "render", "unicode_glyphs_m12.cpp")
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
DROID = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"
GULIM = "/usr/share/fonts/truetype/baekmuk/gulim.ttf"

# U+00C0-U+00FC without the letters no launcher text uses.
LATIN_SKIP = {0xC3, 0xCC, 0xD0, 0xD2, 0xD5, 0xD7, 0xD8, 0xDD, 0xDE, 0xE3, 0xEC, 0xF0, 0xF2, 0xF5, 0xF7, 0xF8}
NARROW = [cp for cp in range(0xC0, 0xFD) if cp not in LATIN_SKIP]
NARROW += [0x010C, 0x010D, 0x0158, 0x0159, 0x0160, 0x0161, 0x017D, 0x017E]  # C R S Z with caron
NARROW += [0x0418, 0x0419, 0x041A, 0x0420, 0x0421, 0x0423]  # Cyrillic I, short I, K, R, S, U


def c_string_literals(text):
    """Decodes the C string literals of a source fragment (escapes \\xNN, \\", \\\\)."""
    out = []
    for lit in re.findall(r'"((?:[^"\\]|\\.)*)"', text):
        data = bytearray()
        i = 0
        while i < len(lit):
            ch = lit[i]
            if ch == "\\":
                nxt = lit[i + 1]
                if nxt == "x":
                    m = re.match(r"[0-9A-Fa-f]{1,2}", lit[i + 2:])
                    data.append(int(m.group(0), 16))
                    i += 2 + len(m.group(0))
                    continue
                data.extend({"n": b"\n", "t": b"\t"}.get(nxt, nxt.encode()))
                i += 2
                continue
            data.extend(ch.encode())
            i += 1
        out.append(data)
    return out


def language_names():
    src = open(os.path.join(ROOT, "src", "launcher", "model", "startup_menu_m12.cpp"), encoding="utf-8").read()
    body = src[src.index("g_languageNames["):]
    body = body[body.index("{") + 1:body.index("};")]
    # Adjacent literals ("FRAN\xC3\x87" "AIS") form one name.
    joined = re.sub(r'"\s+"', "", body)
    return [b.decode("utf-8") for b in c_string_literals(joined)]


def catalogue_texts():
    texts = []
    for path in sorted(glob.glob(os.path.join(ROOT, "po", "startup-menu.*.po"))):
        for line in open(path, encoding="utf-8"):
            texts.append(line)
    return texts


def wide_set(narrow):
    chars = set()
    for text in language_names() + catalogue_texts():
        for ch in text:
            cp = ord(ch)
            if cp > 127 and cp not in narrow:
                chars.add(cp)
    return sorted(chars)


def has_glyph(font, cp):
    """False when the font draws its missing-glyph box for the code point."""
    return bytes(font.getmask(chr(cp), mode="1")) != bytes(font.getmask(chr(0x10FFFD), mode="1"))


def render(cp, font, width, rows, baseline, threshold, anchor="ms", mono=False):
    """The Latin letters are rendered antialiased and cut at the threshold:
    at this size that keeps thin accents that a one-bit rendering drops. The
    ideographs come out cleaner from the fonts' own one-bit rendering."""
    img = Image.new("L", (width, rows), 0)
    draw = ImageDraw.Draw(img)
    if mono:
        draw.fontmode = "1"
    draw.text((width / 2, baseline), chr(cp), font=font, fill=255, anchor=anchor)
    words = []
    for y in range(rows):
        word = 0
        for x in range(width):
            if img.getpixel((x, y)) >= threshold:
                word |= 0x8000 >> x
        words.append(word)
    if not any(words):
        sys.exit("no pixels for U+%04X" % cp)
    return words


def two_dots(cp, words):
    """At this size the antialiased diaeresis of a wide capital (U) runs into
    one bar: its row becomes the bar's two ends."""
    if "DIAERESIS" not in unicodedata.name(chr(cp), ""):
        return words
    for y, word in enumerate(words):
        if not word:
            continue
        bits = [x for x in range(16) if word & (0x8000 >> x)]
        if len(bits) >= 3 and bits[-1] - bits[0] + 1 == len(bits):
            words = list(words)
            words[y] = (0x8000 >> bits[0]) | (0x8000 >> bits[-1])
        return words
    return words


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--preview", help="also write an enlarged picture of every glyph")
    args = parser.parse_args()

    narrow = set(NARROW)
    wide = wide_set(narrow)
    # Capitals 8 rows tall on rows 2-9, accents above, the cedilla below.
    latin = ImageFont.truetype(DEJAVU, 11)
    cjk = ImageFont.truetype(DROID, 14)
    hangul = ImageFont.truetype(GULIM, 14)
    records = []
    for cp in sorted(narrow):
        records.append((cp, 9, 11, two_dots(cp, render(cp, latin, 9, 11, 10, 90))))
    for cp in wide:
        font = cjk if has_glyph(cjk, cp) else hangul
        if not has_glyph(font, cp):
            sys.exit("no font has U+%04X" % cp)
        # Centred: the two fonts place their ideographs at different heights.
        records.append((cp, 14, 14, render(cp, font, 14, 14, 7, 128, anchor="mm", mono=True)))

    lines = [
        "// Generated by scripts/gen_launcher_glyphs.py from DejaVu Sans (Latin and",
        "// Cyrillic), Droid Sans Fallback (kana, CJK) and Baekmuk Gulim (Hangul);",
        "// do not edit.",
        '#include "modern_toolkit_m12.h"',
        "",
        "const M12UnicodeGlyph g_m12UnicodeGlyphs[] = {",
    ]
    for cp, w, rows, words in records:
        padded = words + [0] * (17 - len(words))
        body = ", ".join("0x%04X" % v for v in padded)
        lines.append("    {0x%04X, %d, %d, {%s}},  // %s" % (cp, w, rows, body, chr(cp)))
    lines += [
        "};",
        "const int32_t g_m12UnicodeGlyphCount = (int32_t)(sizeof g_m12UnicodeGlyphs / sizeof g_m12UnicodeGlyphs[0]);",
        "",
    ]
    with open(OUT + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(OUT + ".tmp", OUT)
    print("%d glyphs (%d narrow, %d wide) -> %s" % (len(records), len(narrow), len(wide), OUT))

    if args.preview:
        cell = 16
        per_row = 16
        pic = Image.new("RGB", (per_row * cell * 4, ((len(records) + per_row - 1) // per_row) * cell * 4), (20, 20, 40))
        for i, (cp, w, rows, words) in enumerate(records):
            ox, oy = (i % per_row) * cell * 4, (i // per_row) * cell * 4
            for y in range(rows):
                for x in range(w):
                    if words[y] & (0x8000 >> x):
                        for dy in range(4):
                            for dx in range(4):
                                pic.putpixel((ox + 4 * x + dx, oy + 4 * y + dy), (240, 236, 225))
        pic.save(args.preview)


if __name__ == "__main__":
    main()
