"""The variable text font "Lrk Text" (axes wght 500..800, wdth 50..100, slnt -10..0) and its
static fallback instance.

Masters come from Inter at weights 500 and 800. Width masters are Inter's outlines and metrics
scaled horizontally to 50 %, with the vertical stems thickened back to 80 % of their width
(FreeType's horizontal emboldening, ported below, so every master keeps Inter's point
structure); slant masters are skewed by 10 degrees about the baseline. All eight corners of the
design space are masters, so the three axes interpolate independently.
"""

import io
import math

from fontTools import subset
from fontTools.designspaceLib import AxisDescriptor, DesignSpaceDocument, InstanceDescriptor, SourceDescriptor
from fontTools.misc.fixedTools import otRound
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otBase, otTables
from fontTools.ttLib.tables._g_l_y_f import Glyph, GlyphCoordinates
from fontTools.ttLib.tables import ttProgram
from fontTools import varLib
from fontTools.varLib import instancer

from . import common

FAMILY = "Lrk Text"
PS_FAMILY = "LrkText"

WEIGHTS = (500, 800)
NARROW_SCALE = 0.5
NARROW_STEM = 0.8           # a narrow master's vertical stems as a share of the wide master's
STEM_SOURCE_GLYPH = "l"
SLANT_DEGREES = 10.0

# Latin for the languages with Latin script, general punctuation, currency, arrows and the maths
# signs value texts use; the other scripts come from the system fonts through fallback.
UNICODES = (list(range(0x20, 0x7F)) + list(range(0xA0, 0x180)) + list(range(0x2010, 0x2030)) +
            [0x0131, 0x0152, 0x0153, 0x0160, 0x0161, 0x0178, 0x017D, 0x017E, 0x0192, 0x02C6, 0x02C7, 0x02D8,
             0x02D9, 0x02DA, 0x02DB, 0x02DC, 0x02DD, 0x0300, 0x0301, 0x0302, 0x0303, 0x0308, 0x2032, 0x2033,
             0x2039, 0x203A, 0x2044, 0x20AC, 0x2122, 0x2190, 0x2191, 0x2192, 0x2193, 0x2206, 0x2212, 0x2215,
             0x221E, 0x2248, 0x2260, 0x2264, 0x2265, 0x25B2, 0x25B6, 0x25BC, 0x25C0, 0x266D, 0x266F])

# Named instances: the positions the interface uses.
INSTANCES = [
    ("Regular", {"wght": 600, "wdth": 90, "slnt": 0}),
    ("Italic", {"wght": 500, "wdth": 90, "slnt": -10}),
    ("Bold", {"wght": 800, "wdth": 100, "slnt": 0}),
    ("Bold Narrow", {"wght": 800, "wdth": 60, "slnt": 0}),
    ("Bold Compressed", {"wght": 800, "wdth": 50, "slnt": 0}),
    ("Compressed Italic", {"wght": 500, "wdth": 50, "slnt": -10}),
    ("Medium Condensed", {"wght": 550, "wdth": 80, "slnt": 0}),
]
FALLBACK_INSTANCE = {"wght": 600, "wdth": 90, "slnt": 0}


