#!/usr/bin/env python3
"""Write the glyph lists of the printer fonts for every character of the dictionaries the
suite is made for (data/utf8font/inventory.txt), as printer-font source lines (.pfs) that
DOT24.pfs and PC437.pfs include:

  DOT24-1.pfs  font 1 of DOT24.FNT: characters of code page 437 as the printer's own (DOT24.PRT
               selects that table), every other character a bit image of 24 dots and 18
               columns, made from the 16-row UTF-8 screen font's glyph (each pixel 2 columns
               wide, every other row twice).
  DOT24-2.pfs  font 2 (two passes): the same bit images twice as high and struck bold.
  PC437-1.pfs  font 1 of PC437.FNT, for printers without bit images: code page 437 characters,
               every other character approximated by characters struck over each other (a
               letter, then a backspace and a sign for each of its marks; the phonetic letters
               as a letter with a sign over it; the Arabic letters as their transliteration with
               a bullet over its last letter). No two approximations are the same.

Usage:
  mkprinterglyphs.py --utf8font DATA/utf8font --unifont unifont.hex --console Uni2-VGA16.psf.gz
                     --out-dir DIR
"""
import argparse
import importlib.util
import os
import sys
import unicodedata


def load_generator(folder):
    loader = importlib.util.spec_from_file_location("mkutf8font", os.path.join(folder, "mkutf8font.py"))
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    return module


def quoted(data):
    """A .pfs string of the bytes."""
    out = '"'
    for b in data:
        if b in (0x22, 0x5C) or b < 0x20 or b >= 0x7F:
            out += "\\x%02x" % b
        else:
            out += chr(b)
    return out + '"'


def comment(key):
    names = [unicodedata.name(c, "U+%04X" % ord(c)).lower() for c in key]
    shown = key if unicodedata.category(key[0]) not in ("Mn", "Me") else " " + key
    return "%s %s" % (shown, ", ".join(names))


# --- DOT24: bit images ----------------------------------------------------------------------

