""""RV47 Symbols": the product's own symbols (font id 6), CFF outlines, "A" to "F".

A  the product badge (the "Get Current Settings" task button): a ring around four decaying
   echo taps, the picture of a delay
B  the maker's mark, a larkspur spike
C  a tape reel
D  plug-in options (the settings task button): three faders on their tracks
E  a spring coil
F  ping-pong: a repeat bouncing between two sides
"""

import math

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.t2CharStringPen import T2CharStringPen

from . import common, geometry, icons
from .geometry import circle, ring, rrect, stroke, translate

UPM = 1000
CAP = 700
MID = CAP / 2.0
SIDE_BEARING = 50


def badge():
    shape = ring(500, MID, 460, 372)
    for i, h in enumerate((470, 350, 250, 170)):
        x = 300 + i * 135
        shape += rrect(x - 42, MID - 235, x + 42, MID - 235 + h, 30)
    return shape


def maker():
    return translate(icons.maker_mark(), 0, MID - icons.MID)


def reel():
    shape = circle(500, MID, 450)
    shape += circle(500, MID, 70, hole=True)
    for k in range(3):
        a = math.radians(90 + k * 120)
        shape += circle(500 + 240 * math.cos(a), MID + 240 * math.sin(a), 120, hole=True)
    return shape


def options():
    # Sized for the 54 x 38 settings button, whose label is 46 units high: 0.8 em wide.
    shape = []
    for y, knob in ((MID + 170, 260), (MID, 600), (MID - 170, 420)):
        shape += rrect(60, y - 26, 860, y + 26, 26)
        shape += circle(knob, y, 80)
    return shape


def coil():
    pts = []
    for i in range(0, 121):
        t = i / 120.0
        pts.append((80 + 840 * t, MID + 250 * math.sin(t * 5 * 2 * math.pi)))
    return stroke(pts[::4], 90)


def ping_pong():
    shape = rrect(60, MID - 320, 150, MID + 320, 45) + rrect(850, MID - 320, 940, MID + 320, 45)
    for i in range(1, 8):
        t = i / 8.0
        x = 150 + 700 * t
        y = MID + 260 - 520 * abs(2 * t - 1) if t < 0.5 else MID - 260 + 520 * abs(2 * t - 1)
        shape += circle(x, y, 34 if i != 6 else 85)
    return shape


SYMBOLS = {"A": badge, "B": maker, "C": reel, "D": options, "E": coil, "F": ping_pong}


def build(path):
    order = [".notdef"] + sorted(SYMBOLS)
    charstrings, advances = {}, {}
    pen = T2CharStringPen(600, None)
    geometry.draw(geometry.frame(80, 0, 520, CAP, 0, 60), pen)
    charstrings[".notdef"] = pen.getCharString()
    advances[".notdef"] = (600, 50)
    for name, make in sorted(SYMBOLS.items()):
        shape = make()
        x0, y0, x1, y1 = geometry.bounds(shape)
        shape = translate(shape, SIDE_BEARING - x0, 0)
        advance = round(x1 - x0 + 2 * SIDE_BEARING)
        pen = T2CharStringPen(advance, None)
        geometry.draw(shape, pen)
        charstrings[name] = pen.getCharString()
        advances[name] = (advance, SIDE_BEARING)

    fb = FontBuilder(UPM, isTTF=False)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({ord(n): n for n in SYMBOLS})
    fb.setupCFF("RV47Symbols-Regular", {"FullName": "RV47 Symbols Regular", "FamilyName": "RV47 Symbols",
                                        "Weight": "Regular", "version": "3.011"},
                charstrings, {})
    fb.setupHorizontalMetrics(advances)
    ascent, descent = 900, -200
    fb.setupHorizontalHeader(ascent=ascent, descent=descent)
    fb.setupNameTable({})
    common.set_names(fb.font, {
        0: "Copyright (c) 2024 Larkspire.",
        1: "RV47 Symbols",
        2: "Regular",
        3: "Larkspire: RV47 Symbols Regular: 3.011",
        4: "RV47 Symbols Regular",
        5: "Version 3.011",
        6: "RV47Symbols-Regular",
    })
    fb.setupOS2(version=4, sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=0, usWinAscent=ascent,
                usWinDescent=-descent, sCapHeight=CAP, sxHeight=CAP, achVendID="LRKS", fsType=0, fsSelection=0x40)
    fb.setupPost()
    common.save(fb.font, path)
