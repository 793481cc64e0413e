#!/usr/bin/env python3
"""Builds the game's authored models into assets/models/*.gltf (glTF 2.0, one embedded buffer).

    tools/models/models.py          write the models
    tools/models/models.py --check  exit 1 when a committed model differs from what this gives

Standard library only. Each model is a surface of revolution or a few of them, with smooth
normals and one material per part (its base colour); sizes are in the units a prop is scaled
from: 1 across, standing on y = 0, 1 high.
"""

import base64
import json
import math
import os
import struct
import sys

sys.dont_write_bytecode = True  # the test runs this from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from generated import write_or_check  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SEGMENTS = 24


def hex_colour(h):
    return [round(int(h[i:i + 2], 16) / 255, 4) for i in (1, 3, 5)] + [1.0]


class Part:
    """Triangles of one material."""

    def __init__(self, name, colour):
        self.name, self.colour = name, colour
        self.positions, self.normals, self.indices = [], [], []

    def vertex(self, p, n):
        length = math.sqrt(sum(c * c for c in n))
        self.positions.append([round(c, 5) for c in p])
        self.normals.append([round(c / length, 5) for c in n])
        return len(self.positions) - 1

    def lathe(self, profile):
        """A band around the y axis through (radius, y, slope dr/dy) rings, facing out."""
        rings = []
        for r, y, slope in profile:
            ring = []
            for s in range(SEGMENTS + 1):
                a = 2 * math.pi * s / SEGMENTS
                c, si = math.cos(a), math.sin(a)
                ring.append(self.vertex([r * c, y, r * si], [c, -slope, si]))
            rings.append(ring)
        for lower, upper in zip(rings, rings[1:]):
            for s in range(SEGMENTS):
                a, b, c, d = lower[s], lower[s + 1], upper[s + 1], upper[s]
                self.indices += [a, c, b, a, d, c]

    def disc(self, r, y, up):
        """A flat disc at height y, facing up or down."""
        centre = self.vertex([0, y, 0], [0, 1 if up else -1, 0])
        rim = [self.vertex([r * math.cos(2 * math.pi * s / SEGMENTS), y,
                            r * math.sin(2 * math.pi * s / SEGMENTS)], [0, 1 if up else -1, 0])
               for s in range(SEGMENTS + 1)]
        for s in range(SEGMENTS):
            self.indices += [centre, rim[s + 1], rim[s]] if up else [centre, rim[s], rim[s + 1]]


def barrel():
    """A wooden barrel: bulging staves, two dark hoops, a lighter lid set a little in."""
    def radius(y):
        return 0.42 + 0.08 * math.sin(math.pi * y)

    def slope(y):
        return 0.08 * math.pi * math.cos(math.pi * y)

    staves = Part("Staves", hex_colour("#3f7f6e"))
    steps = 10
    staves.lathe([(radius(i / steps), i / steps, slope(i / steps)) for i in range(steps + 1)])
    staves.disc(radius(0), 0.0, up=False)
    hoops = Part("Hoops", hex_colour("#2f5f52"))
    for low, high in ((0.14, 0.22), (0.78, 0.86)):
        ys = [low, (low + high) / 2, high]
        hoops.lathe([(radius(y) + 0.018, y, slope(y)) for y in ys])
    lid = Part("Lid", hex_colour("#4d9483"))
    lid.disc(radius(1) - 0.03, 0.985, up=True)
    # The rim between the staves' top and the lid.
    lid.lathe([(radius(1) - 0.03, 0.985, 0.0), (radius(1) - 0.03, 1.0, 0.0)])
    return [staves, hoops, lid]


MODELS = {"barrel.gltf": barrel}


def gltf(parts):
    blob = bytearray()
    views, accessors, primitives, materials = [], [], [], []

    def add(data, fmt, target, count, kind, component, extra=None):
        while len(blob) % 4:
            blob.append(0)
        offset = len(blob)
        for item in data:
            blob.extend(struct.pack("<" + fmt, *item) if isinstance(item, list) else struct.pack("<" + fmt, item))
        views.append({"buffer": 0, "byteOffset": offset, "byteLength": len(blob) - offset, "target": target})
        accessor = {"bufferView": len(views) - 1, "componentType": component, "count": count, "type": kind}
        accessor.update(extra or {})
        accessors.append(accessor)
        return len(accessors) - 1

    for i, part in enumerate(parts):
        lows = [min(p[k] for p in part.positions) for k in range(3)]
        highs = [max(p[k] for p in part.positions) for k in range(3)]
        position = add(part.positions, "3f", 34962, len(part.positions), "VEC3", 5126,
                       {"min": lows, "max": highs})
        normal = add(part.normals, "3f", 34962, len(part.normals), "VEC3", 5126)
        index = add(part.indices, "H", 34963, len(part.indices), "SCALAR", 5123)
        primitives.append({"attributes": {"POSITION": position, "NORMAL": normal}, "indices": index,
                           "material": i})
        materials.append({"name": part.name, "pbrMetallicRoughness": {
            "baseColorFactor": part.colour, "metallicFactor": 0.0, "roughnessFactor": 0.8}})
    return {
        "asset": {"version": "2.0", "generator": "tools/models/models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"mesh": 0}],
        "meshes": [{"primitives": primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(blob),
                     "uri": "data:application/octet-stream;base64," + base64.b64encode(bytes(blob)).decode()}],
    }


def main(argv):
    files = {os.path.join("assets", "models", name): json.dumps(gltf(build()), indent=1) + "\n"
             for name, build in MODELS.items()}
    return write_or_check(ROOT, files, "--check" in argv, "tools/models/models.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
