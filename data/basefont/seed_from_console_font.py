#!/usr/bin/env python3
"""Developer script, run once: seeds the base character sets (text art) from the public-domain
VGA console fonts of Debian's console-setup-linux package. The build never runs it.

    python3 seed_from_console_font.py /usr/share/consolefonts

writes base08.txt, base10.txt, base14.txt and base16.txt. Each character comes from Uni2-VGA<h>
or, when that font lacks it, from the first other VGA font of that height that has it; a few
that no font has are drawn by hand below. The 10-row set is the 8-row set
with one row added above and below (box-drawing and block characters repeat their edge rows
so that they still join)."""
import glob
import gzip
import struct
import sys

# Code page 437: the character each byte shows (00h-1Fh and 7Fh in their graphic forms).
CP437 = (
    "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0"
)
assert len(CP437) == 256, len(CP437)

# Stand-ins when a console font lacks a character.
FALLBACK = {"►": "▶", "◄": "◀", "\u00a0": " "}

# Characters that none of the fonts has, drawn by hand in 8 rows (centred in taller cells).
HAND = {
    "∞": ["........", "........", ".##..##.", "#..##..#", "#..##..#", ".##..##.", "........", "........"],
    "∩": ["........", "..###...", ".#...#..", ".#...#..", ".#...#..", ".#...#..", "........", "........"],
    "≡": ["........", "#######.", "........", "#######.", "........", "#######.", "........", "........"],
    "₧": ["###.....", "#..#.#..", "#..####.", "###..#..", "#....#..", "#....#.#", "#.....#.", "........"],
}


def read_psf(path):
    data = gzip.open(path).read()
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count = 512 if mode & 1 else 256
        glyphs = [data[4 + i * height:4 + (i + 1) * height] for i in range(count)]
        pos = 4 + count * height
        table = {}
        if mode & 2:
            for i in range(count):
                while True:
                    (u,) = struct.unpack_from("<H", data, pos)
                    pos += 2
                    if u == 0xFFFF:
                        break
                    if u == 0xFFFE:
                        continue
                    table.setdefault(chr(u), i)
        return height, 8, glyphs, table
    magic, _, hsize, flags, count, size, height, width = struct.unpack_from("<8I", data)
    assert magic == 0x864AB572
    glyphs = [data[hsize + i * size:hsize + (i + 1) * size] for i in range(count)]
    pos = hsize + count * size
    table = {}
    if flags & 1:
        i = 0
        while i < count and pos < len(data):
            end = data.index(b"\xff", pos)
            for part in data[pos:end].split(b"\xfe")[0:1]:
                for ch in part.decode("utf-8"):
                    table.setdefault(ch, i)
            pos = end + 1
            i += 1
    return height, width, glyphs, table


def hand_drawn(ch, height):
    rows = [int(r.replace("#", "1").replace(".", "0"), 2) for r in HAND[ch]]
    top = (height - 8) // 2
    return bytes(top) + bytes(rows) + bytes(height - 8 - top)


def cp437_glyphs(fonts, height, mirror_not):
    """The 256 glyphs, each from the first font (in order) that has the character."""
    out = []
    for code, ch in enumerate(CP437):
        if code == 0:
            out.append(bytes(height))
            continue
        if ch == "⌐":  # the mirror image of the not sign
            out.append(mirror_not)
            continue
        if ch in HAND:
            out.append(hand_drawn(ch, height))
            continue
        key = ch if any(ch in t for _, t in fonts) else FALLBACK.get(ch, ch)
        for glyphs, table in fonts:
            if key in table:
                out.append(glyphs[table[key]])
                break
        else:
            sys.exit(f"no glyph for {code:02X} {ch!r} in {height} rows")
    return out


def mirror(rows):
    return bytes(int(f"{r:08b}"[::-1], 2) for r in rows)


def joins_vertically(code):
    return 0xB0 <= code <= 0xDF


def write_set(name, height, glyphs, source):
    with open(name, "w", encoding="utf-8") as f:
        f.write(f"# Base character set, 8 x {height}, code page 437.\n")
        f.write(f"# Seeded from {source} (console-setup-linux; see LICENSE.txt).\n")
        for code, rows in enumerate(glyphs):
            shown = CP437[code] if code not in (0, 0xFF) else ""
            f.write(f"\n= {code:02X} {shown}".rstrip() + "\n")
            for r in rows:
                f.write("".join("#" if r & (0x80 >> b) else "." for b in range(8)) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/consolefonts"
    sets = {}
    for h in (8, 14, 16):
        names = [f"Uni2-VGA{h}.psf.gz"] + sorted(
            p.rsplit("/", 1)[1] for p in glob.glob(f"{root}/*-VGA{h}.psf.gz")
            if not p.endswith(f"/Uni2-VGA{h}.psf.gz"))
        fonts = []
        for name in names:
            height, width, glyphs, table = read_psf(f"{root}/{name}")
            assert height == h and width == 8
            fonts.append((glyphs, table))
        glyphs, table = fonts[0]
        glyphs = cp437_glyphs(fonts, h, mirror(glyphs[table["¬"]]))
        sets[h] = glyphs
        write_set(f"base{h:02d}.txt", h, glyphs, f"Uni2-VGA{h}.psf.gz and the other *-VGA{h} fonts")
    ten = []
    for code, rows in enumerate(sets[8]):
        if joins_vertically(code):
            ten.append(rows[:1] + rows + rows[-1:])
        else:
            ten.append(b"\0" + rows + b"\0")
    write_set("base10.txt", 10, ten, "the 8-row set, one row added above and below")


if __name__ == "__main__":
    main()
