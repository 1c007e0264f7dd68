# The portrait shown beside the last dialogue: the winged sovereign of the final stage, in the colours of its
# boss picture (lilac-white body, gold halo, magenta eyes and heart), painted with light from the upper left.
import math

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

SS = 2
LIGHT = np.array([-0.45, -0.6, 0.66])
LIGHT = LIGHT / np.linalg.norm(LIGHT)


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.W, self.H = w * SS, h * SS
        ys, xs = np.mgrid[0:self.H, 0:self.W].astype(np.float64)
        self.x, self.y = xs / SS, ys / SS
        self.col = np.zeros((self.H, self.W, 3))

    def mask(self, draw):
        m = Image.new("L", (self.W, self.H), 0)
        draw(ImageDraw.Draw(m), SS)
        return np.asarray(m, np.float64) / 255

    def lay(self, m, colour, amount=1.0):
        a = (np.clip(m, 0, 1) * amount)[..., None]
        self.col = self.col * (1 - a) + np.broadcast_to(colour, self.col.shape) * a

    def glow(self, cx, cy, r, colour, strength=1.0):
        d = np.hypot(self.x - cx, self.y - cy)
        self.col = self.col + np.asarray(colour) * (strength * np.exp(-(d / r) ** 2))[..., None]

    def image(self):
        im = Image.fromarray((np.clip(self.col, 0, 1) * 255 + 0.5).astype(np.uint8), "RGB")
        return im.resize((self.w, self.h), Image.LANCZOS).convert("RGBA")


def c(*v):
    return np.array(v, np.float64) / 255


def lit(nx, ny, nz):
    n = np.sqrt(nx * nx + ny * ny + nz * nz) + 1e-9
    return np.clip((nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / n, 0, 1)


def dome(cv, cx, cy, rx, ry):
    """Shading of a round body centred at (cx, cy)."""
    tx, ty = (cv.x - cx) / rx, (cv.y - cy) / ry
    z = np.sqrt(np.clip(1 - tx * tx - ty * ty, 0, 1))
    return lit(tx, ty, z + 0.15)


def poly(points):
    return lambda d, s: d.polygon([(x * s, y * s) for x, y in points], fill=255)


def ellipse(cx, cy, rx, ry):
    return lambda d, s: d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=255)


def feather(cv, rx, ry, ang, length, width, base, tip):
    """One long feather from (rx, ry) along ang (radians, screen), its vane shaded on one side."""
    dx, dy = math.cos(ang), math.sin(ang)
    nx, ny = -dy, dx
    def half(t):
        # a quill at the root, a full vane, a rounded tip
        return width * (math.sin(math.pi * t ** 0.75) ** 0.55 * 0.85 + 0.15 * (1 - t))

    pts = []
    for t in np.linspace(0, 1, 18):
        pts.append((rx + dx * length * t + nx * half(t), ry + dy * length * t + ny * half(t)))
    for t in np.linspace(1, 0, 18):
        pts.append((rx + dx * length * t - nx * half(t) * 0.8, ry + dy * length * t - ny * half(t) * 0.8))
    m = cv.mask(poly(pts))
    along = np.clip(((cv.x - rx) * dx + (cv.y - ry) * dy) / length, 0, 1)
    side = (cv.x - rx) * nx + (cv.y - ry) * ny
    colour = base[None, None, :] * (1 - along[..., None] ** 1.5) + tip[None, None, :] * along[..., None] ** 1.5
    shade = np.where(side * (1 if nx < 0 else -1) > 0, 1.0, 0.78)
    barbs = 0.92 + 0.08 * np.sin((along * length + np.abs(side) * 0.8) * 1.3)
    colour = colour * (shade * barbs)[..., None]
    edge = m * (1 - cv.mask(poly([(rx + (x - rx) * 0.96, ry + (y - ry) * 0.96) for x, y in pts])))
    cv.lay(m, colour)
    cv.lay(np.clip(edge * 1.5, 0, 1), c(70, 40, 110), 0.6)
    rachis = np.clip(1 - np.abs(side) / 1.1, 0, 1) * (along < 0.92) * m
    cv.lay(rachis, c(250, 240, 255), 0.7)


