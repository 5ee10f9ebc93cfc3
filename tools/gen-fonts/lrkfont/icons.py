"""The private-use icons of "Lrk Symbols", drawn on a 1000-unit em with the cap-height box
(0..727) as the optical frame: text runs centre that box, so every icon is centred on y = 364.
Strokes are 100 units wide: 1.4 px at the 14 px the toolbars use, 2.8 px at 200 %.
"""

import math

from .geometry import (arc_band, circle, ellipse, frame, mirror_x, polygon, rect, ring, rotate, rrect, stroke,
                       translate)

MID = 364.0  # optical centre: half the cap height
SW = 100.0   # standard stroke width


def arrow_head(tip, direction_deg, length, width):
    """A filled triangular head whose tip points along direction."""
    a = math.radians(direction_deg)
    dx, dy = math.cos(a), math.sin(a)
    bx, by = tip[0] - dx * length, tip[1] - dy * length
    nx, ny = -dy * width / 2, dx * width / 2
    return polygon([tip, (bx + nx, by + ny), (bx - nx, by - ny)])


def chevron(direction, size=250, width=SW, cx=400.0):
    """An open arrow of two strokes; direction "up", "down", "left" or "right"."""
    s = size
    pts = {
        "down": [(cx - s, MID + s / 2), (cx, MID - s / 2), (cx + s, MID + s / 2)],
        "up": [(cx - s, MID - s / 2), (cx, MID + s / 2), (cx + s, MID - s / 2)],
        "right": [(cx - s / 2, MID + s), (cx + s / 2, MID), (cx - s / 2, MID - s)],
        "left": [(cx + s / 2, MID + s), (cx - s / 2, MID), (cx + s / 2, MID - s)],
    }[direction]
    return stroke(pts, width)


def triangle(direction, w, h, cx=0.0):
    """A solid pointer: w across its base, h from base to tip."""
    if direction == "right":
        return polygon([(cx - h / 2, MID - w / 2), (cx + h / 2, MID), (cx - h / 2, MID + w / 2)])
    if direction == "left":
        return polygon([(cx + h / 2, MID - w / 2), (cx - h / 2, MID), (cx + h / 2, MID + w / 2)])
    if direction == "down":
        return polygon([(cx - w / 2, MID + h / 2), (cx, MID - h / 2), (cx + w / 2, MID + h / 2)])
    return polygon([(cx - w / 2, MID - h / 2), (cx, MID + h / 2), (cx + w / 2, MID - h / 2)])


def curved_arrow(mirror=False):
    """Undo: an arc over the top that ends in a head pointing back down to the left."""
    cx, cy, r = 430.0, 300.0, 270.0
    shape = arc_band(cx, cy, r, SW, -40, 168, caps=False)
    shape += circle(cx + r * math.cos(math.radians(-40)), cy + r * math.sin(math.radians(-40)), SW / 2)
    end = (cx + r * math.cos(math.radians(168)), cy + r * math.sin(math.radians(168)))
    shape += arrow_head((end[0] - 10, end[1] - 150), -100, 250, 300)
    return mirror_x(shape, 400) if mirror else shape


def gear():
    cx, cy = 400.0, MID
    shape = []
    for k in range(8):
        shape += rotate(rrect(cx - 80, cy + 250, cx + 80, cy + 425, 25), k * 45.0, cx, cy)
    return shape + circle(cx, cy, 320) + circle(cx, cy, 135, hole=True)


def sliders():
    shape = []
    for x, knob in ((150, 520), (400, 170), (650, 400)):
        shape += rrect(x - 35, -60, x + 35, 790, 35)
        shape += rrect(x - 105, knob - 62, x + 105, knob + 62, 40)
    return shape


def padlock(open_shackle=False):
    body = rrect(120, -70, 680, 400, 80)
    hole = circle(400, 200, 70, hole=True) + rect(370, 40, 430, 170, hole=True)
    if open_shackle:
        shackle = arc_band(400, 600, 190, SW, 0, 180, caps=False) + rect(160, 380, 260, 600) + rect(540, 520, 640, 600)
    else:
        shackle = arc_band(400, 520, 190, SW, 0, 180, caps=False) + rect(160, 380, 260, 520) + rect(540, 380, 640, 520)
    return shackle + body + hole


