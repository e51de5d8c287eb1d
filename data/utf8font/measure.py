#!/usr/bin/env python3
"""Measure which characters and base-plus-combining-mark sequences a set of standard-format
files uses, so that the UTF-8 screen fonts cover them.

Run once by hand over the dictionaries the fonts are meant for, and commit the result:

    data/utf8font/measure.py examples/hdi.db.sfm examples/palula.db.sfm \
        bench/kivo/teop.db.sfm > data/utf8font/inventory.txt

Listed are the characters of the Latin script, the IPA, the Arabic script (the fonts draw its
letters in their isolated forms), combining marks, spacing modifiers, punctuation and symbols,
and every letter with the combining marks that follow it.
"""
import collections
import re
import sys
import unicodedata

MARKS = ("\u0300-\u036f\u0610-\u061a\u064b-\u065f\u0670\u06d6-\u06ed\u1ab0-\u1aff"
         "\u1dc0-\u1dff\u20d0-\u20ff\ufe20-\ufe2f")
SEQUENCE = re.compile("([^%s])([%s]+)" % (MARKS, MARKS))


def wanted(ch):
    cp = ord(ch)
    if cp < 0x80:
        return False
    name = unicodedata.name(ch, "")
    if unicodedata.category(ch) == "Mn":
        return True
    if name.startswith(("LATIN", "MODIFIER", "ARABIC", "GREEK SMALL LETTER BETA",
                        "GREEK SMALL LETTER THETA", "GREEK SMALL LETTER CHI")):
        return True
    return unicodedata.category(ch)[0] in "PSZ" and cp < 0x2100


def main(paths):
    chars = collections.Counter()
    sequences = collections.Counter()
    for path in paths:
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for m in SEQUENCE.finditer(text):
            if wanted(m.group(1)) or ord(m.group(1)) < 0x80:
                sequences[m.group(0)] += 1
        for ch in text:
            if wanted(ch):
                chars[ch] += 1
    print("# Characters and base-plus-mark sequences measured by measure.py in")
    print("#   " + " ".join(paths))
    print("# one a line: the code points, then how often they occur.")
    for ch, n in sorted(chars.items()):
        print("U+%04X %d" % (ord(ch), n))
    for seq, n in sorted(sequences.items()):
        print("%s %d" % (" ".join("U+%04X" % ord(c) for c in seq), n))


if __name__ == "__main__":
    main(sys.argv[1:])
