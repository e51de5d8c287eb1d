#!/usr/bin/env python3
"""Write a screen font (.CHR) whose keys are UTF-8 byte sequences, so that UTF-8 text shows
properly through the screen-font library's own mechanism (longest key wins).

Each key is a character or a base-plus-combining-mark sequence encoded in UTF-8. Its
definition is a code page 437 character where the (composed) character exists there, else an
8-pixel-wide bitmap glyph, taken in this order from: the glyphs drawn by hand for the height
(drawn.txt: the marks and the letters that scaling would merge at 8 rows); a console font of
the requested height; the letter with its marks laid over (or under) it; GNU Unifont (16 rows)
scaled to the height. Letters of the Arabic script are drawn in their isolated forms, as
Unifont has them at their own code points.

A console font's glyph is taken only for the character it was drawn for: a glyph that the
font lists for several characters stands in for all but the first (the hyphen's glyph for the
en dash), the few glyphs that are drawn as another letter are named in WRONG_CONSOLE, and
blank glyphs of characters with ink are holes.

The font never breaks the limits of the screen-font loader: characters that do not fit are left
out, lowest priority first, and named on standard error.

Usage:
  mkutf8font.py --height 16 --unifont unifont.hex [--console FONT.psf.gz]
                --inventory inventory.txt [--drawn drawn.txt] --out UTF8-16.CHR
                [--extra 0x0400-0x04FF] [--max-bytes 20000] [--max-entries 1500]
"""
import argparse
import gzip
import struct
import sys
import unicodedata

# The limits of the loader: the file is read into a 20,000-byte buffer (a text that fills it is
# refused) and the entry table holds 1,500 entries; the compiled block has 16-bit lengths.
MAX_BYTES = 20000
MAX_ENTRIES = 1500
MAX_BLOCK = 65535

# Code page 437, bytes 128 to 255.
CP437_HIGH = (
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0"
)
CP437 = {ch: 128 + i for i, ch in enumerate(CP437_HIGH)}
CP437["\u00ad"] = 0x2D  # a soft hyphen shows where a line is broken: as the hyphen

# Characters of the dictionaries the fonts are made for (see inventory.txt) that the fonts
# leave out, with the reason. None at present.
LEFT_OUT = {}

# Glyphs of the console fonts (Uni2-VGA*) that show another letter than the one they are listed
# for, by height: K and k with cedilla drawn as O and o with acute, N with acute as L with
# cedilla. These characters are composed or drawn instead.
WRONG_CONSOLE = {8: "Ķķ\u0143", 14: "\u0143"}

LATIN1 = range(0x00A0, 0x0100)
LATIN_EXTENDED_A = range(0x0100, 0x0180)
IPA = range(0x0250, 0x02B0)


def is_mark(ch):
    return unicodedata.category(ch) in ("Mn", "Me")


# --- glyph sources ------------------------------------------------------------------------

def load_unifont(path):
    """GNU Unifont .hex: code point -> 16 row bytes (8-pixel-wide glyphs only)."""
    glyphs = {}
    with open(path, encoding="ascii") as f:
        for line in f:
            code, _, bits = line.strip().partition(":")
            if len(bits) == 32:
                glyphs[int(code, 16)] = bytes.fromhex(bits)
    return glyphs


