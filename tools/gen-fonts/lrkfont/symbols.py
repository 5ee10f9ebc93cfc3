""""Lrk Symbols": the numeral and symbol font behind font ids 3 to 5.

Letters, digits and signs are Inter's outlines at weight 700, compressed to 78 % of their width
for numeric read-outs; the digits share one advance. `ss01` swaps in figures compressed a
further 18 % (font id 5, the narrow read-outs), and `liga` joins the unit words the value texts
use into one glyph each. The private-use icons are our own drawings (icons.py).
"""

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

from . import common, geometry, icons

UPM = 1000
SOURCE_WEIGHT = 700
CONDENSE = 0.78        # the compressed letters and digits
NARROW = 0.82          # ss01 figures relative to the compressed ones
UNIT_SCALE = 0.68      # unit words drawn after a value are set smaller than the value
SIDE_BEARING = 60      # around every icon

LETTERS = " %+-./0123456789:ABCDEFGIKLMOPRSTUXbdfiknotx"
DIGIT_NAMES = ["zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"]

# Words that `liga` joins: glyph name -> the letters it replaces.
LIGATURES = {
    "I_n_f": "Inf",
    "L_U_F_S": "LUFS",
    "M_o_n_o": "Mono",
    "O_f_f": "Off",
    "d_B_F_S": "dBFS",
    "d_B_T_P": "dBTP",
}

# Unit glyphs (the value texts' unit column): code point -> the word drawn small.
UNIT_WORDS = {
    0xE800: "dB/Oct",
    0xE801: "kHz",
    0xE802: "Hz",
    0xE803: "dB",
    0xE804: "LU",
    0xE805: "s",
    0xE806: "ms",
    0xE807: "bar",
    0xE808: "BPM",
    0xE809: "x",
}

# Icon glyphs: code point -> (what it shows, shape).
ICONS = {
    0xE100: ("maker mark: a larkspur spike", icons.maker_mark),
    0xE104: ("preferences, preset menu: gear", icons.gear),
    0xE110: ("undo: arrow curving back", lambda: icons.curved_arrow(False)),
    0xE111: ("redo: arrow curving forward", lambda: icons.curved_arrow(True)),
    0xE112: ("chevron up", lambda: icons.chevron("up")),
    0xE113: ("preset section open: chevron down", lambda: icons.chevron("down")),
    0xE114: ("preset section closed: chevron right", lambda: icons.chevron("right")),
    0xE115: ("chevron left", lambda: icons.chevron("left")),
    0xE118: ("advanced controls: three faders", icons.sliders),
    0xE119: ("parameter locked: closed padlock", lambda: icons.padlock(False)),
    0xE11A: ("parameter unlocked: open padlock", lambda: icons.padlock(True)),
    0xE11B: ("manual: open book", icons.book),
    0xE11C: ("language: globe", icons.globe),
    0xE11D: ("copy settings as URL: chain link", icons.chain_link),
    0xE11E: ("diagnostics: pulse trace", icons.pulse),
    0xE11F: ("reset meters: level bars in a turning arrow", icons.reset_meters),
    0xE120: ("MIDI learn: five-pin MIDI socket", icons.midi_socket),
    0xE202: ("swap A and B: opposed arrows", icons.swap_arrows),
    0xE203: ("compare A and B: split square", icons.compare),
    0xE204: ("copy: two sheets", icons.copy_pages),
    0xE207: ("copy A to B: arrow to the right", lambda: icons.straight_arrow(False)),
    0xE208: ("copy B to A: arrow to the left", lambda: icons.straight_arrow(True)),
    0xE236: ("drop-down: small triangle down", lambda: icons.triangle("down", 400, 260, 300)),
    0xE237: ("small triangle up", lambda: icons.triangle("up", 400, 260, 300)),
    0xE238: ("sub-menu: triangle right", lambda: icons.triangle("right", 420, 300, 250)),
    0xE23A: ("zoom out: minus", lambda: icons.plus(False)),
    0xE23B: ("zoom in, new preset: plus", lambda: icons.plus(True)),
    0xE80A: ("previous preset: chevron left", lambda: icons.chevron("left", 300, 120, 300)),
    0xE80B: ("next preset: chevron right", lambda: icons.chevron("right", 300, 120, 300)),
    0xE80C: ("choice arrow left: narrow triangle", lambda: icons.triangle("left", 380, 210, 150)),
    0xE80D: ("choice arrow right: narrow triangle", lambda: icons.triangle("right", 380, 210, 150)),
    0xE906: ("dismiss: cross", icons.cross),
    0xE907: ("favourite preset: star", icons.star),
}

