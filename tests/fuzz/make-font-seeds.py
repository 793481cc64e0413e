#!/usr/bin/env python3
# Writes the font fuzz target's seeds: tiny TrueType fonts (a missing-glyph box, a square, a
# triangle, a glyph of two contours, a compound of two parts, one scaled, an empty glyph), one
# mapping characters with a format 4 character map (by delta and through the glyph id array), one
# with format 12 groups, and one that lacks the last character the game draws, U+FFFD, after
# lacking one in an earlier range (stb copied the missing-glyph box's place for it from past the
# end of its range).
import os, struct
os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "fuzz_font_loader"))

def be(fmt, *a):
    return struct.pack(">" + fmt, *a)

def simple(points, ends):
    xs = [p[0] for p in points]; ys = [p[1] for p in points]
    g = be("hhhhh", len(ends), min(xs), min(ys), max(xs), max(ys))
    g += b"".join(be("H", e) for e in ends) + be("H", 0)
    # on-curve points with 16-bit deltas; the middle ones share one flag and a repeat count
    n = len(points)
    g += bytes([1]) + (bytes([1 | 8, n - 3]) if n > 2 else b"") + (bytes([1]) if n > 1 else b"")
    px = py = 0
    for x, _ in points: g += be("h", x - px); px = x
    for _, y in points: g += be("h", y - py); py = y
    return g + b"\0" * (len(g) % 2)

def compound(parts):
    g = be("hhhhh", -1, 0, 0, 600, 700)
    for i, (glyph, dx, dy, scale) in enumerate(parts):
        flags = 1 | 2 | (0x20 if i + 1 < len(parts) else 0) | (8 if scale else 0)
        g += be("HHhh", flags, glyph, dx, dy) + (be("h", scale) if scale else b"")
    return g

glyphs = [simple([(0, 0), (0, 700), (500, 700), (500, 0)], [3]), simple([(0, 0), (0, 600), (500, 600), (500, 0)], [3]), simple([(0, 0), (250, 700), (500, 0)], [2]),
          simple([(0, 0), (0, 300), (300, 300), (300, 0), (100, 100), (100, 200), (200, 200), (200, 100)], [3, 7]),
          compound([(1, 0, 0, 0), (2, 50, 0, 0x2000)]), b""]
offsets = [0]
for g in glyphs: offsets.append(offsets[-1] + len(g))

def font(cmap):
    n = len(glyphs)
    t = {"head": be("IIIIHH", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000) + b"\0" * 16 +
                 be("hhhhHHhhh", 0, -200, 600, 800, 0, 8, 2, 0, 0),
         "hhea": be("IhhhHhhhhhh", 0x10000, 800, -200, 0, 600, 0, 0, 600, 1, 0, 0) + b"\0" * 8 + be("hH", 0, n),
         "maxp": be("IH", 0x5000, n),
         "hmtx": b"".join(be("Hh", 600, 0) for _ in range(n)),
         "loca": b"".join(be("H", o // 2) for o in offsets),
         "glyf": b"".join(glyphs),
         "cmap": cmap}
    tags = sorted(t)
    out = be("IHHHH", 0x10000, len(tags), 64, 2, len(tags) * 16 - 64)
    at = 12 + 16 * len(tags); body = b""
    for tag in tags:
        d = t[tag]
        out += tag.encode() + be("III", 0, at + len(body), len(d))
        body += d + b"\0" * (-len(d) % 4)
    return out + body

# Format 4: 'A'..'D' to glyphs 1..4 by delta, 'a'..'d' through the glyph id array, then the end.
segs = [(0x41, 0x44, 1 - 0x41, 0), (0x61, 0x64, 0, 4), (0xFFFF, 0xFFFF, 1, 0)]
n = len(segs)
sub = be("HHHHHHH", 4, 0, 0, 2 * n, 4, 1, 2 * n - 4)
sub += b"".join(be("H", s[1]) for s in segs) + be("H", 0) + b"".join(be("H", s[0]) for s in segs)
sub += b"".join(be("h", ((s[2] + 0x8000) & 0xFFFF) - 0x8000) for s in segs)
sub += b"".join(be("H", s[3]) for s in segs) + be("HHHH", 4, 3, 2, 1)
sub = sub[:2] + be("H", len(sub)) + sub[4:]
open("format4.ttf", "wb").write(font(be("HH", 0, 1) + be("HHI", 3, 1, 12) + sub))
# Format 12: groups of code points to glyphs.
groups = [(0x20, 0x20, 0), (0x41, 0x44, 1), (0x2010, 0x2013, 1)]
sub12 = be("HHIII", 12, 0, 16 + 12 * len(groups), 0, len(groups)) + b"".join(be("III", *g) for g in groups)
open("format12.ttf", "wb").write(font(be("HH", 0, 1) + be("HHI", 3, 10, 12) + sub12))
# A space (empty), then '!' missing (the box, second in its range), ..., and U+FFFD missing.
groups = [(0x20, 0x20, 5), (0x41, 0x44, 1)]
sub12 = be("HHIII", 12, 0, 16 + 12 * len(groups), 0, len(groups)) + b"".join(be("III", *g) for g in groups)
open("missing-glyph.ttf", "wb").write(font(be("HH", 0, 1) + be("HHI", 3, 10, 12) + sub12))