def load_psf(path):
    """A PC screen font (.psf or .psf.gz, version 1 or 2, 8 pixels wide) with its Unicode
    table: returns (height, code point -> row bytes), each glyph for the first character the
    table lists for it (the others use it as a stand-in)."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()
    glyphs = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        base, size = 4, height
        table = base + count * size
        index, pos, first = 0, table, True
        while mode & 2 and index < count and pos + 1 < len(data):
            u = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            if u == 0xFFFF:
                index, first = index + 1, True
            elif u == 0xFFFE:
                first = False  # sequences follow: none is taken
            elif first:
                glyphs.setdefault(u, data[base + index * size:base + (index + 1) * size])
                first = False
        return height, glyphs
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572 or width != 8 or not flags & 1:
        raise SystemExit("%s: not an 8-pixel-wide PC screen font with a Unicode table" % path)
    index, pos, first = 0, header + count * size, True
    while index < count and pos < len(data):
        b = data[pos]
        if b == 0xFF:
            index, pos, first = index + 1, pos + 1, True
        elif b == 0xFE:
            pos, first = pos + 1, False
        else:
            n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
            ch = data[pos:pos + n].decode("utf-8", "replace")
            if len(ch) == 1 and first:
                glyphs.setdefault(ord(ch), data[header + index * size:header + index * size + height])
            first = False
            pos += n
    return height, glyphs


def row_map(height):
    """Which Unifont rows make each row of a glyph of the given height. The same map serves
    every glyph of a font, so letters keep the baseline of the console fonts they stand beside
    (Unifont: accents of capitals in rows 0-3, capitals from row 4, small letters from row 6,
    last row above the baseline 13; console fonts of 14 and 16 rows: capitals from row 2, small
    letters from row 5, last row above the baseline 11; 8 rows: capitals from row 0, small
    letters from row 2, baseline under row 6)."""
    if height == 16:  # capital accents squeezed into two rows, the rest two rows up
        return [[0, 1], [2, 3]] + [[r] for r in range(4, 16)] + [[], []]
    if height == 14:
        return [[0, 1], [2, 3]] + [[r] for r in range(4, 16)]
    if height == 8:  # x-height in rows 2-6 and a descender row, as the 8-row PC fonts have it
        return [[2, 3], [4, 5], [6], [7, 8], [9, 10], [11, 12], [13], [14, 15]]
    raise SystemExit("unsupported height %d (8, 14 or 16)" % height)


def map_row(row16, height):
    """The row of a glyph of the given height that Unifont row `row16` lands in."""
    for out, group in enumerate(row_map(height)):
        if group and row16 <= group[-1]:
            return out
    return height - 1


def scale(rows16, height):
    out = bytearray()
    for group in row_map(height):
        b = 0
        for r in group:
            b |= rows16[r]
        out.append(b)
    return bytes(out)


def embolden(rows):
    """Unifont strokes are one pixel wide; the PC console fonts use two."""
    return bytes(b | (b >> 1) for b in rows)


def ink_rows(bitmap):
    rows = [i for i, b in enumerate(bitmap) if b]
    return (rows[0], rows[-1]) if rows else None


def load_drawn(path):
    """Glyphs drawn by hand (drawn.txt): (height, key) -> rows of a letter, and
    (height, mark, form) -> (position, rows of ink) of a combining mark, form "" or "stacked"
    (the one-row form used when several marks lie on the same side)."""
    letters, marks = {}, {}
    if not path:
        return letters, marks
    entry, rows = None, []

    def finish():
        if entry is None:
            return
        kind, height, key, where, form = entry
        bits = bytes(int(r.replace("#", "1").replace(".", "0"), 2) for r in rows)
        if kind == "glyph":
            if len(bits) != height:
                raise SystemExit("%s: %s has %d rows, not %d" % (path, describe(key), len(bits), height))
            letters[(height, key)] = bits
        else:
            marks[(height, key, form)] = (where, bits)

    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.startswith("= "):
                finish()
                words = line[2:].split("#", 1)[0].split()
                kind = "mark" if words and words[0] == "mark" else "glyph"
                words = words[1:] if kind == "mark" else words
                cps = [w for w in words if w.startswith("U+")]
                rest = [w for w in words if not w.startswith("U+")]
                if not cps or not rest or not rest[0].isdigit():
                    raise SystemExit("%s:%d: = [mark] U+XXXX... HEIGHT [above|below] [stacked]"
                                     % (path, number))
                key = "".join(chr(int(w[2:], 16)) for w in cps)
                where = rest[1] if len(rest) > 1 else ""
                form = rest[2] if len(rest) > 2 else ""
                if (kind == "mark" and where not in ("above", "below")) or form not in ("", "stacked") \
                        or len(rest) > 3 or (kind == "glyph" and len(rest) > 1):
                    raise SystemExit("%s:%d: = [mark] U+XXXX... HEIGHT [above|below] [stacked]"
                                     % (path, number))
                entry, rows = (kind, int(rest[0]), key, where, form), []
            elif entry is not None and len(line) == 8 and set(line) <= set("#."):
                rows.append(line)
            elif line.strip() == "" or line.startswith("#"):
                finish()
                entry = None
            else:
                raise SystemExit("%s:%d: not a row of 8 pixels" % (path, number))
    finish()
    return letters, marks


# Combining classes of marks below their letter; other marks go where Unifont puts them.
BELOW_CLASSES = (202, 214, 218, 220, 222, 233)
ABOVE_CLASSES = (214, 216, 228, 230, 232, 234)


class Glyphs:
    def __init__(self, height, unifont, console, drawn=({}, {})):
        self.height = height
        self.unifont = unifont
        self.console = console or {}
        self.bold = console is not None
        self.drawn_letters = {k: v for (h, k), v in drawn[0].items() if h == height}
        self.drawn_marks = {(k, form): v for (h, k, form), v in drawn[1].items() if h == height}
        for ch in WRONG_CONSOLE.get(height, ""):
            self.console.pop(ord(ch), None)
        # A blank glyph for a character with ink is a hole in the console font (the pilcrow
        # at 14 rows).
        for cp in [cp for cp, g in self.console.items() if not any(g)]:
            if unicodedata.category(chr(cp))[0] not in "ZC":
                del self.console[cp]

    def drawn(self, key):
        return self.drawn_letters.get(key)

    def get(self, cp):
        """Bitmap of a single code point at the font's height, or None."""
        ch = chr(cp)
        if ch in self.drawn_letters:
            return self.drawn_letters[ch]
        if not is_mark(ch) and cp in self.console:
            return self.console[cp]
        if is_mark(ch):
            shape, top = self.mark(ch)
            if shape is None:
                return None
            out = bytearray(self.height)
            for i, b in enumerate(shape):
                if 0 <= top + i < self.height:
                    out[top + i] = b
            return bytes(out)
        if cp not in self.unifont:
            return None
        g = scale(self.unifont[cp], self.height)
        return embolden(g) if self.bold else g

    def below(self, ch):
        """Whether a combining mark lies below its letter."""
        drawn = self.drawn_marks.get((ch, ""))
        if drawn:
            return drawn[0] == "below"
        cls = unicodedata.combining(ch)
        if cls in BELOW_CLASSES:
            return True
        if cls in ABOVE_CLASSES:
            return False
        g = self.unifont.get(ord(ch))
        rows = ink_rows(g) if g else None
        return bool(rows) and rows[0] >= 8

    def mark(self, ch, stacked=False):
        """A combining mark as (rows of ink, its top row at this height when alone), or
        (None, 0). A drawn mark lies right above the x-height (below: in the last row); small
        heights squeeze Unifont's mark to one row, or two for tall marks."""
        drawn = (stacked and self.drawn_marks.get((ch, "stacked"))) or self.drawn_marks.get((ch, ""))
        if drawn:
            where, shape = drawn
            if where == "below":
                return shape, self.height - len(shape)
            return shape, max(0, x_height_top(self.height) - len(shape))
        g = self.unifont.get(ord(ch))
        rows = ink_rows(g) if g else None
        if rows is None:
            return None, 0
        shape = bytes(g[rows[0]:rows[1] + 1])
        if self.height <= 8 and len(shape) > 1:
            shape = bytes(shape[i] | (shape[i + 1] if i + 1 < len(shape) else 0)
                          for i in range(0, len(shape), 2))
        if self.bold:
            shape = embolden(shape)
        return shape, map_row(rows[0], self.height)


