#!/usr/bin/env python3
"""Builds the game's authored models into assets/models/*.gltf (glTF 2.0, one embedded buffer)
and the UI's sprites into assets/ui/*.png.

    tools/models/models.py          write the models and sprites
    tools/models/models.py --check  exit 1 when a committed file differs from what this gives

Standard library only. A model is a few parts, one material each (its base colour, from the
palette in docs/art.md), built from boxes, cylinders and surfaces of revolution. Sizes: props
are 1 across, standing on y = 0, 1 high (the rig scales them); characters and fittings are in
metres. +Z is the model's front; models are authored in the game's left-handed axes and
mirrored in x on writing (glTF is right-handed; the loader mirrors back).
"""

import base64
import json
import math
import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # the test runs this from the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from generated import write_or_check  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SEGMENTS = 14

# The palette (docs/art.md).
PLAYER = "#2fb8ff"
VISOR = "#0d1b2c"
DANGER = "#ff3b30"
UNIFORM = "#c4473d"
TROUSERS = "#2a3146"
SKIN = "#f1c7a0"
GOLD = "#ffd54a"
GOLD_DARK = "#d9a520"
GO = "#5fd38a"
WOOD = "#b8814f"
WOOD_DARK = "#8a5a34"
METAL = "#4d566a"
METAL_DARK = "#232a38"
WALL = "#55668a"
WALL_TOP = "#6a7ba0"
WHITE = "#ffffff"
GLASS = "#9fd8ff"


def hex_colour(h):
    return [round(int(h[i:i + 2], 16) / 255, 4) for i in (1, 3, 5)] + [1.0]


def rotate(p, deg):
    """p rotated by euler degrees (x, then y, then z)."""
    x, y, z = p
    ax, ay, az = (math.radians(a) for a in deg)
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    x, z = x * math.cos(ay) + z * math.sin(ay), -x * math.sin(ay) + z * math.cos(ay)
    x, y = x * math.cos(az) - y * math.sin(az), x * math.sin(az) + y * math.cos(az)
    return [x, y, z]