# Signs drawn by us rather than taken from Inter (Inter has none of them).
DRAWN_SIGNS = {
    0x266D: ("flat", icons.flat_sign),
    0x266F: ("sharp", icons.sharp_sign),
    0x2714: ("check mark", icons.check_mark),
}

# Characters whose glyph is Inter's glyph for another character.
BORROWED = {
    ord("-"): 0x2212,  # numbers read better with a minus than with a hyphen
    0x2206: 0x0394,    # the increment sign has the shape of the capital delta
}


def code_points():
    """The 93 characters of the character map."""
    cps = {ord(c) for c in LETTERS} | {0x00B0, 0x2009, 0x2206}
    cps |= set(DRAWN_SIGNS) | set(ICONS) | set(UNIT_WORDS)
    return sorted(cps)


class Source:
    """Inter at the source weight, scaled to our em."""

    def __init__(self):
        font = TTFont(common.INTER_SOURCE)
        self.font = instancer.instantiateVariableFont(font, {"wght": SOURCE_WEIGHT})
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.em = UPM / self.font["head"].unitsPerEm
        self.cap_height = round(self.font["OS/2"].sCapHeight * self.em)
        self.x_height = round(self.font["OS/2"].sxHeight * self.em)

    def name(self, cp):
        return self.cmap[cp]

    def advance(self, glyph_name, sx):
        return self.glyphs[glyph_name].width * self.em * sx

    def draw(self, pen, glyph_name, sx, sy, dx=0.0, dy=0.0):
        m = (self.em * sx, 0, 0, self.em * sy, dx, dy)
        self.glyphs[glyph_name].draw(TransformPen(pen, m))


def glyph_name(src, cp):
    """Our name of a character taken from Inter."""
    if ord("0") <= cp <= ord("9"):
        return DIGIT_NAMES[cp - ord("0")]
    if cp == ord("-"):
        return "hyphen"
    return src.name(cp)


def _icon_glyph(shape):
    x0, y0, x1, y1 = geometry.bounds(shape)
    shape = geometry.translate(shape, SIDE_BEARING - x0, 0)
    pen = TTGlyphPen(None)
    geometry.draw(shape, Cu2QuPen(pen, 0.5), reverse_all=True)
    return pen.glyph(), round(x1 - x0 + 2 * SIDE_BEARING)


def _word_glyph(src, text, scale, tracking):
    """Letters of Inter set side by side as one glyph (ligatures and unit words)."""
    pen = TTGlyphPen(None)
    x = 0.0
    for i, ch in enumerate(text):
        name = src.name(ord(ch))
        src.draw(pen, name, CONDENSE * scale, scale, x)
        x += src.advance(name, CONDENSE * scale) + (tracking if i + 1 < len(text) else 0)
    return pen.glyph(), round(x)


