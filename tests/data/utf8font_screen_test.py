#!/usr/bin/env python3
"""KIVO shows UTF-8 records on the emulated screen with the generated UTF-8 fonts.

Runs the real kivo on three records of the example dictionary (accented letters, IPA letters,
a schwa with a combining grave) with examples/hdi.ans, through the headless presenter, and
compares the snapshot taken at the closing "Press <ENTER>" with the expected one: the pixels
of a graphics screen, the characters of a text screen. UPDATE_EXPECTED=1 rewrites the
expected snapshots from what kivo shows now (look at them before committing).

Usage: utf8font_screen_test.py SOURCE_DIR BIN_DIR
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SOURCE_DIR, BIN_DIR = sys.argv[1:3]
HERE = os.path.join(SOURCE_DIR, "tests", "data", "utf8font_screen")
UPDATE = os.environ.get("UPDATE_EXPECTED") == "1"


def png_pixels(path):
    """Width, height and rows of palette indices of an 8-bit indexed PNG."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG"
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", chunk)
            assert (depth, colour) == (8, 3), path + ": not 8-bit indexed"
        elif kind == b"IDAT":
            idat += chunk
    raw, rows, prev, at = zlib.decompress(idat), [], bytearray(width), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + width])
        at += 1 + width
        for x in range(width):
            a = line[x - 1] if x else 0
            b, c = prev[x], (prev[x - 1] if x else 0)
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def art(rows, top, bottom, width):
    return "\n".join("".join("#" if v else "." for v in row[:width]) for row in rows[top:bottom])


class KivoScreen(unittest.TestCase):
    def show(self, machine, font):
        """Runs kivo on the records; returns the snapshot directory."""
        out = tempfile.mkdtemp(prefix="utf8screen-")
        self.addCleanup(shutil.rmtree, out)
        script = os.path.join(out, "keys.txt")
        with open(script, "w") as f:
            f.write("snap screen\nkey enter\n")
        env = dict(os.environ, YX_MACHINE=machine, YX_DISPLAY="headless", YX_SCRIPT=script,
                   YX_SNAPSHOT=out)
        args = [os.path.join(BIN_DIR, "kivo"), "-s",
                "-a", os.path.join(SOURCE_DIR, "examples", "hdi.ans")]
        if font:
            args += ["-f", os.path.join(BIN_DIR, font)]
        run = subprocess.run(args + [os.path.join(HERE, "records.sfm")], env=env,
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
        self.assertEqual(run.returncode, 0, run.stderr.decode(errors="replace"))
        return out

    def check_picture(self, machine, font, cell_rows):
        got = os.path.join(self.show(machine, font), "screen.png")
        expected = os.path.join(HERE, machine + ".png")
        if UPDATE:
            shutil.copyfile(got, expected)
        gw, gh, grows = png_pixels(got)
        ew, eh, erows = png_pixels(expected)
        self.assertEqual((gw, gh), (ew, eh))
        # Compare text row by text row, so that a failure shows the row that differs.
        for top in range(0, gh, cell_rows):
            bottom = top + cell_rows
            if grows[top:bottom] != erows[top:bottom]:
                self.fail("%s: text row %d differs\nexpected:\n%s\nshown:\n%s" % (
                    machine, top // cell_rows, art(erows, top, bottom, 26 * 8),
                    art(grows, top, bottom, 26 * 8)))

    def test_vga_16_rows(self):
        self.check_picture("vga", "UTF8-16.CHR", 16)

    def test_ega_14_rows(self):
        self.check_picture("ega", "UTF8-14.CHR", 14)

    def test_cga_8_rows(self):
        self.check_picture("cga", "UTF8-8.CHR", 8)

    def test_text_mode_shows_the_code_page_437_characters(self):
        # Keys defined as code page 437 characters show as those characters; bitmap glyphs
        # cannot be shown in a text mode.
        got = os.path.join(self.show("mda", "UTF8-16.CHR"), "screen.txt")
        expected = os.path.join(HERE, "mda.txt")
        if UPDATE:
            shutil.copyfile(got, expected)
        with open(got, encoding="utf-8") as f, open(expected, encoding="utf-8") as g:
            text, want = f.read(), g.read()
        self.assertEqual(text, want)
        self.assertIn("\\dn fumée", text)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