class Part:
    """Triangles of one material."""

    def __init__(self, name, colour):
        self.name, self.colour = name, hex_colour(colour) if isinstance(colour, str) else colour
        self.positions, self.normals, self.indices = [], [], []

    def vertex(self, p, n):
        length = math.sqrt(sum(c * c for c in n)) or 1
        self.positions.append([round(c, 4) + 0.0 for c in p])
        self.normals.append([round(c / length, 4) + 0.0 for c in n])
        return len(self.positions) - 1

    def placed(self, at, rot):
        def f(p, n):
            p, n = rotate(p, rot), rotate(n, rot)
            return [p[0] + at[0], p[1] + at[1], p[2] + at[2]], n
        return f

    def box(self, at, size, rot=(0, 0, 0), taper=1.0):
        """A box centred on at; taper < 1 narrows its top (in x and z)."""
        place = self.placed(at, rot)
        hx, hy, hz = (s / 2 for s in size)

        def corner(sx, sy, sz):
            k = taper if sy > 0 else 1.0
            return [sx * hx * k, sy * hy, sz * hz * k]
        faces = [((0, 0, 1), [(-1, -1, 1), (1, -1, 1), (1, 1, 1), (-1, 1, 1)]),
                 ((0, 0, -1), [(1, -1, -1), (-1, -1, -1), (-1, 1, -1), (1, 1, -1)]),
                 ((1, 0, 0), [(1, -1, 1), (1, -1, -1), (1, 1, -1), (1, 1, 1)]),
                 ((-1, 0, 0), [(-1, -1, -1), (-1, -1, 1), (-1, 1, 1), (-1, 1, -1)]),
                 ((0, 1, 0), [(-1, 1, 1), (1, 1, 1), (1, 1, -1), (-1, 1, -1)]),
                 ((0, -1, 0), [(-1, -1, -1), (1, -1, -1), (1, -1, 1), (-1, -1, 1)])]
        for n, quad in faces:
            ids = []
            for c in quad:
                p, nn = place(corner(*c), list(n))
                ids.append(self.vertex(p, nn))
            a, b, c, d = ids
            self.indices += [a, b, c, a, c, d]
        return self

    def lathe(self, profile, segments=SEGMENTS, at=(0, 0, 0), rot=(0, 0, 0)):
        """A band around the local y axis through (radius, y, slope dr/dy) rings, facing out."""
        place = self.placed(at, rot)
        rings = []
        for r, y, slope in profile:
            ring = []
            for s in range(segments + 1):
                a = 2 * math.pi * s / segments
                c, si = math.cos(a), math.sin(a)
                ring.append(self.vertex(*place([r * c, y, r * si], [c, -slope, si])))
            rings.append(ring)
        for lower, upper in zip(rings, rings[1:]):
            for s in range(segments):
                a, b, c, d = lower[s], lower[s + 1], upper[s + 1], upper[s]
                self.indices += [a, c, b, a, d, c]
        return self

    def disc(self, r, y, up, segments=SEGMENTS, at=(0, 0, 0), rot=(0, 0, 0)):
        """A flat disc at local height y, facing up or down."""
        place = self.placed(at, rot)
        n = [0, 1 if up else -1, 0]
        centre = self.vertex(*place([0, y, 0], n))
        rim = [self.vertex(*place([r * math.cos(2 * math.pi * s / segments), y,
                                   r * math.sin(2 * math.pi * s / segments)], n))
               for s in range(segments + 1)]
        for s in range(segments):
            self.indices += [centre, rim[s + 1], rim[s]] if up else [centre, rim[s], rim[s + 1]]
        return self

    def cylinder(self, at, radius, height, rot=(0, 0, 0), segments=10, top=None):
        """A capped cylinder centred on at along its local y; top: the top's radius (a cone)."""
        t = radius if top is None else top
        slope = (t - radius) / height
        self.lathe([(radius, -height / 2, slope), (t, height / 2, slope)], segments, at, rot)
        if t > 0:
            self.disc(t, height / 2, True, segments, at, rot)
        self.disc(radius, -height / 2, False, segments, at, rot)
        return self

    def ball(self, at, radius, rings=5, segments=10, squash=1.0, rot=(0, 0, 0), dome=False):
        """A low-poly sphere (dome: its upper half); squash scales its height."""
        profile = []
        low = 0 if dome else -math.pi / 2
        for i in range(rings + 1):
            t = low + (math.pi / 2 - low) * i / rings
            r, y = radius * math.cos(t), radius * math.sin(t) * squash
            slope = -math.tan(t) / squash if abs(math.cos(t)) > 1e-6 else 0
            profile.append((r, y, max(-50, min(50, slope))))
        return self.lathe(profile, segments, at, rot)


# -- props --------------------------------------------------------------------------------

def barrel():
    """A wooden barrel: bulging staves, two dark hoops, a lighter lid set a little in."""
    def radius(y):
        return 0.42 + 0.08 * math.sin(math.pi * y)

    def slope(y):
        return 0.08 * math.pi * math.cos(math.pi * y)

    staves = Part("Staves", "#3f7f6e")
    steps = 10
    staves.lathe([(radius(i / steps), i / steps, slope(i / steps)) for i in range(steps + 1)])
    staves.disc(radius(0), 0.0, up=False)
    hoops = Part("Hoops", "#2f5f52")
    for low, high in ((0.14, 0.22), (0.78, 0.86)):
        ys = [low, (low + high) / 2, high]
        hoops.lathe([(radius(y) + 0.018, y, slope(y)) for y in ys])
    lid = Part("Lid", "#4d9483")
    lid.disc(radius(1) - 0.03, 0.985, up=True)
    # The rim between the staves' top and the lid.
    lid.lathe([(radius(1) - 0.03, 0.985, 0.0), (radius(1) - 0.03, 1.0, 0.0)])
    return [staves, hoops, lid]


def crate():
    """A wooden crate: a lighter box inside a dark frame, a cross of planks on top and sides."""
    body = Part("Boards", WOOD).box([0, 0.5, 0], [0.92, 0.92, 0.92])
    frame = Part("Frame", WOOD_DARK)
    e, t = 0.5, 0.09
    for x in (-1, 1):
        for z in (-1, 1):
            frame.box([x * (e - t / 2), 0.5, z * (e - t / 2)], [t, 1, t])
    for y in (t / 2, 1 - t / 2):
        for z in (-1, 1):
            frame.box([0, y, z * (e - t / 2)], [1, t, t])
        for x in (-1, 1):
            frame.box([x * (e - t / 2), y, 0], [t, t, 1])
    # The diagonal planks read from above as an X.
    d = math.sqrt(2) * 0.86
    for yaw in (45, -45):
        frame.box([0, 0.965, 0], [0.12, 0.04, d], rot=(0, yaw, 0))
    for yaw in (0, 90, 180, 270):
        frame.box(rotate([0, 0.5, 0.465], (0, yaw, 0)), [0.1, d, 0.04], rot=(0, yaw, 45))
    return [body, frame]