def book():
    left = polygon([(40, 700), (380, 640), (380, -40), (40, 20)])
    right = mirror_x(left, 420)
    return left + right


def globe():
    cx, cy = 420.0, MID
    shape = ring(cx, cy, 425, 335)
    shape += ellipse(cx, cy, 205, 380) + ellipse(cx, cy, 125, 300, hole=True)
    shape += rect(cx - 360, cy - 40, cx + 360, cy + 40)
    return shape


def chain_link():
    """Two interlocked links, leaning at 45 degrees."""
    shape = []
    for dx in (-150.0, 150.0):
        shape += frame(dx - 190, -105, dx + 190, 105, 105, 90)
    return translate(rotate(shape, 45, 0, 0), 420, MID)


def pulse():
    return stroke([(30, MID), (200, MID), (290, 640), (420, 60), (530, 520), (600, MID), (790, MID)], 95)


def reset_meters():
    cx, cy, r = 420.0, MID, 300.0
    shape = arc_band(cx, cy, r, SW, 110, 400, caps=False)
    shape += circle(cx + r * math.cos(math.radians(40)), cy + r * math.sin(math.radians(40)), SW / 2)
    start = (cx + r * math.cos(math.radians(110)), cy + r * math.sin(math.radians(110)))
    shape += arrow_head((start[0] - 120, start[1] - 20), 195, 230, 280)
    for x, h in ((330, 140), (420, 250), (510, 190)):
        shape += rect(x - 30, cy - 150, x + 30, cy - 150 + h)
    return shape


def midi_socket():
    cx, cy = 420.0, MID
    shape = ring(cx, cy, 425, 335)
    for a in (0, 45, 90, 135, 180):
        shape += circle(cx + 215 * math.cos(math.radians(a)), cy + 215 * math.sin(math.radians(a)) - 30, 58)
    shape += rect(cx - 60, cy - 340, cx + 60, cy - 245)
    return shape


def swap_arrows():
    top = stroke([(60, 520), (620, 520)], SW, caps="butt") + arrow_head((780, 520), 0, 230, 300)
    bottom = stroke([(180, 200), (740, 200)], SW, caps="butt") + arrow_head((20, 200), 180, 230, 300)
    return top + bottom


def compare():
    return frame(90, 20, 710, 700, 90, 90) + rrect(90, 20, 400, 700, 90) + rect(380, 20, 400, 700)


def copy_pages():
    back = stroke([(380, 760), (110, 760), (110, 330)], 90)
    front = frame(290, -40, 700, 580, 70, 90)
    return back + front


def straight_arrow(left=False):
    shape = stroke([(60, MID), (430, MID)], SW, caps="round") + arrow_head((640, MID), 0, 270, 340)
    return mirror_x(shape, 350) if left else shape


def plus(vertical=True):
    shape = rrect(100, MID - 50, 700, MID + 50, 20)
    if vertical:
        shape += rrect(350, MID - 300, 450, MID + 300, 20)
    return shape


def cross():
    return stroke([(120, MID - 280), (680, MID + 280)], 110) + stroke([(120, MID + 280), (680, MID - 280)], 110)


def star():
    cx, cy, ro, ri = 420.0, MID - 10, 430.0, 180.0
    pts = []
    for k in range(10):
        a = math.radians(90 + k * 36)
        r = ro if k % 2 == 0 else ri
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def check_mark():
    return stroke([(90, 360), (300, 130), (700, 640)], 120)


def flat_sign():
    stem = rect(120, -40, 215, 760)
    bowl = arc_band(300, 220, 150, 95, -90, 140, caps=False) + rect(168, 60, 300, 117)
    return stem + bowl


def sharp_sign():
    shape = rect(170, -60, 260, 760) + rect(400, -20, 490, 800)
    for y in (140, 440):
        shape += polygon([(60, y), (600, y + 110), (600, y + 220), (60, y + 110)])
    return shape


def maker_mark():
    """A larkspur spike: florets climbing a stem, smaller toward the tip."""
    shape = rrect(375, -80, 425, 520, 25)
    for i, (dy, r) in enumerate(((0, 150), (210, 125), (400, 100), (560, 78), (690, 55), (790, 38))):
        x = 400 + (70 if i % 2 else -70) * (1 - i / 6)
        shape += circle(x, dy - 20, r)
    return shape