def x_height_top(height):
    """The top row of the small letters of the console fonts."""
    return {8: 2, 14: 5, 16: 5}.get(height, height // 3)


def make_room(rows, need, below):
    """The letter with `need` free rows below (or above) its ink: moved up (or down) as far as
    the cell allows, then squeezed by merging the two neighbouring rows that differ least
    (rows that repeat, as the stems of I or U, go first), as the PC fonts draw accented
    capitals."""
    rows = bytearray(rows)
    height = len(rows)
    ink = ink_rows(rows)
    if not ink:
        return rows
    free = height - 1 - ink[1] if below else ink[0]
    if free >= need:
        return rows
    move = min(need - free, ink[0] if below else height - 1 - ink[1])
    if move:
        rows = rows[move:] + bytearray(move) if below else bytearray(move) + rows[:height - move]
        ink = ink_rows(rows)
    while (height - 1 - ink[1] if below else ink[0]) < need and ink[1] > ink[0]:
        i = min(range(ink[0], ink[1]), key=lambda r: bin(rows[r] ^ rows[r + 1]).count("1"))
        merged = rows[i] | rows[i + 1]
        if below:
            rows = rows[:i] + bytearray([merged]) + rows[i + 2:] + bytearray(1)
        else:
            rows = bytearray(1) + rows[:i] + bytearray([merged]) + rows[i + 2:]
        ink = ink_rows(rows)
    return rows


# The dotless forms that carry marks above in place of the dot.
DOTLESS = {"i": "\u0131", "j": "\u0237"}


def compose(base, marks, glyphs, base_char=""):
    """The letter's bitmap with each mark laid above or below it, stacked outwards. A letter
    without ink (a space) gets its marks below from the last rows up, so that they stay apart.
    None when a mark has no glyph."""
    height = glyphs.height
    out = bytearray(base)
    gap = 0 if height <= 8 else 1
    above = [m for m in marks if not glyphs.below(m)]
    below = [m for m in marks if glyphs.below(m)]
    if not ink_rows(out) and below:
        shapes = [glyphs.mark(m, stacked=len(below) > 1)[0] for m in below]
        if any(sh is None for sh in shapes):
            return None
        top = height - sum(len(sh) for sh in shapes)
        for sh in shapes:
            for i, b in enumerate(sh):
                if 0 <= top + i < height:
                    out[top + i] |= b
            top += len(sh)
        below = []
    for mark in marks:
        if mark not in above and mark not in below:
            continue
        is_below = mark in below
        shape, natural_top = glyphs.mark(mark, stacked=len(below if is_below else above) > 1)
        if shape is None:
            return None
        out = make_room(out, len(shape) + gap, is_below)
        ink = ink_rows(out)
        if is_below:
            top = (ink[1] + 1 + gap) if ink else natural_top
            top = min(top, height - len(shape))
        else:
            top = (ink[0] - gap - len(shape)) if ink else natural_top
            top = max(top, 0)
        for i, b in enumerate(shape):
            if 0 <= top + i < height:
                out[top + i] |= b
    return bytes(out)


# --- what goes into the font ---------------------------------------------------------------

def read_inventory(path):
    keys = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].split()
            cps = [int(w[2:], 16) for w in line if w.startswith("U+")]
            if cps:
                keys.append("".join(map(chr, cps)))
    return keys