def turret():
    """A wheeled gun prop: a round base, a dome, a barrel to the front (+Z)."""
    base = Part("Base", METAL).cylinder([0, 0.15, 0], 0.45, 0.3, segments=12)
    dome = Part("Dome", "#7a8396").ball([0, 0.3, 0], 0.36, rings=4, segments=12, squash=0.9)
    gun = Part("Barrel", METAL_DARK).cylinder([0, 0.5, 0.35], 0.09, 0.7, rot=(90, 0, 0))
    gun.cylinder([0, 0.5, 0.72], 0.13, 0.08, rot=(90, 0, 0))
    stripe = Part("Stripe", GOLD).lathe([(0.46, 0.22, 0), (0.46, 0.27, 0)], 12)
    return [base, dome, gun, stripe]


def plant():
    """A potted plant: a tapered pot, soil, three leaf clumps."""
    pot = Part("Pot", "#a0623f").cylinder([0, 0.2, 0], 0.28, 0.4, segments=10, top=0.34)
    leaves = Part("Leaves", "#5f9e4f")
    for x, y, z, r in ((0, 0.7, 0, 0.34), (0.18, 0.55, 0.1, 0.24), (-0.16, 0.58, -0.12, 0.24)):
        leaves.ball([x, y, z], r, rings=4, segments=8)
    return [pot, leaves]


# -- characters ---------------------------------------------------------------------------

def player():
    """The player's body above the hips (legs and arms are their own models, so they swing):
    a rounded cyan body, a head and a dark visor to the front."""
    body = Part("Body", PLAYER)
    body.lathe([(0.2, 0.72, 0), (0.3, 0.8, 1.2), (0.32, 1.0, 0), (0.3, 1.3, -0.3), (0.22, 1.42, -1.2),
                (0.0, 1.46, -6)], 12)
    body.ball([0, 1.62, 0], 0.24, rings=5, segments=12)
    visor = Part("Visor", VISOR).box([0, 1.64, 0.19], [0.34, 0.12, 0.14], taper=0.9)
    pack = Part("Pack", "#1d7fb8").box([0, 1.12, -0.3], [0.34, 0.4, 0.14])
    return [body, visor, pack]


def guard():
    """A guard's body above the hips: red uniform, a face, a peaked cap with a red band and a
    torch held in front, so which way it looks reads from above."""
    body = Part("Uniform", UNIFORM)
    body.lathe([(0.22, 0.72, 0), (0.32, 0.8, 1.2), (0.35, 1.05, 0), (0.33, 1.3, -0.3), (0.24, 1.42, -1.2),
                (0.0, 1.46, -6)], 12)
    belt = Part("Belt", TROUSERS).lathe([(0.31, 0.78, 0), (0.32, 0.88, 0)], 12)
    head = Part("Face", SKIN).ball([0, 1.6, 0], 0.23, rings=5, segments=12)
    cap = Part("Cap", "#1f2433")
    cap.cylinder([0, 1.78, 0], 0.25, 0.14, segments=12, top=0.22)
    cap.box([0, 1.73, 0.26], [0.36, 0.04, 0.24])
    band = Part("Band", DANGER).lathe([(0.252, 1.72, 0), (0.252, 1.76, 0)], 12)
    torch = Part("Torch", METAL_DARK).cylinder([0.22, 1.1, 0.36], 0.06, 0.3, rot=(90, 0, 0))
    lens = Part("Lens", "#fff2b0").disc(0.065, 0.0, True, 8, at=[0.22, 1.1, 0.52], rot=(90, 0, 0))
    return [body, belt, head, cap, band, torch, lens]


def leg():
    """A leg hanging from its hip at the origin, with a boot; white, tinted by the renderer."""
    thigh = Part("Leg", WHITE).cylinder([0, -0.33, 0], 0.11, 0.62, segments=8)
    boot = Part("Boot", "#3a3f4c").box([0, -0.66, 0.05], [0.2, 0.12, 0.32])
    return [thigh, boot]