def _subset_source():
    font = TTFont(common.INTER_SOURCE)
    options = subset.Options()
    options.layout_features = ["kern", "liga", "calt", "ccmp", "locl", "mark", "mkmk", "tnum", "case"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.hinting = False
    options.drop_tables += ["DSIG", "STAT"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=UNICODES)
    subsetter.subset(font)
    return font


def _to_bytes(font):
    buffer = io.BytesIO()
    font.save(buffer)
    return buffer.getvalue()


def _orientation_is_truetype(coords, ends):
    area = 0.0
    start = 0
    for end in ends:
        for i in range(start, end + 1):
            j = i + 1 if i < end else start
            area += coords[i][0] * coords[j][1] - coords[j][0] * coords[i][1]
        start = end + 1
    return area < 0


def embolden_x(coords, ends, xstrength):
    """FreeType's FT_Outline_EmboldenXY with ystrength 0: every edge moves outwards by
    xstrength horizontally (so stems grow by 2 x xstrength) and the outline moves right by
    xstrength, keeping the side bearings."""
    pts = [list(p) for p in coords]
    truetype = _orientation_is_truetype(coords, ends)
    first = 0
    for last in ends:
        if last <= first:
            first = last + 1
            continue
        in_x = in_y = anchor_x = anchor_y = 0.0
        l_in = l_anchor = 0.0
        i, j, k = last, first, -1
        while j != i and i != k:
            if j != k:
                out_x = coords[j][0] - coords[i][0]
                out_y = coords[j][1] - coords[i][1]
                l_out = math.hypot(out_x, out_y)
                if l_out == 0:
                    j = j + 1 if j < last else first
                    continue
                out_x /= l_out
                out_y /= l_out
            else:
                out_x, out_y, l_out = anchor_x, anchor_y, l_anchor
            if l_in != 0:
                if k < 0:
                    k, anchor_x, anchor_y, l_anchor = i, in_x, in_y, l_in
                d = in_x * out_x + in_y * out_y
                if d > -0.9375:
                    d += 1.0
                    shift_x = in_y + out_y
                    if truetype:
                        shift_x = -shift_x
                    q = out_x * in_y - out_y * in_x
                    if truetype:
                        q = -q
                    lm = min(l_in, l_out)
                    if xstrength * q <= lm * d:
                        shift_x = shift_x * xstrength / d
                    else:
                        shift_x = shift_x * lm / q
                else:
                    shift_x = 0.0
                while i != j:
                    pts[i][0] = coords[i][0] + xstrength + shift_x
                    i = i + 1 if i < last else first
            else:
                i = j
            in_x, in_y, l_in = out_x, out_y, l_out
            j = j + 1 if j < last else first
        first = last + 1
    return [tuple(p) for p in pts]


def _stem_width(font, glyph_name):
    glyph = font["glyf"][glyph_name]
    glyph.recalcBounds(font["glyf"])
    return glyph.xMax - glyph.xMin


def _walk_positions(obj, value_fn, anchor_fn, seen):
    if isinstance(obj, list):
        for item in obj:
            _walk_positions(item, value_fn, anchor_fn, seen)
        return
    if isinstance(obj, otBase.ValueRecord):
        value_fn(obj)
        return
    if not isinstance(obj, otBase.BaseTable) or id(obj) in seen:
        return
    seen.add(id(obj))
    obj.ensureDecompiled()
    if isinstance(obj, otTables.Anchor):
        anchor_fn(obj)
    for value in list(vars(obj).values()):
        _walk_positions(value, value_fn, anchor_fn, seen)


def _make_master(instance_bytes, scale_x, xstrength, slant_degrees):
    font = TTFont(io.BytesIO(instance_bytes))
    glyf, hmtx = font["glyf"], font["hmtx"]
    skew = math.tan(math.radians(slant_degrees))
    new_glyphs = {}
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        advance = hmtx[name][0]
        new_advance = otRound(advance * scale_x + 2 * xstrength)
        out = Glyph()
        if glyph.numberOfContours == 0:
            out.numberOfContours = 0
            new_glyphs[name] = (out, new_advance)
            continue
        coords, ends, flags = glyph.getCoordinates(glyf)
        pts = [(x * scale_x, y) for x, y in coords]
        if xstrength:
            pts = embolden_x(pts, list(ends), xstrength)
        pts = [(x + y * skew, y) for x, y in pts]
        out.numberOfContours = len(ends)
        out.coordinates = GlyphCoordinates([(otRound(x), otRound(y)) for x, y in pts])
        out.endPtsOfContours = list(ends)
        out.flags = bytearray(f & 0x01 for f in flags)
        out.flags[0] |= 0x40  # overlapping contours, as in the source
        out.program = ttProgram.Program()
        out.program.fromBytecode(b"")
        new_glyphs[name] = (out, new_advance)
    for name, (glyph, advance) in new_glyphs.items():
        glyf[name] = glyph
        glyph.recalcBounds(glyf)
        hmtx[name] = (advance, getattr(glyph, "xMin", 0))

    def value_fn(v):
        for attr in ("XAdvance", "XPlacement"):
            if hasattr(v, attr):
                setattr(v, attr, otRound(getattr(v, attr) * scale_x))
        if hasattr(v, "XPlacement") and hasattr(v, "YPlacement"):
            v.XPlacement = otRound(v.XPlacement + v.YPlacement * skew)

    def anchor_fn(a):
        a.XCoordinate = otRound(a.XCoordinate * scale_x + xstrength + a.YCoordinate * skew)

    for tag in ("GPOS",):
        if tag in font:
            _walk_positions(font[tag].table, value_fn, anchor_fn, set())
    if "GDEF" in font and getattr(font["GDEF"].table, "LigCaretList", None):
        font["GDEF"].table.LigCaretList = None
    font["post"].italicAngle = -slant_degrees
    font["hhea"].caretSlopeRise = 1 if not slant_degrees else 1000
    font["hhea"].caretSlopeRun = 0 if not slant_degrees else otRound(1000 * skew)
    return font


def build(variable_path, fallback_path):
    source = _subset_source()
    source_bytes = _to_bytes(source)
    designspace = DesignSpaceDocument()
    for tag, name, lo, default, hi in (("wght", "Weight", 500, 500, 800), ("wdth", "Width", 50, 100, 100),
                                       ("slnt", "Slant", -10, 0, 0)):
        axis = AxisDescriptor()
        axis.tag, axis.name, axis.minimum, axis.default, axis.maximum = tag, name, lo, default, hi
        designspace.addAxis(axis)

    for weight in WEIGHTS:
        instance = instancer.instantiateVariableFont(TTFont(io.BytesIO(source_bytes)), {"wght": weight})
        instance_bytes = _to_bytes(instance)
        wide_stem = _stem_width(TTFont(io.BytesIO(instance_bytes)), STEM_SOURCE_GLYPH)
        xstrength = (NARROW_STEM - NARROW_SCALE) * wide_stem / 2.0
        for width, scale, strength in ((100, 1.0, 0.0), (50, NARROW_SCALE, xstrength)):
            for slant in (0, -10):
                master = _make_master(instance_bytes, scale, strength, -slant if slant else 0.0)
                src = SourceDescriptor()
                src.font = TTFont(io.BytesIO(_to_bytes(master)))
                src.location = {"Weight": weight, "Width": width, "Slant": slant}
                src.name = "w%d-d%d-s%d" % (weight, width, -slant)
                designspace.addSource(src)
    for style, location in INSTANCES:
        inst = InstanceDescriptor()
        inst.familyName, inst.styleName = FAMILY, style
        inst.location = {"Weight": location["wght"], "Width": location["wdth"], "Slant": location["slnt"]}
        designspace.addInstance(inst)

    vf, _, _ = varLib.build(designspace, exclude=["MVAR"])
    _name_font(vf, "Regular", variable=True)
    vf = common.reload(vf)
    common.save(vf, variable_path)

    static = instancer.instantiateVariableFont(common.reload(vf), FALLBACK_INSTANCE, updateFontNames=False)
    for tag in ("STAT",):
        if tag in static:
            del static[tag]
    _name_font(static, "Regular", variable=False)
    common.save(static, fallback_path)


def _name_font(font, style, variable):
    names = {
        0: "Copyright (c) 2016-2022 The Inter Project Authors. Width and slant masters copyright (c) 2024 Larkspire.",
        1: FAMILY,
        2: style,
        3: "Larkspire: %s %s: 3.011" % (FAMILY, style),
        4: "%s %s" % (FAMILY, style),
        5: "Version 3.011; derived from Inter 4.0",
        6: "%s-%s" % (PS_FAMILY, style.replace(" ", "")),
        13: common.OFL_NOTICE,
        14: common.OFL_URL,
    }
    table = font["name"]
    keep = {}
    if variable:
        # The axis and instance names that fvar and STAT refer to; Inter's names of the features
        # we left out go.
        used = set()
        for axis in font["fvar"].axes:
            used.add(axis.axisNameID)
        for instance in font["fvar"].instances:
            used.add(instance.subfamilyNameID)
        if "STAT" in font:
            stat = font["STAT"].table
            used.add(stat.ElidedFallbackNameID)
            for axis in stat.DesignAxisRecord.Axis if stat.DesignAxisRecord else []:
                used.add(axis.AxisNameID)
            for value in stat.AxisValueArray.AxisValue if stat.AxisValueArray else []:
                used.add(value.ValueNameID)
        for record in table.names:
            if record.nameID >= 256 and record.nameID in used and record.platformID == 3:
                keep[record.nameID] = record.toUnicode()
        names[25] = PS_FAMILY
    names.update(keep)
    common.set_names(font, names)
