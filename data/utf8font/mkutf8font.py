#!/usr/bin/env python3
"""Write a screen font (.CHR) whose keys are UTF-8 byte sequences, so that UTF-8 text shows
properly through the screen-font library's own mechanism (longest key wins).

Each key is a character or a base-plus-combining-mark sequence encoded in UTF-8. Its
definition is a code page 437 character where the (composed) character exists there, else an
8-pixel-wide bitmap glyph: taken from a console font of the requested height where it has the
character, else from GNU Unifont (16 rows) scaled to the height; a sequence with no glyph of its
own is drawn as its letter with the marks laid over (or under) it.

The font never breaks the limits of the screen-font loader: characters that do not fit are left
out, lowest priority first, and named on standard error.

Usage:
  mkutf8font.py --height 16 --unifont unifont.hex [--console FONT.psf.gz]
                --inventory inventory.txt --out UTF8-16.CHR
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
CP437["β"] = 0xE1  # the sharp s of the PC is drawn like a Greek beta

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
    table: returns (height, code point -> row bytes)."""
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        data = f.read()
    glyphs = {}
    if data[:2] == b"\x36\x04":
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        base, size = 4, height
        table = base + count * size
        index, pos = 0, table
        while mode & 2 and index < count and pos + 1 < len(data):
            u = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            if u == 0xFFFF:
                index += 1
            elif u != 0xFFFE:
                glyphs.setdefault(u, data[base + index * size:base + (index + 1) * size])
        return height, glyphs
    magic, _, header, flags, count, size, height, width = struct.unpack_from("<8I", data)
    if magic != 0x864AB572 or width != 8 or not flags & 1:
        raise SystemExit("%s: not an 8-pixel-wide PC screen font with a Unicode table" % path)
    index, pos = 0, header + count * size
    while index < count and pos < len(data):
        b = data[pos]
        if b == 0xFF:
            index, pos = index + 1, pos + 1
        elif b == 0xFE:
            pos += 1
        else:
            n = 1 if b < 0x80 else 2 if b < 0xE0 else 3 if b < 0xF0 else 4
            ch = data[pos:pos + n].decode("utf-8", "replace")
            if len(ch) == 1:
                glyphs.setdefault(ord(ch), data[header + index * size:header + index * size + height])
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


class Glyphs:
    def __init__(self, height, unifont, console):
        self.height = height
        self.unifont = unifont
        self.console = console or {}
        self.bold = console is not None

    def get(self, cp):
        """Bitmap of a single code point at the font's height, or None."""
        if not is_mark(chr(cp)) and cp in self.console:
            return self.console[cp]
        if cp not in self.unifont:
            return None
        if is_mark(chr(cp)):
            shape, top = self.mark(chr(cp))
            out = bytearray(self.height)
            for i, b in enumerate(shape or b""):
                if 0 <= top + i < self.height:
                    out[top + i] = b
            return bytes(out)
        g = scale(self.unifont[cp], self.height)
        return embolden(g) if self.bold else g

    def mark(self, ch):
        """A combining mark as (rows of ink, its top row at this height), or (None, 0). Small
        heights squeeze the mark to one row, or two for tall marks."""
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


def compose(base, marks, glyphs):
    """The letter's bitmap with each mark laid above or below it, stacked outwards."""
    height = glyphs.height
    out = bytearray(base)
    gap = 0 if height <= 8 else 1
    for mark in marks:
        shape, natural_top = glyphs.mark(mark)
        if shape is None:
            return None
        cls = unicodedata.combining(mark)
        below = cls in (202, 214, 218, 220, 222, 233) or (cls == 0 and natural_top >= height // 2)
        ink = ink_rows(out)
        if below:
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
    composed = unicodedata.normalize("NFC", key)
    if len(composed) == 1 and composed in CP437:
        return ("char", CP437[composed])
    if len(composed) == 1 and not is_mark(composed):
        g = glyphs.get(ord(composed))
        if g is not None:
            return ("bitmap", g)
    if len(key) == 1 and is_mark(key):  # a lone mark takes a cell of its own
        g = glyphs.get(ord(key))
        return ("bitmap", g) if g is not None else None
    parts = unicodedata.normalize("NFD", key)
    base, marks = parts[0], parts[1:]
    if not marks or not all(is_mark(m) for m in marks):
        return None
    b = glyphs.get(ord(base))
    if b is None:
        return None
    g = compose(b, marks, glyphs)
    return ("bitmap", g) if g is not None else None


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
    glyphs = Glyphs(args.height, load_unifont(args.unifont), console)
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