def arm():
    """An arm hanging from its shoulder at the origin, with a hand; white, tinted."""
    sleeve = Part("Arm", WHITE).cylinder([0, -0.24, 0], 0.08, 0.46, segments=8)
    hand = Part("Hand", SKIN).ball([0, -0.5, 0], 0.085, rings=3, segments=6)
    return [sleeve, hand]


def cage():
    """The cage that drops over a caught player: bars, a top and a bottom ring."""
    bars = Part("Bars", "#c8ccd4")
    for i in range(10):
        a = 2 * math.pi * i / 10
        bars.cylinder([0.65 * math.cos(a), 1.1, 0.65 * math.sin(a)], 0.04, 2.2, segments=5)
    rings = Part("Rings", "#8a9099")
    rings.lathe([(0.7, 0, 0), (0.7, 0.1, 0)], 16).lathe([(0.7, 2.1, 0), (0.7, 2.2, 0)], 16)
    rings.disc(0.7, 2.2, True, 16)
    return [bars, rings]


# -- pick-ups -----------------------------------------------------------------------------

def coin():
    """A coin standing on its edge (its face toward +Z), 1 across, centred on the origin."""
    face = Part("Face", GOLD).cylinder([0, 0, 0], 0.5, 0.1, rot=(90, 0, 0), segments=16)
    mark = Part("Mark", GOLD_DARK)
    for z in (0.052, -0.052):
        mark.box([0, 0, z], [0.16, 0.5, 0.02]).box([0, 0, z], [0.3, 0.14, 0.02])
    return [face, mark]


def key():
    """A key standing upright: a ring bow on top, a shaft, two teeth."""
    gold = Part("Key", GOLD)
    gold.lathe([(0.2, -0.05, 0), (0.2, 0.05, 0)], 12, at=[0, 1.0, 0], rot=(90, 0, 0))
    gold.lathe([(0.1, 0.05, 0), (0.1, -0.05, 0)], 12, at=[0, 1.0, 0], rot=(90, 0, 0))
    gold.box([0, 1.0, 0], [0.4, 0.06, 0.1]).box([0, 1.0, 0], [0.06, 0.4, 0.1])
    gold.box([0, 0.5, 0], [0.1, 0.65, 0.1])
    gold.box([0.1, 0.25, 0], [0.12, 0.08, 0.08]).box([0.1, 0.4, 0], [0.1, 0.08, 0.08])
    return [gold]


# -- fittings -----------------------------------------------------------------------------

def door():
    """A door slab 2.4 wide, 2.4 high, 0.3 thick standing on y = 0, with panels and a lock plate."""
    slab = Part("Slab", WOOD).box([0, 1.2, 0], [2.4, 2.4, 0.3])
    panels = Part("Panels", WOOD_DARK)
    for x in (-0.55, 0.55):
        for y, h in ((0.65, 0.8), (1.7, 0.9)):
            for z in (0.16, -0.16):
                panels.box([x, y, z], [0.85, h, 0.03])
    return [slab, panels]


def exit_door():
    """The exit: two posts, a lintel with a green sign's housing, an arrow on the floor."""
    frame = Part("Frame", WALL_TOP)
    frame.box([-1.35, 1.3, 0], [0.3, 2.6, 0.4]).box([1.35, 1.3, 0], [0.3, 2.6, 0.4])
    frame.box([0, 2.75, 0], [3, 0.3, 0.4])
    trim = Part("Trim", WALL)
    trim.box([-1.35, 0.1, 0], [0.4, 0.2, 0.5]).box([1.35, 0.1, 0], [0.4, 0.2, 0.5])
    arrow = Part("Arrow", GO)
    arrow.box([0, 0.02, 0.9], [0.3, 0.04, 0.8]).box([0, 0.02, 1.45], [0.8, 0.04, 0.3], taper=0.2)
    return [frame, trim, arrow]


