#!/usr/bin/env python3
"""Checks of the UTF-8 screen fonts and their generator.

Usage: utf8font_test.py DATA_DIR BIN_DIR UNIFONT_HEX CONSOLE_FONT_DIR
"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unittest

DATA_DIR, BIN_DIR, UNIFONT, CONSOLE = sys.argv[1:5]
GENERATOR = os.path.join(DATA_DIR, "mkutf8font.py")
INVENTORY = os.path.join(DATA_DIR, "inventory.txt")


def read_chr(path):
    """Parses a .CHR file the way the screen-font loader does. Returns (height, {key: ('char',
    code) or ('bitmap', rows)}, bytes the loader keeps in its buffer)."""
    data = open(path, "rb").read()
    assert data[0] == 253, "no height header"
    height, pos, kept = data[1], 2, 0
    entries = {}

    def unescape(raw):
        out, i = bytearray(), 0
        while i < len(raw):
            if raw[i] == 225 and i + 1 < len(raw) and raw[i + 1] < 128:
                out.append(raw[i + 1] + 128)
                i += 2
            else:
                out.append(raw[i])
                i += 1
        return bytes(out)

    while pos < len(data):
        assert data[pos] == 254, "entry does not start with 254 at %d" % pos
        end = data.index(253, pos + 1)
        key = unescape(data[pos + 1:end]).decode("utf-8")
        kept += end + 1 - pos
        pos = end + 1
        if data[pos] == 127:
            pos += 1
            rows = bytearray()
            while len(rows) < height:
                if data[pos] == 225:
                    rows.append(data[pos + 1] + 128)
                    pos += 2
                else:
                    rows.append(data[pos])
                    pos += 1
            kept += 1 + height
            entries[key] = ("bitmap", bytes(rows))
        else:
            start = pos
            while pos < len(data) and data[pos] != 254:
                pos += 1
            kept += pos - start
            d = unescape(data[start:pos])
            assert len(d) == 1, "definition of %r is not one character" % key
            entries[key] = ("char", d[0])
    assert data[-1] != 26, "a final byte 26 would be taken for an end-of-file mark"
    return height, entries, kept


def inventory_keys():
    keys = []
    for line in open(INVENTORY, encoding="utf-8"):
        cps = [int(w[2:], 16) for w in line.split("#")[0].split() if w.startswith("U+")]
        if cps:
            keys.append("".join(map(chr, cps)))
    return keys


def generate(out, *extra_args, height=16):
    return subprocess.run(
        [sys.executable, GENERATOR, "--height", str(height), "--unifont", UNIFONT, "--console",
         os.path.join(CONSOLE, "Uni2-VGA%d.psf.gz" % height), "--inventory", INVENTORY,
         "--out", out, *extra_args], capture_output=True, text=True, timeout=120)


class ShippedFonts(unittest.TestCase):
    def test_each_height_is_within_the_loader_limits_and_covers_the_inventory(self):
        for height in (16, 14, 8):
            with self.subTest(height=height):
                h, entries, kept = read_chr(os.path.join(BIN_DIR, "UTF8-%d.CHR" % height))
                self.assertEqual(h, height)
                self.assertLess(kept, 20000)
                self.assertLessEqual(len(entries), 1500)
                missing = [k for k in inventory_keys() if k not in entries]
                self.assertEqual(missing, [])
                for cp in list(range(0xA1, 0x100)) + list(range(0x100, 0x180)):
                    self.assertIn(chr(cp), entries)

    def test_definitions(self):
        _, entries, _ = read_chr(os.path.join(BIN_DIR, "UTF8-16.CHR"))
        # Characters of code page 437 stay characters, composed or not.
        self.assertEqual(entries["é"], ("char", 0x82))
        self.assertEqual(entries["e\u0301"], ("char", 0x82))
        self.assertEqual(entries["ñ"], ("char", 0xA4))
        # Others are bitmaps; a mark over a letter adds ink above the letter alone.
        kind, schwa = entries["ə"]
        self.assertEqual(kind, "bitmap")
        kind, schwa_acute = entries["ə\u0301"]
        self.assertEqual(kind, "bitmap")
        self.assertNotEqual(schwa, schwa_acute)
        top = min(i for i, b in enumerate(schwa) if b)
        self.assertTrue(any(schwa_acute[:top]), "no acute above the schwa")
        self.assertEqual(schwa_acute[top:], schwa[top:])
        # A mark below goes under the letter's ink.
        _, c_dot = entries["c\u0323"]
        bottom = max(i for i, b in enumerate(c_dot[:12]) if b)
        self.assertTrue(any(c_dot[bottom + 1:]), "no dot below the c")
        # A lone combining mark has a cell of its own.
        self.assertEqual(entries["\u0301"][0], "bitmap")
        self.assertTrue(any(entries["\u0301"][1]))


    def test_drawn_letters_stand_on_the_baseline_of_the_console_letters(self):
        # The schwa comes from Unifont, whose baseline lies lower than the console fonts'.
        loader = importlib.util.spec_from_file_location("mkutf8font", GENERATOR)
        generator = importlib.util.module_from_spec(loader)
        loader.loader.exec_module(generator)
        for height in (16, 14, 8):
            with self.subTest(height=height):
                _, console = generator.load_psf(
                    os.path.join(CONSOLE, "Uni2-VGA%d.psf.gz" % height))
                _, entries, _ = read_chr(os.path.join(BIN_DIR, "UTF8-%d.CHR" % height))
                kind, schwa = entries["ə"]
                self.assertEqual(kind, "bitmap")
                bottom = lambda rows: max(i for i, b in enumerate(rows) if b)
                self.assertEqual(bottom(schwa), bottom(console[ord("x")]))


class GeneratorLimits(unittest.TestCase):
    def test_a_font_that_would_break_the_limits_is_cut_and_says_what_was_left_out(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "BIG.CHR")
            r = generate(out, "--extra", "0x0370-0x03FF", "--extra", "0x0400-0x052F",
                         "--extra", "0x1E00-0x1FFF", "--extra", "0x2000-0x2BFF")
            self.assertEqual(r.returncode, 0, r.stderr)
            self.assertIn("the font is full", r.stderr)
            _, entries, kept = read_chr(out)
            self.assertLess(kept, 20000)
            self.assertLessEqual(len(entries), 1500)
            # The measured characters come first and are never the ones left out.
            self.assertEqual([k for k in inventory_keys() if k not in entries], [])
            for line in r.stderr.splitlines():
                if "the font is full" in line:
                    self.assertIn("left out U+", line)

    def test_entry_limit_and_strict_mode(self):
        with tempfile.TemporaryDirectory() as tmp:
            out = os.path.join(tmp, "SMALL.CHR")
            r = generate(out, "--max-entries", "40")
            self.assertEqual(r.returncode, 0, r.stderr)
            _, entries, _ = read_chr(out)
            self.assertEqual(len(entries), 40)
            strict = os.path.join(tmp, "STRICT.CHR")
            r = generate(strict, "--max-entries", "40", "--strict")
            self.assertNotEqual(r.returncode, 0)
            self.assertFalse(os.path.exists(strict))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
