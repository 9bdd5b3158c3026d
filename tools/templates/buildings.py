#!/usr/bin/env python3
"""Writes the building templates: the single building, the ten room layouts and the bomb.

The layouts fit the 1280 x 600 arena (origin at its centre): solid blocks keep off the
creator's start (0, -100) and the enemies' formation spots (the top band and the right side),
and none closes a pocket. Run from the repository root: python3 tools/templates/buildings.py
"""
import json
import os

OUT = "assets/templates"
BASE = 100  # a building's size at scale 1, in interface units


def building():
    image = lambda name, sprite, color, active=True: {
        "name": name, "active": active, "size": [BASE, BASE],
        "components": [{"component": "Image", "sprite": sprite, "color": color, "raycastTarget": False}]}
    return {
        "name": "build", "size": [BASE, BASE],
        "components": [
            {"type": "Collider", "shape": 0, "radius": BASE / 2, "isTrigger": True, "enabled": False},
            {"type": "Collider", "shape": 1, "size": [BASE, BASE], "isTrigger": True, "enabled": False},
            {"type": "build", "circleBack": {"ref": "circleBack"}, "squareBack": {"ref": "squareBack"},
             "useImage": {"ref": "image"}},
        ],
        "children": [
            image("circleBack", "image/ui/ui:softCircle", "#00000066", False),
            image("squareBack", "image/ui/ui:white", "#00000055", False),
            image("image", "image/qita/qita:water", "#ffffffff"),
        ],
    }


def group(name, places, doors=None):
    children = []
    for i, (x, y) in enumerate(places):
        child = {"template": "building/build", "name": "b%d" % i, "position": [x, y]}
        if doors is not None:
            child["components"] = [{"type": "build", "connectDoor": {"ref": "b%d" % doors[i]}}]
        children.append(child)
    return {"name": name, "children": children}


def grid(xs, ys):
    return [(x, y) for y in ys for x in xs]


LAYOUTS = {
    "threeV": group("threeV", [(-200, -150), (-200, -40), (-200, 70)]),
    "threeH": group("threeH", [(-400, 40), (-250, 40), (-100, 40)]),
    "wall": group("wall", [(-320, y) for y in (-229, -162, -95, -28, 39)]),
    "fourCorner": group("fourCorner", grid((-450, -170), (-170, 60))),
    "middle": group("middle", [(-250, 0)]),
    "middle2": group("middle2", [(-430, 20), (-150, 20)]),
    "middle4": group("middle4", grid((-340, -160), (-80, 90))),
    # Two pairs: each door leads to the one across the arena.
    "door": group("door", [(-500, -150), (150, -180), (-450, 60), (180, 40)], doors=[1, 0, 3, 2]),
    "allH": group("allH", grid(range(-560, 161, 120), (-200, 60))),
    "allV": group("allV", grid((-500, -300, -100, 100), (-225, -115, -5, 105))),
}


def bomb():
    return {
        "name": "bomb", "size": [90, 90], "tag": "bomb",
        "components": [
            {"type": "Collider", "shape": 0, "radius": 40, "isTrigger": True},
            {"type": "bomb", "timeText": {"ref": "time"}, "bloodBar": {"ref": "bar/fill"},
             "bombImage": {"ref": "image"}},
        ],
        "children": [
            {"name": "image", "size": [90, 90],
             "components": [{"component": "Image", "sprite": "image/game/bomb", "raycastTarget": False}]},
            # On the bomb's round body, which sits low and left of the picture's middle.
            {"name": "time", "position": [-7, -9], "size": [80, 44],
             "components": [{"type": "Text", "text": "8", "fontSize": 30, "color": "#ffffff", "alignment": 4,
                             "raycastTarget": False, "richText": False, "bold": True}]},
            {"name": "bar", "position": [0, 58], "size": [84, 12],
             "components": [{"component": "Image", "sprite": "image/ui/ui:cdBarBack", "type": 1, "raycastTarget": False}],
             "children": [{"name": "fill", "size": [80, 8],
                           # A plain fill tinted red: the cyan bar sprite under a red tint turns brown.
                           "components": [{"component": "Image", "sprite": "image/ui/ui:white",
                                           "color": "#ff5a5aff", "type": 2, "fillMethod": 0, "fillOrigin": 0, "fillAmount": 1,
                                           "raycastTarget": False}]}]},
        ],
    }


def write(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    os.makedirs(os.path.join(OUT, "building"), exist_ok=True)
    write(os.path.join(OUT, "building", "build.json"), building())
    for name, doc in LAYOUTS.items():
        write(os.path.join(OUT, "building", name + ".json"), doc)
    write(os.path.join(OUT, "bomb.json"), bomb())


if __name__ == "__main__":
    main()