def security_camera():
    """A camera on a wall bracket: the pole at the origin, the housing 2.5 up, its lens to +Z."""
    pole = Part("Pole", METAL).cylinder([0, 1.25, -0.3], 0.07, 2.5, segments=8)
    pole.box([0, 2.45, -0.2], [0.1, 0.1, 0.25])
    housing = Part("Housing", "#e5e9f0").box([0, 2.55, -0.05], [0.32, 0.28, 0.6], rot=(12, 0, 0))
    hood = Part("Hood", METAL_DARK).box([0, 2.72, 0.02], [0.38, 0.04, 0.7], rot=(12, 0, 0))
    lens = Part("Lens", METAL_DARK).cylinder([0, 2.5, 0.28], 0.11, 0.1, rot=(102, 0, 0), segments=10)
    glass = Part("Glass", GLASS).disc(0.08, 0.0, True, 10, at=[0, 2.49, 0.34], rot=(102, 0, 0))
    return [pole, housing, hood, lens, glass]


def laser_emitter():
    """A post 2 high with an emitter head facing +X at 1 m, where the beam leaves."""
    post = Part("Post", METAL).box([0, 1, 0], [0.2, 2, 0.2])
    post.box([0, 0.05, 0], [0.34, 0.1, 0.34]).box([0, 1.95, 0], [0.26, 0.1, 0.26])
    head = Part("Head", METAL_DARK).cylinder([0.12, 1, 0], 0.1, 0.1, rot=(0, 0, 90), segments=8)
    eye = Part("Eye", DANGER).disc(0.06, 0.0, True, 8, at=[0.175, 1, 0], rot=(0, 0, -90))
    return [post, head, eye]


def terminal():
    """A hacking terminal: a pedestal, a desk top sloping toward -Z (its user) and a screen."""
    body = Part("Cabinet", METAL).box([0, 0.45, 0], [0.8, 0.9, 0.45], taper=0.9)
    desk = Part("Desk", METAL_DARK).box([0, 0.95, -0.05], [0.9, 0.08, 0.6], rot=(-15, 0, 0))
    keys = Part("Keys", "#8892a6").box([0, 0.99, -0.18], [0.6, 0.03, 0.2], rot=(-15, 0, 0))
    return [body, desk, keys]


def pressure_plate():
    """A round plate on the floor: a dark base ring and a raised pad, white (tinted)."""
    base = Part("Base", METAL_DARK).cylinder([0, 0.02, 0], 0.5, 0.04, segments=16)
    pad = Part("Pad", WHITE).cylinder([0, 0.06, 0], 0.4, 0.05, segments=16, top=0.37)
    return [base, pad]


def alarm_light():
    """A beacon standing on a pole top at y = 0: a base and a red dome (the reflector that turns
    inside it is its own model)."""
    base = Part("Base", METAL_DARK).cylinder([0, 0.06, 0], 0.3, 0.12, segments=12)
    dome = Part("Dome", "#b3261e").ball([0, 0.12, 0], 0.26, rings=3, segments=12, squash=1.2, dome=True)
    return [base, dome]


def reflector():
    """The alarm's turning reflector: a bright fin, drawn inside the dome."""
    return [Part("Reflector", "#ffd2cc").box([0, 0, 0], [0.5, 0.25, 0.06])]


MODELS = {
    "barrel.gltf": barrel, "crate.gltf": crate, "turret.gltf": turret, "plant.gltf": plant,
    "player.gltf": player, "guard.gltf": guard, "leg.gltf": leg, "arm.gltf": arm, "cage.gltf": cage,
    "coin.gltf": coin, "key.gltf": key, "door.gltf": door, "exit.gltf": exit_door,
    "camera.gltf": security_camera, "laser.gltf": laser_emitter, "terminal.gltf": terminal,
    "plate.gltf": pressure_plate, "alarm.gltf": alarm_light, "reflector.gltf": reflector,
}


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
        # Into glTF's right-handed axes: mirror x, and turn each triangle to keep it facing out.
        positions = [[-p[0] + 0.0, p[1], p[2]] for p in part.positions]
        normals = [[-n[0] + 0.0, n[1], n[2]] for n in part.normals]
        indices = []
        for t in range(0, len(part.indices), 3):
            a, b, c = part.indices[t:t + 3]
            indices += [a, c, b]
        lows = [min(p[k] for p in positions) for k in range(3)]
        highs = [max(p[k] for p in positions) for k in range(3)]
        position = add(positions, "3f", 34962, len(positions), "VEC3", 5126, {"min": lows, "max": highs})
        normal = add(normals, "3f", 34962, len(normals), "VEC3", 5126)
        index = add(indices, "H", 34963, len(indices), "SCALAR", 5123)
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


