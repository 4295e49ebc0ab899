#!/usr/bin/env python3
"""Self-test of check.py on a small made-up repo: python3 tools/pictures/check_test.py"""

import json
import os
import struct
import sys
import tempfile
import unittest
import zlib

sys.dont_write_bytecode = True  # keep the source folder free of caches
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check  # noqa: E402

WORDS = [f"Word {chr(65 + i // 26)}{chr(97 + i % 26)}" for i in range(check.MIN_WORDS_ALL)]


def png_header(width, height):
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (check.PNG_SIGNATURE + struct.pack(">I", len(ihdr)) + b"IHDR" + ihdr
            + struct.pack(">I", zlib.crc32(b"IHDR" + ihdr)))


class Fixture:
    """A repo with a passing content file and pictures; tests then break one thing."""

    def __init__(self, root):
        self.root = root
        self.raw_text = None
        self.content = {key: list(WORDS if check.category_name(key) == "ALL"
                                  else WORDS[:check.MIN_WORDS])
                        for key in check.CATEGORY_KEYS}
        for word in WORDS:
            self.picture(check.CARDS_DIR, check.card_file(word), check.CARD_SIZE)
        for key in check.CATEGORY_KEYS:
            self.picture(check.CATEGORIES_DIR, check.category_file(check.category_name(key)),
                         check.CATEGORY_SIZE)

    def picture(self, folder, name, size, data=None):
        os.makedirs(os.path.join(self.root, folder), exist_ok=True)
        with open(os.path.join(self.root, folder, name), "wb") as f:
            f.write(png_header(*size) if data is None else data)

    def remove(self, folder, name):
        os.remove(os.path.join(self.root, folder, name))

    def replace_text(self, text):
        self.raw_text = text

    def write(self):
        path = os.path.join(self.root, check.CONTENT_FILE)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(json.dumps(self.content) if self.raw_text is None else self.raw_text)


def set_words(key, words):
    return lambda fx: fx.content.__setitem__(key, words)


FOOD = "FOOD (Locked)"
CASES = [
    # (what is broken, how to break the fixture, text expected in a problem)
    ("key missing", lambda fx: fx.content.pop(FOOD), "'FOOD (Locked)': missing"),
    ("key without its marker", lambda fx: fx.content.__setitem__("FOOD", fx.content.pop(FOOD)),
     "'FOOD (Locked)': missing"),
    ("too few words", set_words(FOOD, WORDS[:39]), "39 words, at least 40"),
    ("mixed category too small", set_words("ALL (Unlocked)", WORDS[:79]), "79 words, at least 80"),
    ("not an array", set_words(FOOD, "Apple"), "expected an array"),
    ("not a string", set_words(FOOD, WORDS[:40] + [7]), "not a string: 7"),
    ("double blank", set_words(FOOD, WORDS[:40] + ["Ice  Cream"]), "'Ice  Cream' is not"),
    ("leading blank", set_words(FOOD, WORDS[:40] + [" Ice"]), "' Ice' is not"),
    ("trailing blank", set_words(FOOD, WORDS[:40] + ["Ice "]), "'Ice ' is not"),
    ("punctuation", set_words(FOOD, WORDS[:40] + ["Yo-Yo"]), "'Yo-Yo' is not"),
    ("lower case", set_words(FOOD, WORDS[:40] + ["ice Cream"]), "'ice Cream' is not"),
    ("non-ASCII letter", set_words(FOOD, WORDS[:40] + ["Pi\u00f1ata"]), "is not"),
    ("repeated word", set_words(FOOD, WORDS[:40] + [WORDS[3]]), f"repeats {WORDS[3]!r}"),
    ("repeated in other case", set_words(FOOD, WORDS[:40] + [WORDS[3].upper()]), "repeats"),
    ("card picture missing", lambda fx: fx.remove(check.CARDS_DIR, check.card_file(WORDS[5])),
     f"word {WORDS[5]!r}: missing picture"),
    ("card picture named with blanks",
     lambda fx: (fx.remove(check.CARDS_DIR, check.card_file(WORDS[5])),
                 fx.picture(check.CARDS_DIR, WORDS[5] + "@3x.png", check.CARD_SIZE)),
     "missing picture"),
    ("category picture named with underscores",
     lambda fx: (fx.remove(check.CATEGORIES_DIR, "ACT IT OUT@3x.png"),
                 fx.picture(check.CATEGORIES_DIR, "ACT_IT_OUT@3x.png", check.CATEGORY_SIZE)),
     "category 'ACT IT OUT': missing picture"),
    ("picture of the wrong size",
     lambda fx: fx.picture(check.CARDS_DIR, check.card_file(WORDS[0]), (100, 100)),
     "is 100x100, expected 480x480"),
    ("picture that is not a PNG",
     lambda fx: fx.picture(check.CARDS_DIR, check.card_file(WORDS[0]), None, b"GIF89a"),
     "is not a PNG"),
    ("two pictures share a name once folders are flattened",
     lambda fx: fx.picture(check.CATEGORIES_DIR, check.card_file(WORDS[0]).lower(),
                           check.CATEGORY_SIZE),
     "share one name in the bundle"),
    ("top level is an array", lambda fx: fx.replace_text("[]"), "top level must be an object"),
    ("damaged file", lambda fx: fx.replace_text('{"ALL (Unlocked)": ['), "cannot read"),
]


class CheckTest(unittest.TestCase):
    def problems_after(self, breaker):
        with tempfile.TemporaryDirectory() as root:
            fixture = Fixture(root)
            if breaker:
                breaker(fixture)
            fixture.write()
            return check.problems(root)

    def test_intact_fixture_passes(self):
        self.assertEqual(self.problems_after(None), [])

    def test_each_fault_is_named(self):
        for what, breaker, expected in CASES:
            with self.subTest(what):
                found = self.problems_after(breaker)
                self.assertTrue(any(expected in p for p in found),
                                f"expected {expected!r} among {found}")

    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as root:
            Fixture(root).write()
            self.assertEqual(check.main(["check.py", root]), 0)
            os.remove(os.path.join(root, check.CONTENT_FILE))
            self.assertEqual(check.main(["check.py", root]), 1)


if __name__ == "__main__":
    unittest.main()
