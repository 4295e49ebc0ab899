#!/usr/bin/env python3
"""Writes resources/animations/home-hello.json: the little card with a face that pops onto the
home screen among twinkling sparks, looks about, winks and settles. A vector animation in the JSON animation format
rlottie plays, made by hand here so it is ours to change: run this script again after an edit.

120 x 120 points, 30 frames a second, 36 frames (1.2 s). The card wears the game's gradient
(RGB 162,12,121 at the top to 32,29,219 at the bottom)."""

import json
import pathlib

FRAMES = 36
RATE = 30
SIZE = 120

TOP = [162 / 255, 12 / 255, 121 / 255]
BOTTOM = [32 / 255, 29 / 255, 219 / 255]
WHITE = [1, 1, 1, 1]
SUN = [1, 0.78, 0.2, 1]


def still(value):
    return {"a": 0, "k": value}


def moving(*keys, spatial=False):
    """keys: (frame, value) pairs; eased in and out between them. A position (spatial) moves
    along a straight line, given by tangents of zero."""
    out = []
    for (t, v), nxt in zip(keys, list(keys[1:]) + [None]):
        v = v if isinstance(v, list) else [v]
        key = {"t": t, "s": v}
        if nxt is not None:
            e = nxt[1] if isinstance(nxt[1], list) else [nxt[1]]
            key.update({"e": e, "i": {"x": [0.35], "y": [1]}, "o": {"x": [0.6], "y": [0]}})
            if spatial:
                key.update({"to": [0] * len(v), "ti": [0] * len(v)})
        out.append(key)
    return {"a": 1, "k": out}


def transform(p=(0, 0), s=(100, 100), r=0, o=100):
    return {"ty": "tr", "p": still(list(p)), "a": still([0, 0]), "s": still(list(s)),
            "r": still(r), "o": still(o), "sk": still(0), "sa": still(0)}


def group(name, items, tr=None):
    return {"ty": "gr", "nm": name, "it": items + [tr or transform()]}


def fill(colour):
    return {"ty": "fl", "c": still(colour), "o": still(100), "r": 1}


def stroke(colour, width):
    return {"ty": "st", "c": still(colour), "o": still(100), "w": still(width), "lc": 2, "lj": 2}


def ellipse(w, h, x=0, y=0):
    return {"ty": "el", "d": 1, "s": still([w, h]), "p": still([x, y])}


def layer(index, name, shapes, ks):
    return {"ddd": 0, "ind": index, "ty": 4, "nm": name, "sr": 1, "ks": ks, "ao": 0,
            "shapes": shapes, "ip": 0, "op": FRAMES, "st": 0, "bm": 0}


def layer_transform(p, s=None, r=None, o=None):
    return {"o": o or still(100), "r": r or still(0), "p": still(p + [0]),
            "a": still([0, 0, 0]), "s": s or still([100, 100, 100])}


card = group("card", [
    {"ty": "rc", "d": 1, "s": still([62, 82]), "p": still([0, 0]), "r": still(13)},
    {"ty": "gf", "o": still(100), "r": 1, "t": 1, "s": still([0, -41]), "e": still([0, 41]),
     "g": {"p": 2, "k": still([0] + TOP + [1] + BOTTOM)}},
    stroke(WHITE, 3.5),
])
left_eye = group("left eye", [ellipse(9, 12, 0, 0), fill(WHITE)], transform(p=(-12, -10)))
# The wink: the right eye shuts and opens again.
right_eye = group("right eye", [ellipse(9, 12, 0, 0), fill(WHITE)],
                  {**transform(p=(12, -10)),
                   "s": moving((20, [100, 100]), (24, [100, 12]), (29, [100, 100]))})
smile = group("smile", [
    {"ty": "sh", "ks": still({"c": False, "v": [[-14, 8], [14, 8]],
                              "o": [[5, 10], [0, 0]], "i": [[0, 0], [-5, 10]]})},
    stroke(WHITE, 4),
])
# The face looks left and back before the wink.
face = group("face", [left_eye, right_eye, smile],
             {**transform(), "p": moving((10, [0, 0]), (15, [-4, 1]), (21, [0, 0]), spatial=True)})

card_layer = layer(2, "card", [face, card], layer_transform(
    [60, 62],
    s=moving((0, [0, 0, 100]), (9, [114, 114, 100]), (14, [95, 95, 100]), (18, [100, 100, 100])),
    r=moving((0, -30), (12, -4), (18, -8)),
))


def sparkle(index, dx, dy, delay):
    """A small sun-yellow spark by the card that twinkles: it grows in, then shrinks away."""
    return layer(index, f"sparkle {index}", [group("dot", [ellipse(8, 8), fill(SUN)])], {
        "o": moving((0, 0), (delay, 0), (delay + 3, 100), (delay + 14, 0)),
        "r": still(0),
        "p": still([60 + dx, 62 + dy, 0]),
        "a": still([0, 0, 0]),
        "s": moving((0, [30, 30, 100]), (delay, [30, 30, 100]), (delay + 5, [120, 120, 100]),
                    (delay + 14, [40, 40, 100])),
    })


animation = {
    "v": "5.5.2", "fr": RATE, "ip": 0, "op": FRAMES, "w": SIZE, "h": SIZE,
    "nm": "home-hello", "ddd": 0, "assets": [],
    "layers": [card_layer,
               sparkle(3, -54, -40, 6), sparkle(4, 54, -36, 8), sparkle(5, -50, 42, 10),
               sparkle(6, 52, 44, 7)],
}

out = pathlib.Path(__file__).resolve().parents[2] / "resources" / "animations" / "home-hello.json"
out.write_text(json.dumps(animation, separators=(",", ":")) + "\n")
print(out)
