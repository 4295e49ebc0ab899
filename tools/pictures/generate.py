#!/usr/bin/env python3
"""Draws every card and category picture of the game from the emoji artwork set.

Run by hand from anywhere, after changing the content file or mapping.tsv:

    python3 tools/pictures/generate.py [--artwork DIR] [--jobs N]

Needs, besides python3 (standard library only):
  - npm, to fetch the artwork package (@discordapp/twemoji, pinned below) into a
    temporary folder outside the repo; --artwork DIR skips that and uses a folder
    of <codepoints>.svg files instead;
  - rsvg-convert (Debian: librsvg2-bin) to draw the SVG artwork at full size;
  - ImageMagick's convert (Debian: imagemagick) to place and combine the layers;
  - pngquant (Debian: pngquant) to shrink the files to an 8-bit palette with
    smooth alpha; optipng (Debian: optipng) is used as well when present.
  apt-get install -y librsvg2-bin imagemagick pngquant optipng

Writes resources/images/cards/<Word_With_Underscores>@3x.png (480x480),
resources/images/categories/<NAME>@3x.png (360x360) and
resources/images/apps/<image>@3x.png (288x288, the icons of the other apps list
in resources/content/OtherApps.json), transparent, and removes pictures in those
folders that nothing uses any more. --kinds app (or card, category) draws only
those. The
build never runs this: the pictures are committed.
"""

import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

ARTWORK_PACKAGE = "@discordapp/twemoji@16.0.1"
ARTWORK_SUBDIR = os.path.join("node_modules", "@discordapp", "twemoji", "dist", "svg")

CARD_SIZE = 480
CATEGORY_SIZE = 360
APP_SIZE = 288
DEFAULT_LAYER_SIZE = 0.9  # leaves a 5% margin on each side
GRID_CENTRES = [(0.28, 0.28), (0.72, 0.28), (0.28, 0.72), (0.72, 0.72)]
GRID_LAYER_SIZE = 0.44

CONTENT_FILE = os.path.join("resources", "content", "NEW_Velmoras_Categories.json")
CARDS_DIR = os.path.join("resources", "images", "cards")
CATEGORIES_DIR = os.path.join("resources", "images", "categories")
APPS_FILE = os.path.join("resources", "content", "OtherApps.json")
APPS_DIR = os.path.join("resources", "images", "apps")
MARKERS = ("(Unlocked)", "(Locked)")


class Failure(Exception):
    pass


def category_name(key):
    # Same cleaning the game applies to a key to find the category's picture.
    for marker in MARKERS:
        key = key.replace(marker, "")
    return key.strip()


def card_file(word):
    # A card's picture is looked up by its word with every blank turned into "_".
    return word.replace(" ", "_") + "@3x.png"


def category_file(name):
    # A category's picture is looked up by its name exactly, blanks included.
    return name + "@3x.png"


def app_file(name):
    # An app icon is looked up by the "image" its row names.
    return name + "@3x.png"


def parse_layer(text):
    parts = text.split()
    if not parts:
        raise ValueError("empty layer")
    layer = {"code": parts[0], "size": DEFAULT_LAYER_SIZE, "at": (0.5, 0.5), "hue": None, "rotate": None}
    for setting in parts[1:]:
        key, sep, value = setting.partition("=")
        if not sep:
            raise ValueError(f"setting without '=': {setting!r}")
        if key == "size":
            layer["size"] = float(value)
        elif key == "at":
            x, y = value.split(",")
            layer["at"] = (float(x), float(y))
        elif key == "hue":
            layer["hue"] = float(value)
        elif key == "rotate":
            layer["rotate"] = float(value)
        else:
            raise ValueError(f"unknown setting {key!r}")
    if not 0 < layer["size"] <= 1:
        raise ValueError(f"size out of range: {layer['size']}")
    return layer


def parse_recipe(text):
    text = text.strip()
    if text.startswith("grid "):
        codes = text.split()[1:]
        if len(codes) != len(GRID_CENTRES):
            raise ValueError(f"grid needs {len(GRID_CENTRES)} codes, got {len(codes)}")
        return [{"code": c, "size": GRID_LAYER_SIZE, "at": at, "hue": None, "rotate": None}
                for c, at in zip(codes, GRID_CENTRES)]
    return [parse_layer(part) for part in text.split(";")]


def read_mapping(path):
    mapping = {"card": {}, "category": {}, "app": {}}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            where = f"{path}:{number}"
            if len(fields) != 3:
                raise Failure(f"{where}: expected 3 TAB-separated fields, got {len(fields)}")
            kind, name, recipe = fields
            if kind not in mapping:
                raise Failure(f"{where}: unknown kind {kind!r}")
            if name in mapping[kind]:
                raise Failure(f"{where}: {kind} {name!r} listed twice")
            try:
                mapping[kind][name] = parse_recipe(recipe)
            except ValueError as error:
                raise Failure(f"{where}: {error}") from None
    return mapping


def read_content(root):
    path = os.path.join(root, CONTENT_FILE)
    try:
        with open(path, encoding="utf-8") as f:
            content = json.load(f)
    except (OSError, json.JSONDecodeError) as error:
        raise Failure(f"{path}: {error}") from None
    if not isinstance(content, dict):
        raise Failure(f"{path}: top level is not an object")
    categories, words = [], set()
    for key, value in content.items():
        if not isinstance(value, list) or not all(isinstance(w, str) for w in value):
            raise Failure(f"{path}: {key!r} is not an array of strings")
        categories.append(category_name(key))
        words.update(value)
    return categories, sorted(words)