def parse_range(text):
    lo, _, hi = text.partition("-")
    return range(int(lo, 0), int(hi or lo, 0) + 1)


def wanted_keys(inventory, extra):
    """Keys in priority order: the measured characters and sequences, the lone marks they use,
    Latin-1, Latin Extended-A, the IPA letters, then any extra ranges."""
    keys = list(inventory)
    keys += [m for k in inventory for m in k if is_mark(m)]
    for r in [LATIN1, LATIN_EXTENDED_A, IPA] + extra:
        keys += [chr(cp) for cp in r if unicodedata.category(chr(cp)) != "Cn"]
    seen, ordered = set(), []
    for k in keys:
        if k not in seen and (len(k) > 1 or ord(k) >= 0x80):
            seen.add(k)
            ordered.append(k)
    return ordered


def definition(key, glyphs):
    """('char', byte) or ('bitmap', rows), or None when nothing can show the key."""
    drawn = glyphs.drawn(key)
    if drawn is not None:
        return ("bitmap", drawn)
    composed = unicodedata.normalize("NFC", key)
    if len(composed) == 1 and composed in CP437:
        return ("char", CP437[composed])
    if len(composed) == 1 and not is_mark(composed):
        if glyphs.drawn(composed) is not None:
            return ("bitmap", glyphs.drawn(composed))
        if ord(composed) in glyphs.console:
            return ("bitmap", glyphs.console[ord(composed)])
    if len(key) == 1 and is_mark(key):  # a lone mark takes a cell of its own, as on a space
        g = compose(bytes(glyphs.height), key, glyphs)
        return ("bitmap", g) if g is not None else None
    # The letter and its marks laid over it, in the style of the letters around; else the
    # character as Unifont draws it.
    parts = unicodedata.normalize("NFD", key)
    base, marks = parts[0], parts[1:]
    if marks and all(is_mark(m) for m in marks):
        if any(not glyphs.below(m) for m in marks) and base in DOTLESS:
            if glyphs.get(ord(DOTLESS[base])) is not None:
                base = DOTLESS[base]
        b = glyphs.get(ord(base))
        if b is not None:
            g = compose(b, marks, glyphs, base)
            if g is not None:
                return ("bitmap", g)
    if len(composed) == 1:
        g = glyphs.get(ord(composed))
        if g is not None:
            return ("bitmap", g)
    return None