def triangles(parts):
    return sum(len(p.indices) // 3 for p in parts)


# -- UI sprites ---------------------------------------------------------------------------

def png(width, height, pixel):
    """An RGBA PNG; pixel(x, y) gives (r, g, b, a) bytes, y from the top."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9))
            + chunk(b"IEND", b""))


def coverage(d):
    """How much of a pixel lies inside, from its centre's signed distance to the edge."""
    return max(0.0, min(1.0, 0.5 - d))


def rounded_panel(size=96, radius=36, edge=4):
    """A white rounded rectangle with a slightly darker rim, for nine-slice drawing (corners
    of `radius` pixels); the renderer tints it."""
    def pixel(x, y):
        cx, cy = x + 0.5, y + 0.5
        qx = max(radius - cx, cx - (size - radius), 0)
        qy = max(radius - cy, cy - (size - radius), 0)
        d = math.hypot(qx, qy) - radius
        a = coverage(d)
        rim = coverage(-d - edge)
        shade = round(255 * (0.82 + 0.18 * rim))
        return bytes([shade, shade, shade, round(255 * a)])
    return png(size, size, pixel)


def soft_disc(size=64):
    """A white disc fading out toward its edge: glows, puffs, bursts."""
    def pixel(x, y):
        r = math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2) / (size / 2)
        a = max(0.0, 1 - r) ** 1.5
        return bytes([255, 255, 255, round(255 * a)])
    return png(size, size, pixel)


def icon(size, inside):
    """A white icon from inside(u, v) -> signed distance in pixels (u, v from the centre)."""
    def pixel(x, y):
        u, v = x + 0.5 - size / 2, size / 2 - (y + 0.5)
        return bytes([255, 255, 255, round(255 * coverage(inside(u, v)))])
    return png(size, size, pixel)


def coin_icon(u, v):
    r = math.hypot(u, v)
    ring = max(r - 28, 20 - r)  # a ring
    bar = max(abs(u) - 4, abs(v) - 13)
    return min(ring, bar)


def key_icon(u, v):
    bow = abs(math.hypot(u + 12, v) - 10) - 4
    shaft = max(abs(v) - 3.5, u + 2, -u - 28 + 0.0) if u < 28 else 99
    shaft = max(abs(v) - 3.5, -2 - u, u - 28)
    tooth1 = max(abs(u - 16) - 3, v - 0, -v - 10)
    tooth2 = max(abs(u - 25) - 3, v - 0, -v - 8)
    return min(bow, shaft, tooth1, tooth2)


def pause_icon(u, v):
    return min(max(abs(u - 10) - 6, abs(v) - 22), max(abs(u + 10) - 6, abs(v) - 22))


def ad_icon(u, v):
    # A play triangle in a rounded screen.
    screen = math.hypot(max(abs(u) - 22, 0), max(abs(v) - 14, 0)) - 6
    frame = abs(screen + 3) - 3
    tri = max(-u - 8, (u * 0.5 + abs(v)) - 8)
    return min(frame, tri)


def pointer(width=64, height=400):
    """The reward wheel's pointer: a tapered needle from the middle up, white; the lower half
    clear, so it turns about its sprite's middle."""
    def pixel(x, y):
        u, v = x + 0.5 - width / 2, height / 2 - (y + 0.5)
        if v < -18 or v > height / 2 - 6:
            d = 1.0
        else:
            half = 20 * (1 - max(v, 0) / (height / 2)) + 4
            d = abs(u) - half
        return bytes([255, 255, 255, round(255 * coverage(d))])
    return png(width, height, pixel)


SPRITES = {
    "pointer.png": pointer,
    "panel.png": rounded_panel, "glow.png": soft_disc,
    "coin.png": lambda: icon(64, coin_icon), "key.png": lambda: icon(64, key_icon),
    "pause.png": lambda: icon(64, pause_icon), "ad.png": lambda: icon(64, ad_icon),
}


def main(argv):
    files = {os.path.join("assets", "models", name): json.dumps(gltf(build()), indent=1) + "\n"
             for name, build in MODELS.items()}
    files.update({os.path.join("assets", "ui", name): build() for name, build in SPRITES.items()})
    if "--triangles" in argv:
        for name, build in MODELS.items():
            print(f"{name}: {triangles(build())} triangles")
        return 0
    return write_or_check(ROOT, files, "--check" in argv, "tools/models/models.py")


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