def portrait(w, h):
    cv = Canvas(w, h)
    cx = w / 2
    # the sky behind: deep violet, brighter behind the head, with rays and far stars
    t = cv.y / h
    cv.col = c(40, 14, 66) * (1 - t)[..., None] + c(10, 4, 24) * t[..., None]
    ang = np.arctan2(cv.y - 175, cv.x - cx)
    ray = (0.5 + 0.5 * np.cos(ang * 18)) ** 6 * np.exp(-np.hypot(cv.x - cx, cv.y - 175) / 260)
    cv.col += c(120, 70, 150) * ray[..., None] * 0.6
    cv.glow(cx, 175, 120, c(120, 60, 140), 0.6)
    rng = np.random.RandomState(77)
    for _ in range(140):
        sx, sy = rng.uniform(0, w), rng.uniform(0, h * 0.75)
        cv.glow(sx, sy, rng.uniform(0.5, 1.3), c(220, 210, 255), rng.uniform(0.3, 0.9))
    # the halo: a gold ring with engraved ticks and an inner ring
    d = np.hypot(cv.x - cx, cv.y - 170)
    ring = np.clip(1 - np.abs(d - 150) / 6, 0, 1)
    gold = c(255, 214, 130) * (0.7 + 0.3 * np.cos(ang + 2.2))[..., None]
    cv.lay(ring, gold)
    cv.lay(np.clip(1 - np.abs(d - 137) / 1.6, 0, 1), c(255, 220, 150), 0.8)
    ticks = (np.abs(d - 143) < 4) & (np.mod(ang * 36 / math.pi, 2) < 0.35)
    cv.lay(ticks.astype(float), c(255, 230, 170), 0.9)
    cv.glow(cx, 170, 150, c(60, 30, 20), 0.0)
    # wings: three ranks of feathers on each side, back to front
    ranks = [
        # count, root y, angle from, angle to (degrees, 0 = outward), length, width, base colour, tip colour
        (10, 292, -64, 40, 215, 21, c(150, 130, 220), c(255, 244, 255)),
        (9, 300, -42, 32, 150, 19, c(170, 150, 235), c(245, 236, 255)),
        (8, 296, -32, 22, 86, 16, c(200, 184, 245), c(250, 246, 255)),
    ]
    for n, ry, a0, a1, length, width, base, tip in ranks:
        for k in range(n):
            f = k / (n - 1)
            a = math.radians(a0 + (a1 - a0) * f)
            ln = length * (1.0 - 0.35 * f)
            for s in (-1, 1):
                rx = cx + s * 46
                ang_s = a if s > 0 else math.pi - a
                feather(cv, rx, ry - 10 * (1 - f), ang_s, ln, width, base, tip)
    # hair: long silver-lilac strands falling behind the shoulders
    hair = np.zeros((cv.H, cv.W))
    strands = Image.new("L", (cv.W, cv.H), 0)
    dd = ImageDraw.Draw(strands)
    for k in range(46):
        f = k / 45
        x0 = cx - 44 + 88 * f
        pts = []
        for j in range(20):
            tt = j / 19
            sway = math.sin(tt * 3 + f * 6) * 6 * tt
            spread = (f - 0.5) * (80 + 70 * tt)
            pts.append(((cx + spread + sway) * SS, (150 + 230 * tt * (0.8 + 0.3 * math.sin(f * 9))) * SS))
        pts[0] = (x0 * SS, 150 * SS)
        dd.line(pts, fill=int(150 + 100 * (k % 3 == 0)), width=5 * SS)
    hair = np.asarray(strands.filter(ImageFilter.GaussianBlur(SS)), np.float64) / 255
    hcol = c(200, 190, 230) * (0.6 + 0.5 * hair)[..., None]
    cv.lay(np.clip(hair * 1.6, 0, 1), hcol)
    # the robe: folds, a gold hem and trims, an embroidered panel
    robe_pts = [(cx - 58, 300), (cx - 120, h), (cx + 120, h), (cx + 58, 300)]
    m = cv.mask(poly(robe_pts))
    u = (cv.x - cx) / (58 + (cv.y - 300) * 0.24)
    fold = 0.72 + 0.2 * np.cos(u * 9.0 + np.sin(cv.y / 40) * 0.6) + 0.12 * (u < 0) - 0.18 * np.abs(u)
    robe = c(232, 222, 250) * fold[..., None]
    cv.lay(m, robe)
    trim = m * (np.abs(np.abs(u) - 0.93) < 0.05)
    cv.lay(trim, c(230, 180, 90))
    panel = m * (np.abs(u) < 0.22)
    cv.lay(panel, c(110, 60, 150) * (0.8 + 0.2 * np.cos(u * 12))[..., None])
    lozenge = panel * ((np.abs(np.mod(cv.y, 24) - 12) + np.abs(cv.x - cx) * 1.2) < 8)
    cv.lay(lozenge, c(240, 200, 110), 0.9)
    cv.lay(panel * (np.abs(np.abs(u) - 0.2) < 0.02), c(240, 200, 110))
    # shoulders: gold pauldrons, polished
    for s in (-1, 1):
        px, py = cx + s * 58, 306
        m = cv.mask(ellipse(px, py, 34, 22))
        sh = dome(cv, px, py, 34, 22)
        metal = c(170, 120, 50) + c(110, 100, 80) * (sh[..., None] ** 3)
        cv.lay(m, metal * (0.5 + 0.6 * sh)[..., None])
        cv.lay(cv.mask(ellipse(px, py + 2, 8, 6)), c(200, 40, 160))
        cv.glow(px - 2, py, 4, c(255, 140, 230), 0.6)
    # neck and collar
    cv.lay(cv.mask(poly([(cx - 17, 225), (cx + 17, 225), (cx + 21, 290), (cx - 21, 290)])),
           c(236, 222, 240) * (0.7 + 0.3 * dome(cv, cx - 4, 255, 22, 60))[..., None])
    cv.lay(cv.mask(poly([(cx - 46, 284), (cx, 318), (cx + 46, 284), (cx + 40, 298), (cx, 332), (cx - 40, 298)])),
           c(220, 170, 80) * (0.6 + 0.5 * dome(cv, cx, 300, 46, 30))[..., None])
    # the heart jewel, as on the boss
    cv.lay(cv.mask(ellipse(cx, 352, 15, 18)), c(160, 20, 120))
    cv.lay(cv.mask(ellipse(cx, 352, 10, 12)), c(255, 80, 200))
    cv.glow(cx, 352, 26, c(255, 80, 200), 0.45)
    cv.glow(cx - 4, 347, 4, c(255, 255, 255), 0.9)
    # the face: an oval lit from the upper left, serene, eyes glowing magenta
    fx, fy = cx, 188
    m = cv.mask(ellipse(fx, fy, 38, 50))
    skin = c(246, 232, 246) * (0.55 + 0.5 * dome(cv, fx, fy, 38, 50))[..., None]
    cv.lay(m, skin)
    jaw = m * np.clip((cv.y - fy - 20) / 30, 0, 1) * np.clip(np.abs(cv.x - fx) / 38, 0, 1)
    cv.lay(jaw, c(150, 120, 170), 0.5)
    for s in (-1, 1):
        ex, ey = fx + s * 15, fy + 2
        eye = cv.mask(poly([(ex - 11, ey), (ex - 3, ey - 5), (ex + 9 * 1, ey - 2), (ex + 11, ey + 1), (ex + 2, ey + 4)]
                           if s < 0 else [(ex + 11, ey), (ex + 3, ey - 5), (ex - 9, ey - 2), (ex - 11, ey + 1),
                                          (ex - 2, ey + 4)]))
        cv.lay(eye, c(120, 10, 90))
        cv.lay(eye * (np.hypot(cv.x - ex, cv.y - ey) < 4), c(255, 90, 210))
        cv.glow(ex, ey, 9, c(255, 60, 190), 0.35)
        cv.glow(ex - 1.5, ey - 1.5, 1.2, c(255, 255, 255), 1.0)
        brow = cv.mask(lambda d, sc, ex=ex, ey=ey, s=s: d.line([((ex - s * 12) * sc, (ey - 9) * sc),
                                                                 ((ex + s * 10) * sc, (ey - 12) * sc)],
                                                                fill=255, width=2 * sc))
        cv.lay(brow, c(150, 130, 180), 0.8)
    nose = np.clip(1 - np.hypot((cv.x - fx - 3) / 2.5, (cv.y - fy - 16) / 9), 0, 1) * m
    cv.lay(nose, c(170, 140, 190), 0.45)
    lips = cv.mask(ellipse(fx, fy + 32, 9, 2.6))
    cv.lay(lips, c(190, 90, 150), 0.8)
    # fringe and the diadem across the brow
    for k in range(9):
        f = k / 8
        x0 = fx - 40 + 80 * f
        fr = cv.mask(poly([(x0 - 10, 142), (x0 + 12, 140), (x0 + (f - 0.5) * 30 + 2, 176 - 8 * abs(f - 0.5))]))
        cv.lay(fr, c(210, 200, 240) * (0.75 + 0.25 * (k % 2)))
    band = cv.mask(lambda d, s: d.arc([(fx - 40) * s, (fy - 62) * s, (fx + 40) * s, (fy - 10) * s], 200, 340,
                                      fill=255, width=6 * s))
    cv.lay(band, c(240, 190, 90))
    cv.lay(cv.mask(poly([(fx, 122), (fx + 8, 140), (fx, 150), (fx - 8, 140)])), c(240, 190, 90))
    cv.lay(cv.mask(ellipse(fx, 140, 4.5, 6)), c(255, 70, 200))
    cv.glow(fx, 140, 10, c(255, 80, 200), 0.4)
    # a dark vignette and a thin gold frame, so the picture sits over the field as a panel
    vx, vy = (cv.x - cx) / (w / 2), (cv.y - h * 0.45) / (h * 0.6)
    cv.col = cv.col * np.clip(1.15 - 0.5 * (vx * vx + vy * vy), 0.35, 1)[..., None]
    # the figure fades into the dark at the foot, where the dialogue line is written over it
    cv.col = cv.col * (1 - 0.8 * np.clip((cv.y - 425) / 70, 0, 1))[..., None]
    frame = (np.minimum(np.minimum(cv.x, w - cv.x), np.minimum(cv.y, h - cv.y)) < 4)
    inner = (np.abs(np.minimum(np.minimum(cv.x, w - cv.x), np.minimum(cv.y, h - cv.y)) - 7) < 0.8)
    cv.lay(frame.astype(float), c(60, 30, 80))
    cv.lay(inner.astype(float), c(200, 160, 90), 0.8)
    return cv.image()
