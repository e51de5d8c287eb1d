#!/usr/bin/env python3
"""Checks of the UTF-8 screen fonts and their generator.

Usage: utf8font_test.py DATA_DIR BIN_DIR UNIFONT_HEX CONSOLE_FONT_DIR
"""
import importlib.util
import os
import subprocess
import sys
import tempfile
import unicodedata
import unittest

DATA_DIR, BIN_DIR, UNIFONT, CONSOLE = sys.argv[1:5]
GENERATOR = os.path.join(DATA_DIR, "mkutf8font.py")
INVENTORY = os.path.join(DATA_DIR, "inventory.txt")
SOURCE_DIR = os.path.normpath(os.path.join(DATA_DIR, "..", ".."))
# The dictionaries the fonts are made for.
DICTIONARIES = ["examples/hdi.db.sfm", "examples/palula.db.sfm", "bench/kivo/teop.db.sfm"]


def load_module(name, path):
    loader = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(module)
    return module


def base_set(height):
    """The base character set of code page 437 at a height (data/basefont): code -> rows."""
    glyphs, code, rows = {}, None, []
    path = os.path.join(SOURCE_DIR, "data", "basefont", "base%02d.txt" % height)
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        if line.startswith("= "):
            code, rows = int(line[2:4], 16), []
            glyphs[code] = rows
        elif code is not None and len(line) == 8 and set(line) <= set("#."):
            rows.append(int(line.replace("#", "1").replace(".", "0"), 2))
    return {c: bytes(r) for c, r in glyphs.items()}


def fonts():
    """height -> the shipped font's entries."""
    return {h: read_chr(os.path.join(BIN_DIR, "UTF8-%d.CHR" % h))[1] for h in (16, 14, 8)}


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


class GlyphIdentity(unittest.TestCase):
    """Every key is drawn as its own character: no two characters that GNU Unifont draws
    apart share a glyph at any height, nor does a key look like a plain ASCII character. This
    catches a console font's stand-ins (the hyphen's glyph listed for the en dash), glyphs
    drawn as another letter (K with cedilla as O with acute), and marks or letters that
    scaling merges (grave and acute, the schwa and the reversed e at 8 rows)."""

    def test_characters_drawn_apart_by_unifont_are_apart_at_every_height(self):
        generator = load_module("mkutf8font", GENERATOR)
        unifont = generator.load_unifont(UNIFONT)
        shipped = fonts()
        ascii_codes = {chr(c): c for c in range(0x20, 0x7F)}
        keys = sorted(set(shipped[16]) | set(ascii_codes))

        def identity(key):
            # What the key stands for: the code page 437 character it is shown as, else the
            # character (composed).
            entry = shipped[16].get(key)
            if entry is None:
                return ("code", ascii_codes[key])
            if entry[0] == "char":
                return ("code", entry[1])
            if len(key) == 1 and unicodedata.category(key) == "Mn":
                key = " " + key  # a lone mark is drawn as on a space
            return ("text", unicodedata.normalize("NFC", key))

        def reference(key):
            # The character as Unifont draws it; a sequence as the 16-row font composes it.
            composed = unicodedata.normalize("NFC", key)
            if len(composed) == 1 and ord(composed) in unifont:
                return ("unifont", unifont[ord(composed)])
            return ("font", render(key, 16))

        def render(key, height):
            entry = shipped[height].get(key)
            if entry is None:
                return base[height][ascii_codes[key]]
            kind, value = entry
            return base[height][value] if kind == "char" else value

        base = {h: base_set(h) for h in (16, 14, 8)}
        for height in (16, 14, 8):
            with self.subTest(height=height):
                seen = {}
                merged = []
                for key in keys:
                    glyph = render(key, height)
                    for other in seen.get(glyph, []):
                        if identity(other) != identity(key) and reference(other) != reference(key):
                            merged.append("%s (%s) and %s (%s)" % (
                                other, generator.describe(other), key, generator.describe(key)))
                    seen.setdefault(glyph, []).append(key)
                self.assertEqual(merged, [], "\n".join(merged))


class DictionaryCoverage(unittest.TestCase):
    def test_every_character_and_sequence_of_the_dictionaries_is_a_key(self):
        """Every letter with its combining marks, and every character outside ASCII, of the
        dictionaries the fonts are made for is a key of each font, or is named in the
        generator's list of what the fonts leave out (with the reason)."""
        measure = load_module("measure", os.path.join(DATA_DIR, "measure.py"))
        generator = load_module("mkutf8font", GENERATOR)
        wanted = set()
        for name in DICTIONARIES:
            with open(os.path.join(SOURCE_DIR, name), encoding="utf-8") as f:
                text = f.read()
            wanted |= {m.group(0) for m in measure.SEQUENCE.finditer(text)}
            wanted |= {ch for ch in text if ord(ch) >= 0x80}
        self.assertGreater(len(wanted), 200)
        for height, entries in fonts().items():
            with self.subTest(height=height):
                missing = sorted(k for k in wanted if k not in entries and k not in generator.LEFT_OUT)
                self.assertEqual([generator.describe(k) for k in missing], [])
        # The Arabic script of the Palula head words: letters in their isolated forms.
        arabic = {k for k in wanted if any(0x0600 <= ord(c) <= 0x06FF or 0x0750 <= ord(c) <= 0x077F
                                           for c in k)}
        self.assertGreater(len([k for k in arabic if len(k) == 1]), 50)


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
