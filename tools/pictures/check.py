#!/usr/bin/env python3
"""Checks the card content file and that every card and category has its picture.

    python3 tools/pictures/check.py <repo-root>

Prints each problem on its own line and exits 1 if there is any, 0 otherwise.
Standard library only.
"""

import json
import os
import re
import struct
import sys

CATEGORY_KEYS = [
    "ALL (Unlocked)",
    "ANIMALS (Locked)",
    "FOOD (Locked)",
    "ACT IT OUT (Locked)",
    "SCHOOL ITEMS (Locked)",
    "RED ITEMS (Locked)",
    "BLUE ITEMS (Locked)",
    "WATER ANIMALS (Locked)",
    "COMMON (Locked)",
    "SPORTS (Locked)",
    "BACKYARD (Locked)",
    "HOUSE ITEMS (Locked)",
    "RANDOM (Locked)",
    "GREEN ITEMS (Locked)",
]
MIN_WORDS = 40
MIN_WORDS_ALL = 80  # the mixed category should feel like a sample of every other one

CONTENT_FILE = os.path.join("resources", "content", "NEW_Velmoras_Categories.json")
IMAGES_DIR = os.path.join("resources", "images")
CARDS_DIR = os.path.join(IMAGES_DIR, "cards")
CATEGORIES_DIR = os.path.join(IMAGES_DIR, "categories")
CARD_SIZE = (480, 480)
CATEGORY_SIZE = (360, 360)

# Title Case words of plain ASCII letters joined by single blanks: every word
# doubles as a picture file name, so nothing else is safe in it.
WORD = re.compile(r"[A-Z][A-Za-z]*(?: [A-Z][A-Za-z]*)*")
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def category_name(key):
    return key.replace("(Unlocked)", "").replace("(Locked)", "").strip()


def card_file(word):
    return word.replace(" ", "_") + "@3x.png"


def category_file(name):
    return name + "@3x.png"


def png_size(path):
    """Width and height from the PNG header, or None if the file is not a PNG."""
    with open(path, "rb") as f:
        head = f.read(24)
    if len(head) < 24 or head[:8] != PNG_SIGNATURE or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def check_picture(root, folder, file_name, size, what):
    path = os.path.join(root, folder, file_name)
    if not os.path.isfile(path):
        return [f"{what}: missing picture {os.path.join(folder, file_name)}"]
    actual = png_size(path)
    if actual is None:
        return [f"{what}: {os.path.join(folder, file_name)} is not a PNG file"]
    if actual != size:
        return [f"{what}: {os.path.join(folder, file_name)} is {actual[0]}x{actual[1]}, "
                f"expected {size[0]}x{size[1]}"]
    return []


def check_words(key, words):
    if not isinstance(words, list):
        return [f"{key!r}: expected an array of words, found {type(words).__name__}"]
    problems = []
    least = MIN_WORDS_ALL if category_name(key) == "ALL" else MIN_WORDS
    if len(words) < least:
        problems.append(f"{key!r}: {len(words)} words, at least {least} needed")
    seen = {}
    for index, word in enumerate(words):
        if not isinstance(word, str):
            problems.append(f"{key!r}[{index}]: not a string: {word!r}")
            continue
        if not WORD.fullmatch(word):
            problems.append(f"{key!r}[{index}]: {word!r} is not Title Case ASCII letters "
                            "separated by single blanks")
        folded = word.casefold()
        if folded in seen:
            problems.append(f"{key!r}[{index}]: {word!r} repeats {seen[folded]!r}")
        else:
            seen[folded] = word
    return problems


def check_flat_names(root):
    # The bundle flattens resources/images and may sit on a case-insensitive file
    # system, so two files whose names differ only in folder or case collide.
    problems, seen = [], {}
    images = os.path.join(root, IMAGES_DIR)
    for folder, _, files in sorted(os.walk(images)):
        for name in sorted(files):
            relative = os.path.relpath(os.path.join(folder, name), root)
            other = seen.setdefault(name.casefold(), relative)
            if other != relative:
                problems.append(f"{relative} and {other} share one name in the bundle")
    return problems


def problems(root):
    path = os.path.join(root, CONTENT_FILE)
    try:
        with open(path, encoding="utf-8") as f:
            content = json.load(f)
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as error:
        return [f"{CONTENT_FILE}: cannot read: {error}"]
    if not isinstance(content, dict):
        return [f"{CONTENT_FILE}: the top level must be an object"]

    found = []
    words = set()
    for key in CATEGORY_KEYS:
        if key not in content:
            found.append(f"{key!r}: missing from {CONTENT_FILE}")
            continue
        found += check_words(key, content[key])
        if isinstance(content[key], list):
            words.update(w for w in content[key] if isinstance(w, str) and WORD.fullmatch(w))
        found += check_picture(root, CATEGORIES_DIR, category_file(category_name(key)),
                               CATEGORY_SIZE, f"category {category_name(key)!r}")
    for word in sorted(words):
        found += check_picture(root, CARDS_DIR, card_file(word), CARD_SIZE, f"word {word!r}")
    if os.path.isdir(os.path.join(root, IMAGES_DIR)):
        found += check_flat_names(root)
    return found


def main(argv):
    if len(argv) != 2:
        print(f"usage: {argv[0]} <repo-root>", file=sys.stderr)
        return 2
    found = problems(argv[1])
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} problem(s) in the card content or pictures")
        return 1
    print("card content and pictures: OK")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