# --- the .CHR text form ---------------------------------------------------------------------

def escape_high(data):
    """Bytes 128-255 written as 225 and the byte less 128, so the file stays 7-bit clean and no
    byte is read as an end of key (253) or a new entry (254)."""
    out = bytearray()
    for b in data:
        out += bytes([225, b - 128]) if b >= 128 else bytes([b])
    return bytes(out)


def encode_entry(key, defn, height):
    """(bytes in the file, bytes the loader keeps in its buffer, bytes in the compiled block)."""
    k = key.encode("utf-8")
    text = bytes([254]) + escape_high(k) + bytes([253])
    kept = len(text)
    kind, value = defn
    if kind == "char":
        d = escape_high(bytes([value]))
        compiled_def = 1
    else:
        d = bytearray([127])
        for b in value:
            d += bytes([225, b - 128]) if b == 225 else bytes([b])
        compiled_def = height + 4
        kept += 1 + height  # the loader resolves the escapes inside bitmaps while copying
        text += bytes(d)
        return text, kept, len(k) + 4 + compiled_def
    text += d
    return text, kept + len(d), len(k) + 4 + compiled_def


def build(keys, glyphs, max_bytes, max_entries):
    height = glyphs.height
    used = 0            # bytes kept in the loader's buffer
    block = 522         # compiled block so far
    entries = []
    left_out = []
    for key in keys:
        defn = definition(key, glyphs)
        if defn is None:
            left_out.append((key, "no glyph at %d rows" % height))
            continue
        text, kept, compiled = encode_entry(key, defn, height)
        if (len(entries) + 1 > max_entries or used + kept >= max_bytes
                or block + compiled + 4 > MAX_BLOCK):
            left_out.append((key, "the font is full"))
            continue
        entries.append((key, defn, text))
        used += kept
        block += compiled
    # Character entries last: the file then never ends in a bitmap byte of 26, which a reader
    # would take for an end-of-file mark.
    entries.sort(key=lambda e: e[1][0] == "char")
    body = bytes([253, height]) + b"".join(e[2] for e in entries)
    return body, entries, left_out


def describe(key):
    return " ".join("U+%04X" % ord(c) for c in key)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--height", type=int, required=True)
    ap.add_argument("--unifont", required=True)
    ap.add_argument("--console")
    ap.add_argument("--inventory", required=True)
    ap.add_argument("--drawn", help="glyphs drawn by hand (drawn.txt)")
    ap.add_argument("--extra", action="append", default=[])
    ap.add_argument("--max-bytes", type=int, default=MAX_BYTES)
    ap.add_argument("--max-entries", type=int, default=MAX_ENTRIES)
    ap.add_argument("--strict", action="store_true",
                    help="fail instead of leaving characters out")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    console = None
    if args.console:
        h, console = load_psf(args.console)
        if h != args.height:
            raise SystemExit("%s has %d rows, not %d" % (args.console, h, args.height))
    glyphs = Glyphs(args.height, load_unifont(args.unifont), console, load_drawn(args.drawn))
    keys = wanted_keys(read_inventory(args.inventory), [parse_range(r) for r in args.extra])
    body, entries, left_out = build(keys, glyphs, min(args.max_bytes, MAX_BYTES),
                                    min(args.max_entries, MAX_ENTRIES))
    for key, why in left_out:
        print("%s: left out %s (%s): %s" % (args.out, describe(key), key, why), file=sys.stderr)
    if left_out and args.strict:
        raise SystemExit("%s: not written, %d characters left out" % (args.out, len(left_out)))
    with open(args.out, "wb") as f:
        f.write(body)
    bitmaps = sum(1 for e in entries if e[1][0] == "bitmap")
    print("%s: %d rows, %d keys (%d bitmaps), %d bytes" % (
        args.out, args.height, len(entries), bitmaps, len(body)))


if __name__ == "__main__":
    main()
