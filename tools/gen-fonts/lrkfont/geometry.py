"""Closed outlines built from simple shapes, in font units with y up.

A shape is a list of contours; a contour is a list of segments ("M", p), ("L", p) and
("C", c1, c2, p), always closed. Filled shapes run counter-clockwise and holes clockwise, so
shapes may overlap and still fill as one under the non-zero rule that TrueType and CFF use.
"""

import math

KAPPA = 0.5522847498  # cubic control distance of a quarter circle of radius 1


def _area(contour):
    """Signed area of the control polygon: positive for counter-clockwise contours."""
    poly = []
    for seg in contour:
        poly.extend(seg[1:] if seg[0] == "C" else [seg[1]])
    a = 0.0
    for i in range(len(poly)):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % len(poly)]
        a += x0 * y1 - x1 * y0
    return a / 2.0


def reverse(contour):
    """The same contour traversed the other way."""
    points = [contour[0][1]]
    segs = []
    for seg in contour[1:]:
        segs.append(seg)
        points.append(seg[-1])
    out = [("M", points[-1])]
    for i in range(len(segs) - 1, -1, -1):
        seg = segs[i]
        start = points[i]
        if seg[0] == "L":
            out.append(("L", start))
        else:
            out.append(("C", seg[2], seg[1], start))
    return out


def oriented(contour, hole=False):
    """The contour counter-clockwise (filled) or clockwise (hole)."""
    ccw = _area(contour) > 0
    return contour if ccw != hole else reverse(contour)


def polygon(points, hole=False):
    c = [("M", points[0])] + [("L", p) for p in points[1:]]
    return [oriented(c, hole)]


def rect(x0, y0, x1, y1, hole=False):
    return polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], hole)


def _arc_segments(cx, cy, r, a0, a1):
    """Cubic segments of the arc from angle a0 to a1 (radians), each at most 90 degrees."""
    n = max(1, int(math.ceil(abs(a1 - a0) / (math.pi / 2) - 1e-9)))
    step = (a1 - a0) / n
    k = 4.0 / 3.0 * math.tan(step / 4.0)
    segs = []
    for i in range(n):
        t0 = a0 + i * step
        t1 = t0 + step
        p0 = (cx + r * math.cos(t0), cy + r * math.sin(t0))
        p1 = (cx + r * math.cos(t1), cy + r * math.sin(t1))
        c1 = (p0[0] - k * r * math.sin(t0), p0[1] + k * r * math.cos(t0))
        c2 = (p1[0] + k * r * math.sin(t1), p1[1] - k * r * math.cos(t1))
        segs.append(("C", c1, c2, p1))
    return segs


def _arc_point(cx, cy, r, a):
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def circle(cx, cy, r, hole=False):
    c = [("M", _arc_point(cx, cy, r, 0.0))] + _arc_segments(cx, cy, r, 0.0, 2 * math.pi)
    return [oriented(c, hole)]


def ring(cx, cy, r_outer, r_inner):
    return circle(cx, cy, r_outer) + circle(cx, cy, r_inner, hole=True)


def ellipse(cx, cy, rx, ry, hole=False):
    c = circle(0, 0, 1)[0]
    return [oriented(transform_contour(c, (rx, 0, 0, ry, cx, cy)), hole)]


def rrect(x0, y0, x1, y1, r, hole=False):
    r = min(r, (x1 - x0) / 2.0, (y1 - y0) / 2.0)
    if r <= 0:
        return rect(x0, y0, x1, y1, hole)
    h = math.pi / 2
    c = [("M", (x0 + r, y0)), ("L", (x1 - r, y0))]
    c += _arc_segments(x1 - r, y0 + r, r, -h, 0)
    c += [("L", (x1, y1 - r))]
    c += _arc_segments(x1 - r, y1 - r, r, 0, h)
    c += [("L", (x0 + r, y1))]
    c += _arc_segments(x0 + r, y1 - r, r, h, 2 * h)
    c += [("L", (x0, y0 + r))]
    c += _arc_segments(x0 + r, y0 + r, r, 2 * h, 3 * h)
    return [oriented(c, hole)]


def frame(x0, y0, x1, y1, r, width):
    """A rounded rectangular outline of the given stroke width, centred on the rectangle."""
    w = width / 2.0
    return rrect(x0 - w, y0 - w, x1 + w, y1 + w, r + w) + rrect(x0 + w, y0 + w, x1 - w, y1 - w, max(r - w, 0), True)


def arc_band(cx, cy, r, width, a0_deg, a1_deg, caps=True):
    """A stroked circular arc from a0 to a1 degrees (counter-clockwise), round caps by default."""
    a0, a1 = math.radians(a0_deg), math.radians(a1_deg)
    ro, ri = r + width / 2.0, r - width / 2.0
    c = [("M", _arc_point(cx, cy, ro, a0))] + _arc_segments(cx, cy, ro, a0, a1)
    c += [("L", _arc_point(cx, cy, ri, a1))] + _arc_segments(cx, cy, ri, a1, a0)
    shape = [oriented(c)]
    if caps:
        for a in (a0, a1):
            px, py = _arc_point(cx, cy, r, a)
            shape += circle(px, py, width / 2.0)
    return shape


def stroke(points, width, caps="round", closed=False):
    """A polyline stroked with round joins; caps "round" or "butt"."""
    h = width / 2.0
    shape = []
    pts = list(points) + ([points[0]] if closed else [])
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        dx, dy = x1 - x0, y1 - y0
        n = math.hypot(dx, dy)
        if n == 0:
            continue
        nx, ny = -dy / n * h, dx / n * h
        shape += polygon([(x0 + nx, y0 + ny), (x0 - nx, y0 - ny), (x1 - nx, y1 - ny), (x1 + nx, y1 + ny)])
    joins = pts[1:-1] if not closed else pts[:-1]
    if caps == "round" and not closed:
        joins = pts
    for p in joins:
        shape += circle(p[0], p[1], h)
    return shape


def transform_contour(contour, m):
    a, b, c, d, e, f = m

    def t(p):
        return (a * p[0] + c * p[1] + e, b * p[0] + d * p[1] + f)

    return [(seg[0],) + tuple(t(p) for p in seg[1:]) for seg in contour]


def transform(shape, m):
    return [oriented(transform_contour(c, m), _area(c) < 0) for c in shape]


def translate(shape, dx, dy):
    return transform(shape, (1, 0, 0, 1, dx, dy))


def rotate(shape, deg, cx=0.0, cy=0.0):
    a = math.radians(deg)
    co, si = math.cos(a), math.sin(a)
    return transform(shape, (co, si, -si, co, cx - co * cx + si * cy, cy - si * cx - co * cy))


def mirror_x(shape, axis):
    return transform(shape, (-1, 0, 0, 1, 2 * axis, 0))


def bounds(shape):
    xs, ys = [], []
    for c in shape:
        for seg in c:
            for p in seg[1:]:
                xs.append(p[0])
                ys.append(p[1])
    return min(xs), min(ys), max(xs), max(ys)


def draw(shape, pen, reverse_all=False):
    """Draws the shape into a fontTools pen (cubic segments; wrap TrueType pens in Cu2QuPen)."""
    for contour in shape:
        c = reverse(contour) if reverse_all else contour
        pen.moveTo(_r(c[0][1]))
        for seg in c[1:]:
            if seg[0] == "L":
                pen.lineTo(_r(seg[1]))
            else:
                pen.curveTo(_r(seg[1]), _r(seg[2]), _r(seg[3]))
        pen.closePath()


def _r(p):
    return (round(p[0], 2), round(p[1], 2))
