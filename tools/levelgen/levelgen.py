#!/usr/bin/env python3
"""Writes the level files of the trip (content/levels/LevelS_I.xml) and the scene lists
(content/scenes/SceneS.xml) from the tables below, and the path points of the map
(content/archive/map/PathPoints.xml) along the route through the scenes' spots.

The first three levels of scene 1 are the tutorial's and are written by hand; this script leaves
them alone. Run it by hand after changing a table, then prove the levels with levelsolve (the
content test does so too):

    tools/levelgen/levelgen.py            # rewrite the files
    build/tools/levelsolve/levelsolve build/content-gen/catalogue content/levels/*.xml

The board is the "Romb" catalogue's: fields in 21 columns and 31 half-rows; the field of column c
and half-row k (c and k of the same parity) is number (k // 2) * 21 + (k % 2) * 11 + c // 2, its
centre on the screen is (13 + 40 c, 7 + 23 k), and a layer of altitude a is drawn 25 a higher.
"""
import math
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# ---- the board ---------------------------------------------------------------------------------


def frag(c, k):
    assert 0 <= c < 21 and 0 <= k < 31 and c % 2 == k % 2, (c, k)
    return (k // 2) * 21 + (k % 2) * 11 + c // 2


def centre(c, k):
    return 13 + 40 * c, 7 + 23 * k


def rect(c0, c1, k0, k1):
    return [(c, k) for k in range(k0, k1 + 1) for c in range(c0, c1 + 1) if c % 2 == k % 2]


def minus(cells, holes):
    hs = set(holes)
    return [x for x in cells if x not in hs]


# ---- building shapes ---------------------------------------------------------------------------
# Each returns the layers from the ground up: lists of (column, half-row). cc is the middle
# column, kb the lowest half-row of the ground layer.


def tower(cc, kb, levels, rows=5):
    base = rect(cc - 1, cc + 1, kb - rows + 1, kb)
    out = [base]
    for i in range(1, levels):
        out.append(rect(cc - 1, cc + 1, kb - rows + 1, kb - (1 if i == levels - 1 else 0)))
    return out


def pyramid(cc, kb, levels, half=3, rows=6):
    out = []
    for i in range(levels):
        h = max(1, half - i)
        r = max(3, rows - 2 * i)
        out.append(rect(cc - h, cc + h, kb - r + 1 - i, kb - i))
    return out


def wall(cc, kb, levels, half=4, rows=3):
    out = [rect(cc - half, cc + half, kb - rows + 1, kb)]
    for i in range(1, levels):
        cells = rect(cc - half, cc + half, kb - rows + 1, kb)
        if i == levels - 1 and levels > 2:
            # Battlements: every other pair of columns.
            cells = [(c, k) for (c, k) in cells if (c - cc) % 4 in (0, 1)]
        out.append(cells)
    return out


def house(cc, kb, levels, half=3, rows=5):
    out = []
    for i in range(levels):
        if i < levels - 2:
            out.append(rect(cc - half, cc + half, kb - rows + 1, kb))
        elif i == levels - 2:
            out.append(rect(cc - half + 1, cc + half - 1, kb - rows + 1, kb))
        else:
            out.append(rect(cc - 1, cc + 1, kb - rows + 1, kb - 1))
    return out


def gate(cc, kb, levels, gap=2, rows=4):
    left = rect(cc - gap - 2, cc - gap, kb - rows + 1, kb)
    right = rect(cc + gap, cc + gap + 2, kb - rows + 1, kb)
    out = [left + right]
    for i in range(1, levels - 1):
        out.append(left + right)
    out.append(rect(cc - gap - 2, cc + gap + 2, kb - rows + 1, kb - 1))
    return out


def ring(cc, kb, levels, half=3, rows=7):
    outer = rect(cc - half, cc + half, kb - rows + 1, kb)
    inner = rect(cc - half + 2, cc + half - 2, kb - rows + 3, kb - 2)
    yard = minus(outer, inner)
    out = [outer]
    for i in range(1, levels):
        out.append(yard if i < levels - 1 else minus(yard, rect(cc - half, cc + half, kb - 1, kb)))
    return out


def steps(cc, kb, levels, width=7, rows=4):
    out = []
    for i in range(levels):
        c0 = cc - width // 2 + i
        out.append(rect(c0, cc + width // 2, kb - rows + 1, kb))
    return out


def twin(cc, kb, levels, rows=5):
    a = rect(cc - 4, cc - 2, kb - rows + 1, kb)
    b = rect(cc + 2, cc + 4, kb - rows + 1, kb)
    mid = rect(cc - 1, cc + 1, kb - rows + 2, kb)
    out = [a + mid + b]
    for i in range(1, levels):
        out.append(a + b if i < levels - 1 else rect(cc - 4, cc - 2, kb - rows + 1, kb - 1) +
                   rect(cc + 2, cc + 4, kb - rows + 1, kb - 1))
    return out


SHAPES = {"tower": tower, "pyramid": pyramid, "wall": wall, "house": house, "gate": gate,
          "ring": ring, "steps": steps, "twin": twin}

# ---- the trip ----------------------------------------------------------------------------------
# The block pictures of each scene: the lower layers', the top layer's.
BLOCKS = {
    1: ("BlockStone.png", "BlockWood.png"), 2: ("BlockBrick.png", "BlockStone.png"),
    3: ("BlockWood.png", "BlockBrick.png"), 4: ("BlockStone.png", "BlockMoss.png"),
    5: ("BlockSand.png", "BlockSand.png"), 6: ("BlockBrick.png", "BlockWood.png"),
    7: ("BlockWood.png", "BlockWood.png"), 8: ("BlockMoss.png", "BlockStone.png"),
    9: ("BlockSand.png", "BlockStone.png"), 10: ("BlockBrick.png", "BlockWood.png"),
    11: ("BlockSand.png", "BlockWood.png"), 12: ("BlockStone.png", "BlockBrick.png"),
}

# Where the five buildings of a scene stand on its panorama: the x of the building's middle on
# the scene picture and the lowest half-row of its ground layer on the screen. The first, third
# and fifth stand in front on the ground, the second and fourth a little behind; the stack at the
# lower right of the play window keeps the buildings at the right of a scene further back.
SLOTS = [(230, 20), (420, 17), (600, 20), (770, 17), (930, 16)]
# Scene 1's first three levels (the tutorial's) stand at the left; its two others to the right.
SCENE1_SLOTS = {3: (660, 20), 4: (900, 16)}

# One row a level: shape, layers, size keyword arguments.
TRIP = {
    1: [None, None, None,
        ("house", 3, dict(half=2, rows=4)),
        ("tower", 3, dict(rows=4))],
    2: [("wall", 2, dict(half=2, rows=4)),
        ("tower", 3, dict(rows=4)),
        ("house", 3, dict(half=2, rows=4)),
        ("steps", 3, dict(width=5, rows=4)),
        ("tower", 4, dict(rows=5))],
    3: [("house", 3, dict(half=2, rows=5)),
        ("wall", 3, dict(half=2, rows=4)),
        ("house", 3, dict(half=2, rows=6)),
        ("gate", 3, dict(gap=1, rows=4)),
        ("house", 4, dict(half=2, rows=6))],
    4: [("tower", 4, dict(rows=5)),
        ("steps", 3, dict(width=5, rows=6)),
        ("pyramid", 3, dict(half=2, rows=7)),
        ("wall", 3, dict(half=2, rows=6)),
        ("tower", 4, dict(rows=7))],
    5: [("pyramid", 3, dict(half=2, rows=7)),
        ("pyramid", 4, dict(half=2, rows=8)),
        ("steps", 4, dict(width=5, rows=7)),
        ("ring", 3, dict(half=2, rows=8)),
        ("pyramid", 4, dict(half=2, rows=9))],
    6: [("house", 3, dict(half=2, rows=7)),
        ("ring", 3, dict(half=2, rows=8)),
        ("twin", 3, dict(rows=6)),
        ("house", 4, dict(half=2, rows=8)),
        ("wall", 4, dict(half=2, rows=7))],
    7: [("wall", 3, dict(half=2, rows=7)),
        ("gate", 4, dict(gap=1, rows=6)),
        ("steps", 4, dict(width=5, rows=8)),
        ("tower", 5, dict(rows=7)),
        ("wall", 4, dict(half=2, rows=8))],
    8: [("pyramid", 4, dict(half=2, rows=9)),
        ("tower", 5, dict(rows=8)),
        ("ring", 4, dict(half=2, rows=9)),
        ("house", 4, dict(half=2, rows=9)),
        ("twin", 4, dict(rows=7))],
    9: [("gate", 4, dict(gap=1, rows=7)),
        ("pyramid", 4, dict(half=2, rows=10)),
        ("twin", 4, dict(rows=8)),
        ("gate", 5, dict(gap=1, rows=7)),
        ("ring", 4, dict(half=2, rows=10))],
    10: [("house", 4, dict(half=2, rows=9)),
         ("tower", 5, dict(rows=9)),
         ("wall", 4, dict(half=2, rows=9)),
         ("house", 5, dict(half=2, rows=9)),
         ("tower", 5, dict(rows=9))],
    11: [("steps", 4, dict(width=5, rows=10)),
         ("ring", 4, dict(half=2, rows=10)),
         ("pyramid", 5, dict(half=2, rows=10)),
         ("twin", 5, dict(rows=8)),
         ("gate", 5, dict(gap=1, rows=8))],
    12: [("wall", 5, dict(half=2, rows=9)),
         ("tower", 5, dict(rows=10)),
         ("ring", 5, dict(half=2, rows=10)),
         ("house", 5, dict(half=2, rows=10)),
         ("pyramid", 5, dict(half=2, rows=11))],
}

SINGLES = ["1", "2", "3", "4", "5", "6"]
STRAIGHTS = ["14", "25", "36"]
BENDS = ["12", "23", "34", "45", "56", "16"]
WIDE = ["13", "24", "35", "46", "15", "26"]
TRIPLES = ["135", "246", "124", "245", "236", "136"]
# The four-field pieces and the level (scene, index from 0) from which each is dealt; the cat's
# comments (content/comments/Comments.txt) announce each.
CROSSES = [("CrossRing", (3, 0)), ("CrossHook", (7, 0)), ("CrossArch", (8, 3)),
           ("CrossWave", (10, 2)), ("CrossSnake", (11, 0)), ("CrossSnakeMirror", (11, 3))]
BONUS_SETS = [("Flake",), ("Flake", "Sun"), ("Sun", "Water"), ("Flake", "Water"),
              ("Sun", "Boom"), ("Flake", "Sun", "Water"), ("Water", "Boom"),
              ("Flake", "Sun", "Water", "Boom")]


def weights(scene, index):
    """The piece weights of a level: helpful pieces (no link, single links, straights) thin out
    along the trip while bends, three-way pieces and crosses come in."""
    w = {}
    p = (scene - 1) + index / 5.0  # 0 .. 12
    if scene <= 2:
        w["0"] = 2 if scene == 1 else 1
    for t in SINGLES:
        w[t] = 2 if scene <= 7 else 1
    for t in STRAIGHTS:
        w[t] = 3 if scene <= 4 else 2
    if p >= 1.4:
        for t in BENDS:
            w[t] = 1 if scene <= 4 else 2
    if scene >= 6:
        for t in WIDE[: 2 + (scene - 6)]:
            w[t] = 1
    if scene >= 4:
        for t in TRIPLES[: min(6, 2 + (scene - 4) // 2)]:
            w[t] = 1
    for t, since in CROSSES:
        if (scene, index) >= since:
            w[t] = 1 if scene < 9 else 2
    w["Star"] = 1
    if p >= 0.6:
        w["Bomb"] = 1
    return w


def period(scene, index):
    if scene == 1:
        return [12000, 11000, 10000, 10000, 9500][index]
    # From 9500 ms in scene 2 down to 6000 ms at the end of the trip.
    p = ((scene - 2) * 5 + index) / 54.0
    return int(round((9500 - 3500 * p) / 100.0)) * 100


def colours(scene):
    if scene == 1:
        return dict(Normal=6, Yellow=1, Green=1)
    if scene <= 4:
        return dict(Normal=5, Yellow=2, Green=1)
    if scene <= 8:
        return dict(Normal=4, Yellow=2, Green=2)
    return dict(Normal=3, Yellow=2, Green=2)


def music(scene, index):
    return "Level%d.mo3" % (1 + (scene + index) % 4)


def target_fields(scene, index):
    """The size of a level's building in fields: about 20 in scene 2, growing to about 90 at the
    end of the trip (scene 1 keeps its small ones)."""
    if scene == 1:
        return 20
    return 20 + 70.0 * ((scene - 2) * 5 + index) / 54.0


def fit(scene, index, row):
    """The building of a row at its place on the scene, moved up or left by the least that keeps
    it clear of the cat, the stack and the top of the play area (moving left, the scene picture
    moves along, so the building keeps its place on the scene while the picture can)."""
    shape, levels, kw = row
    X, kb = SCENE1_SLOTS[index] if scene == 1 else SLOTS[index]
    # The play window shows 790 pixels of the 1200 of the scene picture.
    x = max(0, min(410, X - 330))
    cc = int(round((X - x - 13) / 40.0))
    # The depth (half-rows) that brings the building nearest the size the trip wants here.
    want = target_fields(scene, index)
    depths = sorted(range(3, 13), key=lambda r: abs(
        sum(len(l) for l in SHAPES[shape](cc, kb, levels, **dict(kw, rows=r))) - want))
    for rows in depths:
        for dk in range(0, 7):
            for dc in (0, 1, -1, 2, -2, 3, 4):
                layers = SHAPES[shape](cc - dc, kb - dk, levels, **dict(kw, rows=rows))
                if not outside(layers):
                    return layers, max(0, min(410, x + 40 * dc))
    raise SystemExit("Level%d_%d: %s finds no place: %s" % (scene, index + 1, shape,
                                                           outside(SHAPES[shape](cc, kb, levels, **kw))))


def level_xml(scene, index, row):
    shape = row[0]
    layers, x = fit(scene, index, row)
    ground, top = BLOCKS[scene]
    pictures = [ground] if ground == top else [ground, top]
    w = weights(scene, index)
    bonus = BONUS_SETS[(scene * 3 + index) % len(BONUS_SETS)] if scene > 1 else (
        ("Flake", "Sun") if index == 3 else ("Sun", "Water"))
    L = []
    L.append('<?xml version="1.0" encoding="utf-8"?>')
    L.append('<!-- Scene %d, level %d: %s. Written by tools/levelgen/levelgen.py. -->'
             % (scene, index + 1, shape))
    L.append('<ZorvanTrip_Level NewFishkaPeriod="%d" DropSectionRegeneration="%d" PlayMusic="%s">'
             % (period(scene, index), 3000 if (scene, index) < (7, 1) else 3500, music(scene, index)))
    L.append('  <BackPicture x="%d">Scene%d.jpg</BackPicture>' % (x, scene))
    L.append('  <CatPoint x="%d" y="440"/>' % (70 + x))
    L.append('  <PictureMap>')
    for p in pictures:
        L.append('    <Picture>%s</Picture>' % p)
    L.append('  </PictureMap>')
    L.append('  <FishkaWeights>')
    for name, weight in w.items():
        L.append('    <Fish Name="%s" Weight="%d"/>' % (name, weight))
    L.append('  </FishkaWeights>')
    L.append('  <Probabilities>')
    L.append('    <ColorWeights %s/>' % " ".join('%s="%d"' % kv for kv in colours(scene).items()))
    L.append('    <BonusWeights %s/>' % " ".join('%s="1"' % b for b in bonus))
    L.append('  </Probabilities>')
    L.append('  <Layers>')
    for a, cells in enumerate(layers):
        pic = 0 if (a < len(layers) - 1 or len(pictures) == 1) else 1
        frags = sorted(frag(c, k) for (c, k) in cells)
        L.append('    <Layer Altitude="%d" BlockPicture="%s">' % (a, pictures[pic]))
        L.append('      <Frags>%s</Frags>' % " ".join(str(f) for f in frags))
        L.append('      <PictureMap>')
        for f in frags:
            L.append('        <Pic frag="%d" type="%d"/>' % (f, pic))
        L.append('      </PictureMap>')
        L.append('    </Layer>')
    L.append('  </Layers>')
    L.append('</ZorvanTrip_Level>')
    return "\r\n".join(L) + "\r\n"


def outside(layers):
    """What of a building lies outside the building area: clear of the cat, the stack and the
    top of the play area; an empty string when nothing does."""
    for a, cells in enumerate(layers):
        if not cells:
            return "layer %d is empty" % a
        for (c, k) in cells:
            x, y = centre(c, k)
            y -= 25 * a
            if x < 150 or x > 640 or y < 90 or (a == 0 and y > 470) or x + y > 1000:
                return "field (%d, %d) of layer %d lies at (%d, %d)" % (c, k, a, x, y)
    return ""


# ---- the map -----------------------------------------------------------------------------------
# The spots of the twelve scenes on "map.jpg" (tools/contentgen/scenery/Scenery.cpp, Places()).
SPOTS = [(112, 508), (206, 420), (148, 318), (236, 222), (360, 160), (468, 232), (552, 328),
         (452, 436), (590, 512), (704, 430), (694, 300), (640, 150)]


def route():
    """The points the map's route runs through: the spots, then three quarters of the last leg
    further on (tools/contentgen/scenery/MapAndBlocks.cpp paints the same)."""
    (ax, ay), (bx, by) = SPOTS[-2], SPOTS[-1]
    return SPOTS + [(bx + (bx - ax) * 0.75, by + (by - ay) * 0.75)]


def route_points():
    """The route the map paints (a smooth curve through the route's points), sampled finely;
    each sample with the number of the leg it lies on."""
    points = route()
    n = len(points)
    at = lambda i: points[max(0, min(n - 1, i))]
    pts = []
    for i in range(n - 1):
        p0, p1, p2, p3 = at(i - 1), at(i), at(i + 1), at(i + 2)
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        for s in range(200):
            t = s / 200.0
            u = 1 - t
            pts.append((u ** 3 * p1[0] + 3 * u * u * t * c1[0] + 3 * u * t * t * c2[0] + t ** 3 * p2[0],
                        u ** 3 * p1[1] + 3 * u * u * t * c1[1] + 3 * u * t * t * c2[1] + t ** 3 * p2[1],
                        i))
    return pts


def path_points(counts):
    pts = route_points()
    out = []
    points = route()
    for scene, count in enumerate(counts):
        seg = [(x, y) for (x, y, i) in pts if i == scene]
        seg.append(points[scene + 1])
        # Arc length along the leg, from the edge of this spot to near the next (or the end).
        acc = [0.0]
        for a, b in zip(seg, seg[1:]):
            acc.append(acc[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
        total = acc[-1]
        first, last = 20.0, (total - 26.0 if scene < len(SPOTS) - 1 else total - 8.0)
        for j in range(count):
            want = first + (last - first) * j / max(1, count - 1) if count > 1 else first
            i = min(range(len(acc)), key=lambda m: abs(acc[m] - want))
            out.append((int(round(seg[i][0])), int(round(seg[i][1])), j == 0))
    return out


def main():
    counts = []
    for scene in range(1, 13):
        rows = TRIP[scene]
        names = []
        for index, row in enumerate(rows):
            name = "Level%d_%d.xml" % (scene, index + 1)
            names.append(name)
            if row is None:
                continue
            with open(os.path.join(ROOT, "content", "levels", name), "w", newline="") as f:
                f.write(level_xml(scene, index, row))
        counts.append(len(names))
        scene_lines = ['<?xml version="1.0" encoding="utf-8"?>', "<ZorvanTrip_Scene>", "  <Levels>"]
        scene_lines += ['    <Level Name="%s"/>' % n for n in names]
        scene_lines += ["  </Levels>", "</ZorvanTrip_Scene>"]
        with open(os.path.join(ROOT, "content", "scenes", "Scene%d.xml" % scene), "w",
                  newline="") as f:
            f.write("\r\n".join(scene_lines) + "\r\n")
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<!-- The trip on the map: one point a level, in the order of the scenes\' level lists.',
             '     The first level of each scene (a big point) lies at the edge of the scene\'s spot',
             '     on "map.jpg"; the others follow the painted route toward the next spot (after the',
             '     last spot, to the route\'s end). Map pixels. Written by',
             '     tools/levelgen/levelgen.py. -->',
             "<PathPoints>"]
    for x, y, big in path_points(counts):
        lines.append('  <Point x="%d" y="%d" Big="%s"/>' % (x, y, "true" if big else "false"))
    lines.append("</PathPoints>")
    with open(os.path.join(ROOT, "content", "archive", "map", "PathPoints.xml"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d levels in %d scenes" % (sum(counts), len(counts)))


if __name__ == "__main__":
    sys.exit(main())