def read_app_icons(root):
    path = os.path.join(root, APPS_FILE)
    try:
        with open(path, encoding="utf-8") as f:
            apps = json.load(f).get("apps", [])
    except (OSError, AttributeError, json.JSONDecodeError) as error:
        raise Failure(f"{path}: {error}") from None
    return sorted({a["image"] for a in apps if isinstance(a, dict) and isinstance(a.get("image"), str)})


def install_artwork(work):
    if shutil.which("npm") is None:
        raise Failure("npm not found; install it or pass --artwork DIR")
    print(f"installing {ARTWORK_PACKAGE} into {work}", flush=True)
    subprocess.run(["npm", "install", "--prefix", work, "--no-save", "--no-audit",
                    "--no-fund", "--loglevel=error", ARTWORK_PACKAGE], check=True)
    return os.path.join(work, ARTWORK_SUBDIR)


def artwork_path(artwork, code):
    # The set drops the emoji presentation selector from most single emoji file
    # names but keeps it inside joined sequences, so try the code as written first.
    candidates = [code, "-".join(p for p in code.split("-") if p != "fe0f")]
    for candidate in candidates:
        path = os.path.join(artwork, candidate + ".svg")
        if os.path.isfile(path):
            return path
    raise Failure(f"no artwork for code {code!r} in {artwork}")


def draw(layers, size, artwork, out_path, scratch):
    # Scratch names follow the output path so two jobs never share a file.
    base = os.path.join(scratch, out_path.replace(os.sep, "_"))
    # Layers are placed by their centres, so a rotated layer (whose bounding box
    # grows) stays where the recipe puts it.
    command = ["convert", "-size", f"{size}x{size}", "xc:none", "-gravity", "center"]
    for index, layer in enumerate(layers):
        px = round(layer["size"] * size)
        layer_png = f"{base}.{index}.png"
        subprocess.run(["rsvg-convert", "-w", str(px), "-h", str(px), "-o", layer_png,
                        artwork_path(artwork, layer["code"])], check=True)
        dx = round((layer["at"][0] - 0.5) * size)
        dy = round((layer["at"][1] - 0.5) * size)
        command += ["(", layer_png]
        if layer["hue"] is not None:
            command += ["-modulate", f"100,100,{layer['hue']:g}"]
        if layer["rotate"] is not None:
            command += ["-background", "none", "-rotate", f"{layer['rotate']:g}"]
        command += [")", "-geometry", f"{dx:+d}{dy:+d}", "-composite"]
    full = base + ".full.png"
    command += ["-strip", "PNG32:" + full]
    subprocess.run(command, check=True)

    # pngquant answers 99 when it cannot meet the quality floor; keep full colour then.
    quantised = base + ".q.png"
    result = subprocess.run(["pngquant", "--quality=80-98", "--speed=1", "--strip",
                             "--force", "--output", quantised, full])
    if result.returncode == 0:
        chosen = quantised
    elif result.returncode == 99:
        chosen = full
    else:
        raise Failure(f"pngquant failed on {out_path} ({result.returncode})")
    if shutil.which("optipng"):
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", chosen], check=True)
    shutil.move(chosen, out_path)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(here)),
                        help="repository root (default: two folders above this script)")
    parser.add_argument("--artwork", help="folder of artwork SVGs; skips the npm install")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    parser.add_argument("--kinds", default="card,category,app",
                        help="which pictures to draw, comma-separated (default: all)")
    args = parser.parse_args()
    kinds = set(args.kinds.split(","))

    for tool in ("rsvg-convert", "convert", "pngquant"):
        if shutil.which(tool) is None:
            raise Failure(f"{tool} not found; see the needs listed at the top of {__file__}")

    mapping = read_mapping(os.path.join(here, "mapping.tsv"))
    categories, words = read_content(args.root)
    apps = read_app_icons(args.root)

    jobs, missing = [], []
    kinds_drawn = [k for k in (
            ("category", categories, CATEGORIES_DIR, CATEGORY_SIZE, category_file),
            ("card", words, CARDS_DIR, CARD_SIZE, card_file),
            ("app", apps, APPS_DIR, APP_SIZE, app_file)) if k[0] in kinds]
    for kind, names, folder, size, file_name in kinds_drawn:
        for name in names:
            if name not in mapping[kind]:
                missing.append(f"{kind} {name!r}")
            else:
                jobs.append((mapping[kind][name], size, os.path.join(args.root, folder, file_name(name))))
        for name in sorted(set(mapping[kind]) - set(names)):
            print(f"note: mapping.tsv lists unused {kind} {name!r}")
    if missing:
        raise Failure("mapping.tsv has no artwork for " + ", ".join(missing))

    with tempfile.TemporaryDirectory(prefix="velmoras-pictures-") as work:
        artwork = args.artwork or install_artwork(work)
        scratch = os.path.join(work, "scratch")
        os.makedirs(scratch)
        for _, _, folder, _, _ in kinds_drawn:
            os.makedirs(os.path.join(args.root, folder), exist_ok=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = [pool.submit(draw, layers, size, artwork, out, scratch) for layers, size, out in jobs]
            for future in futures:
                future.result()

    wanted = {os.path.abspath(out) for _, _, out in jobs}
    for _, _, folder, _, _ in kinds_drawn:
        for entry in os.listdir(os.path.join(args.root, folder)):
            path = os.path.abspath(os.path.join(args.root, folder, entry))
            if entry.endswith(".png") and path not in wanted:
                print(f"removing unused {os.path.relpath(path, args.root)}")
                os.remove(path)
    print(f"drew {len(jobs)} pictures")


if __name__ == "__main__":
    try:
        main()
    except (Failure, subprocess.CalledProcessError) as error:
        sys.exit(f"generate.py: {error}")