def dots(rows16, height, bold):
    """Rows of "#" and "." for a bit image `height` dots high and 18 columns wide from a glyph
    of 16 rows and 8 columns."""
    out = []
    for r in range(height):
        bits = rows16[r * 16 // height]
        if bold:
            bits |= bits >> 1
        line = "."
        for c in range(8):
            line += "##" if bits & (0x80 >> c) else ".."
        out.append(line + ".")
    return out


def art_lines(key, rows16, height, bold):
    lines = ["glyph %s 18 art 3    # %s" % (quoted(key.encode("utf-8")), comment(key))]
    lines += ["    " + r for r in dots(rows16, height, bold)]
    return lines + ["    end"]


# --- PC437: approximations ------------------------------------------------------------------

# The sign struck over a letter for each combining mark.
MARK_SIGN = {
    "\u0300": "`", "\u0301": "'", "\u0302": "^", "\u0303": "~", "\u0304": "-",
    "\u0306": "u", "\u0307": "\xfa", "\u0308": '"', "\u030a": "\xf8", "\u030b": '"',
    "\u030c": "v", "\u0323": ".", "\u0325": "_", "\u0327": ",", "\u0328": ",",
    "\u1dc9": "'\b`",
    # Arabic marks
    "\u064e": "\xc4", "\u064f": "\xa7", "\u0650": "\xcd", "\u0651": "w", "\u0653": "\xf7",
    "\u0654": "\xa6", "\u0670": "\xb3", "\u06e1": "o",
}

# Letters without a code page 437 form: a letter and the sign struck over it, or a character
# that looks alike.
LETTERS = {
    "\u0131": "\xad",          # dotless i: the inverted exclamation mark
    "\u0237": "j\b,",          # dotless j
    "\u0153": "oe", "\u0152": "OE",
    "\u0192": "\x9f",          # f with hook: the code page's own
    "\u014b": "n\b,",          # eng
    "\u0253": "b\b'", "\u0257": "d\b'",  # implosives: hooked b and d
    "\u0255": "c\b,", "\u0291": "z\b,",  # curly-tail c and z
    "\u0256": "d\b)", "\u0288": "t\b)", "\u0273": "n\b)", "\u027d": "r\b)",  # retroflex
    "\u0282": "s\b)", "\u0290": "z\b)",
    "\u0259": "e\b\xa9", "\u01dd": "e\b\xa9",  # schwa, turned e: e with the reversed not sign
    "\u025b": "\xee",          # open e: epsilon
    "\u0254": "c\b)",          # open o
    "\u0261": "g",             # script g is g
    "\u0263": "\xe7",          # gamma: the code page's tau
    "\u0272": "n\b|",          # n with left hook
    "\u03b2": "\xe1\b|",       # beta: the sharp s with a bar
    "\u02b0": "\xfc",          # superscript h: the superscript n
    "\u02bc": "'\b'",          # modifier apostrophe: struck twice
    "\u02c8": "'\b|",          # stress mark
    "\u02d0": ":",             # length mark
    "\u00b4": "'\b\xfa",       # acute accent: an apostrophe with a dot
    "\u2013": "\xc4",          # en dash: the box-drawing line
    "\u2018": "`", "\u2019": "'", "\u201c": '"', "\u201d": '"\b`',
    "\u2020": "+\b|",          # dagger
    "\u2026": "...",
    "\u06d4": ".\b\xf9",       # Arabic full stop
}

# The Arabic letters as transliterations; a bullet is struck over the last letter so that none
# reads as Latin text.
ARABIC = {
    0x0621: "'", 0x0622: "A", 0x0623: "a'", 0x0624: "W", 0x0626: "Y", 0x0627: "a", 0x0628: "b",
    0x062A: "t", 0x062B: "th", 0x062C: "j", 0x062D: "H", 0x062E: "x", 0x062F: "d", 0x0630: "dh",
    0x0631: "r", 0x0632: "z", 0x0633: "s", 0x0634: "sh", 0x0635: "S", 0x0636: "Z", 0x0637: "tt",
    0x0638: "zz", 0x0639: "c", 0x063A: "gh", 0x0640: "-", 0x0641: "f", 0x0642: "q", 0x0644: "l",
    0x0645: "m", 0x0646: "n", 0x0648: "w", 0x0679: "T", 0x067E: "p", 0x0685: "ts", 0x0686: "ch",
    0x0687: "chh", 0x0688: "D", 0x0691: "R", 0x0698: "zh", 0x0699: "Rh", 0x06A9: "k",
    0x06AF: "g", 0x06BA: "N", 0x06BB: "Nr", 0x06BE: "h", 0x06C1: "hh", 0x06CC: "y", 0x06D2: "e",
    0x075C: "ss", 0x0768: "nt",
}


def cells(text):
    """Character cells a struck text takes: a backspace goes back one."""
    return sum(-1 if c == "\b" else 1 for c in text)


def single(ch, cp437):
    """The code page 437 text for one character, or None."""
    if ch in cp437:
        return chr(cp437[ch])
    if ord(ch) < 0x80:
        return ch
    if ch in LETTERS:
        return LETTERS[ch]
    if ord(ch) in ARABIC:
        return ARABIC[ord(ch)] + "\b\xf9"
    return None


def approximation(key, cp437):
    """The code page 437 text that stands for the key, or None."""
    if len(key) == 1 and key in MARK_SIGN:  # a lone mark: struck over the character before
        return "\b" + MARK_SIGN[key]
    # The letter with as many of its marks as the code page (or the table) has it, then the
    # others struck over it; the key as written first, then decomposed.
    for parts in (key, unicodedata.normalize("NFD", key)):
        for n in range(len(parts), 0, -1):
            head = unicodedata.normalize("NFC", parts[:n])
            rest = parts[n:]
            if len(head) != 1 or not all(m in MARK_SIGN for m in rest):
                continue
            base = single(head, cp437)
            if base is not None:
                return base + "".join("\b" + MARK_SIGN[m] for m in rest)
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--utf8font", required=True, help="the folder data/utf8font")
    ap.add_argument("--unifont", required=True)
    ap.add_argument("--console", required=True, help="the 16-row console font")
    ap.add_argument("--out-dir", required=True)
    args = ap.parse_args()

    g = load_generator(args.utf8font)
    inventory = g.read_inventory(os.path.join(args.utf8font, "inventory.txt"))
    keys = []
    for k in inventory + [m for k in inventory for m in k if g.is_mark(m)]:
        if k not in keys:
            keys.append(k)
    needed = set(keys)
    # Beyond the dictionaries: the letters the approximations know (the phonetic letters of
    # other texts), where the screen font has them too.
    keys += [k for k in LETTERS if k not in needed]
    height, console = g.load_psf(args.console)
    glyphs = g.Glyphs(16, g.load_unifont(args.unifont), console,
                      g.load_drawn(os.path.join(args.utf8font, "drawn.txt")))
    cp437 = dict(g.CP437)
    cp437.pop("\u00ad", None)

    dot1 = ["# Generated by mkprinterglyphs.py: font 1 of DOT24.FNT. Do not edit."]
    dot2 = ["# Generated by mkprinterglyphs.py: font 2 of DOT24.FNT. Do not edit."]
    pc = ["# Generated by mkprinterglyphs.py: font 1 of PC437.FNT. Do not edit."]
    # Every character of the printer's code page as itself.
    for ch, code in sorted(cp437.items(), key=lambda e: e[1]):
        dot1.append("glyph %s 18 %s    # %s" % (quoted(ch.encode("utf-8")), quoted(bytes([code])),
                                               comment(ch)))
        pc.append(dot1[-1])
    failed = []
    seen = {}

    def reference(key):
        # What the 16-row screen font shows (itself different for every character that Unifont
        # draws apart): two keys may share an approximation only when it shows them alike.
        if len(key) == 1 and g.is_mark(key):
            key = " " + key
        return g.definition(key, glyphs)

    for key in keys:
        composed = unicodedata.normalize("NFC", key)
        if composed in cp437:
            if composed != key:  # the same character in decomposed form
                line = "glyph %s 18 %s    # %s" % (quoted(key.encode("utf-8")),
                                                  quoted(bytes([cp437[composed]])), comment(key))
                dot1.append(line)
                pc.append(line)
            continue
        text = approximation(key, cp437)
        defn = g.definition(key, glyphs)
        if len(key) == 1 and g.is_mark(key) and text is not None:
            # A mark with no letter of its own in the font (after a letter that has no glyph
            # with it) is struck over the character before, on both printers.
            dot1.append("glyph %s 0 %s    # %s" % (quoted(key.encode("utf-8")),
                                                   quoted(text.encode("latin-1")), comment(key)))
        elif defn is None or defn[0] != "bitmap":
            if key in needed:
                failed.append("%s: no glyph" % g.describe(key))
        else:
            dot1 += art_lines(key, defn[1], 24, False)
            dot2 += art_lines(key, defn[1], 48, True)
        if text is None:
            failed.append("%s: no approximation" % g.describe(key))
            continue
        if text in seen and reference(seen[text]) != reference(key):
            failed.append("%s and %s: the same approximation" % (g.describe(seen[text]),
                                                                 g.describe(key)))
        seen.setdefault(text, key)
        pc.append("glyph %s %d %s    # %s" % (quoted(key.encode("utf-8")), 18 * max(0, cells(text)),
                                              quoted(text.encode("latin-1")), comment(key)))
    if failed:
        for f in failed:
            print("mkprinterglyphs: " + f, file=sys.stderr)
        sys.exit(1)
    for name, lines in (("DOT24-1.pfs", dot1), ("DOT24-2.pfs", dot2), ("PC437-1.pfs", pc)):
        with open(os.path.join(args.out_dir, name), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