def build(path):
    src = Source()
    glyphs, advances, cmap = {}, {}, {}

    def add(name, glyph, advance, cp=None):
        glyph.recalcBounds(None)
        glyphs[name] = glyph
        advances[name] = (advance, getattr(glyph, "xMin", 0) if glyph.numberOfContours else 0)
        if cp is not None:
            cmap[cp] = name

    notdef = TTGlyphPen(None)
    geometry.draw(geometry.frame(80, 0, 520, src.cap_height, 0, 60), Cu2QuPen(notdef, 0.5), reverse_all=True)
    add(".notdef", notdef.glyph(), 600)

    digit_advance = max(src.advance(src.name(ord(c)), CONDENSE) for c in "0123456789")
    for ch in LETTERS:
        cp = ord(ch)
        source_name = src.name(BORROWED.get(cp, cp))
        name = glyph_name(src, cp)
        pen = TTGlyphPen(None)
        if ch.isdigit():
            # Tabular: every digit centred on the widest one's advance.
            own = src.advance(source_name, CONDENSE)
            src.draw(pen, source_name, CONDENSE, 1.0, (digit_advance - own) / 2)
            add(name, pen.glyph(), round(digit_advance), cp)
        else:
            src.draw(pen, source_name, CONDENSE, 1.0)
            add(name, pen.glyph(), round(src.advance(source_name, CONDENSE)), cp)

    for cp in (0x00B0, 0x2009, 0x2206):
        source_name = src.name(BORROWED.get(cp, cp))
        pen = TTGlyphPen(None)
        src.draw(pen, source_name, CONDENSE, 1.0)
        add("uni%04X" % cp if cp != 0x00B0 else "degree", pen.glyph(), round(src.advance(source_name, CONDENSE)), cp)

    narrow_advance = digit_advance * NARROW
    for ch, name in zip("0123456789", DIGIT_NAMES):
        source_name = src.name(ord(ch))
        own = src.advance(source_name, CONDENSE * NARROW)
        pen = TTGlyphPen(None)
        src.draw(pen, source_name, CONDENSE * NARROW, 1.0, (narrow_advance - own) / 2)
        add(name + ".ss01", pen.glyph(), round(narrow_advance))

    for cp, (_, make) in sorted(DRAWN_SIGNS.items()):
        glyph, advance = _icon_glyph(make())
        add("uni%04X" % cp, glyph, advance, cp)
    for cp, (_, make) in sorted(ICONS.items()):
        glyph, advance = _icon_glyph(make())
        add("uni%04X" % cp, glyph, advance, cp)
    for cp, word in sorted(UNIT_WORDS.items()):
        glyph, advance = _word_glyph(src, word, UNIT_SCALE, -8)
        add("uni%04X" % cp, glyph, advance + 20, cp)

    for name, word in sorted(LIGATURES.items()):
        if word == "Inf":
            # "-Inf" reads as minus infinity.
            infinity = src.name(0x221E)
            pen = TTGlyphPen(None)
            src.draw(pen, infinity, CONDENSE, 1.0)
            add(name, pen.glyph(), round(src.advance(infinity, CONDENSE)))
        else:
            glyph, advance = _word_glyph(src, word, 0.92, -25)
            add(name, glyph, advance)

    order = [".notdef"] + sorted(n for n in glyphs if n != ".notdef")
    fb = FontBuilder(UPM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics(advances)
    ascent, descent = 930, -250
    fb.setupHorizontalHeader(ascent=ascent, descent=descent)
    fb.setupNameTable({})
    common.set_names(fb.font, {
        0: "Copyright (c) 2016-2022 The Inter Project Authors. Icons and modifications copyright (c) 2024 Larkspire.",
        1: "Lrk Symbols",
        2: "Regular",
        3: "Larkspire: Lrk Symbols Regular: 3.011",
        4: "Lrk Symbols Regular",
        5: "Version 3.011",
        6: "LrkSymbols-Regular",
        13: common.OFL_NOTICE,
        14: common.OFL_URL,
        16: "Lrk Numbers",
        17: "Compressed Regular",
    })
    fb.setupOS2(version=4, sTypoAscender=ascent, sTypoDescender=descent, sTypoLineGap=0, usWinAscent=ascent,
                usWinDescent=-descent, sCapHeight=src.cap_height, sxHeight=src.x_height, usWeightClass=500,
                usWidthClass=3, achVendID="LRKS", fsType=0, fsSelection=0x40)
    fb.setupPost(keepGlyphNames=True)
    features = ["languagesystem DFLT dflt;", "languagesystem latn dflt;", "feature liga {"]
    for name, word in sorted(LIGATURES.items(), key=lambda kv: -len(kv[1])):
        letters = " ".join(glyph_name(src, ord(c)) for c in word)
        features.append("  sub %s by %s;" % (letters, name))
    features += ["} liga;", "feature ss01 {"]
    for name in DIGIT_NAMES:
        features.append("  sub %s by %s.ss01;" % (name, name))
    features.append("} ss01;")
    addOpenTypeFeaturesFromString(fb.font, "\n".join(features) + "\n")
    fb.font["OS/2"].recalcUnicodeRanges(fb.font)
    if sorted(cmap) != code_points() or len(cmap) != 93:
        raise RuntimeError("the character map is not the 93 listed characters")
    common.save(fb.font, path)
