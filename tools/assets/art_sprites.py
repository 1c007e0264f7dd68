# Sprite painters of the generated pack: bullets, glows, ships, enemy craft,
# explosions and HUD pieces. Each painter returns an RGBA image of exactly the
# size it is asked for; nothing here reads the clock or an unseeded random.
import math
import zlib

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_COND = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"
FONT_SERIF = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"

_fonts = {}


def font(size, path=FONT_BOLD):
    key = (path, size)
    if key not in _fonts:
        _fonts[key] = ImageFont.truetype(path, size)
    return _fonts[key]


def rgb(c):
    if isinstance(c, (list, tuple)):
        return tuple(int(v) for v in c[:3])
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) for i in (0, 2, 4))


def seed_of(*parts):
    return zlib.crc32("|".join(str(p) for p in parts).encode()) & 0x7FFFFFFF


def shade(c, k):
    """k < 1 darkens toward black, k > 1 lightens toward white."""
    c = rgb(c)
    if k <= 1:
        return tuple(int(v * k) for v in c)
    t = min(k - 1, 1)
    return tuple(int(v + (255 - v) * t) for v in c)


def to_image(r, g, b, a):
    arr = np.stack([r, g, b, a], axis=-1)
    return Image.fromarray(np.clip(arr * 255 + 0.5, 0, 255).astype(np.uint8), "RGBA")


def grid(w, h, ss=3):
    """Supersampled pixel-centre coordinates relative to the cell centre."""
    ys, xs = np.mgrid[0:h * ss, 0:w * ss].astype(np.float32)
    return (xs + 0.5) / ss - w / 2, (ys + 0.5) / ss - h / 2


def downsample(arr, ss):
    h, w = arr.shape[0] // ss, arr.shape[1] // ss
    return arr.reshape(h, ss, w, ss).mean(axis=(1, 3))


# ---------------------------------------------------------------- bullets

def _vesica(x, y, w, L):
    c = (L * L - w * w) / (2 * w)
    rr = c + w
    return np.maximum(np.hypot(x - c, y), np.hypot(x + c, y)) - rr


def bullet_sdf(shape, x, y, R, w, h):
    ang = np.arctan2(y, x)
    rad = np.hypot(x, y)
    if shape in ("orb", "spinorb", "bubble"):
        return rad - R
    if shape == "ring":
        return np.abs(rad - R) - max(1.0, R * 0.3)
    if shape == "rice":
        a, b = R * 0.75, min(R * 1.6, h / 2 - 1.5)
        k = np.hypot(x / a, y / b)
        return (k - 1) * min(a, b)
    if shape == "knife":
        L = min(R * 2.8, h / 2 - 1.2)
        return _vesica(x, y, R * 0.55, L)
    if shape == "needle":
        return _vesica(x, y, 1.6, h / 2 - 1.5)
    if shape == "diamond":
        return (np.abs(x) * 1.0 + np.abs(y) * 0.62) - R * 1.05
    if shape == "drop":
        circ = np.hypot(x, y - R * 0.35) - R
        tip = _vesica(x, y + R * 0.3, R * 0.6, R * 1.7)
        return np.minimum(circ, tip)
    if shape == "flare":
        arms = np.minimum(np.abs(x), np.abs(y)) * 3.0 + np.maximum(np.abs(x), np.abs(y)) * 0.45 - R * 1.2
        return np.minimum(rad - R, arms)
    if shape == "star":
        rr = R * (1.0 + 0.5 * np.cos(5 * (ang + math.pi / 2)))
        return rad - rr
    if shape == "shuriken":
        rr = R * (0.75 + 0.75 * np.maximum(0, np.cos(4 * ang + 0.6 * np.log1p(rad))) ** 3)
        return np.where(rad < R * 0.3, R * 0.3 - rad - 0.01, rad - rr)
    if shape == "dart":
        # arrowhead pointing up (heading 0) with a notched base
        L = min(R * 2.2, h / 2 - 1.5)
        Lb, W = R * 0.9, R * 1.15
        norm = math.hypot(Lb + L, W)
        side = (np.abs(x) * (Lb + L) - (y + L) * W) / norm
        notch = (Lb - R * 0.7 + np.abs(x) * 0.6) - y
        return np.maximum(side, -notch)
    if shape == "cross":
        d1 = np.maximum(np.abs(x) - R * 4.5, np.abs(y) - R)
        d2 = np.maximum(np.abs(x) - R * 0.9, np.abs(y) - R * 7.3)
        return np.minimum(d1, d2)
    return rad - R


def bullet(w, h, shape, color, r, frame=0):
    ss = 3
    x, y = grid(w, h, ss)
    R = r + 0.8
    d = bullet_sdf(shape, x, y, R, w, h)
    cr, cg, cb = [v / 255 for v in rgb(color)]
    # depth runs to 1 at the body's deepest point, so thin shapes (rings, needles) get a white core too
    depth = np.clip(-d / max(min(R * 0.7, float(-d.min())), 0.8), 0, 1)
    core = depth ** 0.8
    if shape == "bubble":
        core = core * 0.35 + np.exp(-((x + R * 0.35) ** 2 + (y + R * 0.35) ** 2) / (R * 0.2 + 0.5)) * 0.9
    if shape == "spinorb":
        stripe = np.abs(x * 0.8 + y * 0.6) < R * 0.25
        core = np.where(stripe & (d < -0.8), core * 0.15, core)
    inside = np.clip(0.5 - d * 1.5, 0, 1)
    edge = np.clip((np.minimum(w / 2 - np.abs(x), h / 2 - np.abs(y))) / 1.5, 0, 1)
    # a dark outline round the body: bullets stay readable over the ship's bright shots and laser, and over
    # a backdrop of their own colour
    ow = max(1.6, R * 0.22)
    line = np.clip((ow - d) / 0.5, 0, 1) * np.clip(d * 1.5 + 1.0, 0, 1) * edge
    glow_w = max(1.0, R * 0.45)
    glow = np.exp(-np.maximum(d - ow, 0) / glow_w) * 0.6 * (d > 0) * edge
    rim = np.clip(1 - depth * 1.6, 0, 1) * inside
    rr = cr * (1 - core) + core
    gg = cg * (1 - core) + core
    bb = cb * (1 - core) + core
    # the body's rim a shade darker than its colour
    body = [c * (1 - 0.25 * rim) for c in (rr, gg, bb)]
    dark = (0.05, 0.04, 0.1)
    # layers, back to front: glow, outline, body
    a = glow
    out = [np.full_like(glow, ch) * glow for ch in (cr, cg, cb)]
    out = [o * (1 - line) + dk * line for o, dk in zip(out, dark)]
    a = a * (1 - line) + line
    out = [o * (1 - inside) + b * inside for o, b in zip(out, body)]
    a = a * (1 - inside) + inside
    a_s = downsample(a, ss)
    return to_image(*(downsample(o, ss) / np.maximum(a_s, 1e-4) for o in out), a_s)


def glow(w, h, color="#ffffff", hard=0.0, peak=1.0):
    """Round glow; peak < 1 for glows that pile up around the ship, where a white-hot middle would bury the
    bullets near it."""
    x, y = grid(w, h, 1)
    k = np.hypot(x / (w / 2), y / (h / 2))
    a = np.clip(1 - k, 0, 1) ** 2 * peak
    a = np.maximum(a, hard * (k < 0.3))
    c = [v / 255 for v in rgb(color)]
    white = np.clip(1 - k * 2.5, 0, 1) * peak
    return to_image(*(np.full_like(a, ch) * (1 - white) + white for ch in c), a)


def glowring(w, h, color="#ffffff"):
    x, y = grid(w, h, 2)
    k = np.hypot(x / (w / 2), y / (h / 2))
    a = np.exp(-((k - 0.78) / 0.09) ** 2) + 0.25 * np.exp(-((k - 0.55) / 0.05) ** 2)
    a = np.clip(a, 0, 1) * (k < 0.99)
    c = [v / 255 for v in rgb(color)]
    white = np.clip(a - 0.6, 0, 1) * 2
    return to_image(*(downsample(np.full_like(a, ch) * (1 - white) + white, 2) for ch in c), downsample(a, 2))


def spark(w, h, color):
    x, y = grid(w, h, 2)
    ang = np.arctan2(y, x)
    k = np.hypot(x / (w / 2), y / (h / 2))
    rays = np.clip(np.cos(ang * 8) ** 16 * (1 - k) * 1.4, 0, 1)
    a = np.clip(np.maximum(rays, np.clip(1 - k * 2.2, 0, 1)), 0, 1)
    c = [v / 255 for v in rgb(color)]
    white = np.clip(1 - k * 3, 0, 1)
    return to_image(*(downsample(np.full_like(a, ch) * (1 - white) + white, 2) for ch in c), downsample(a, 2))


ITEM_GOLD = "#ffdc20"  # no enemy bullet is painted in this hue (inventory.json keeps it that way)


def item(w, h):
    """Point item: a flat gold chip with a dark edge and a dark P. Bullets glow and have white hearts; the
    chip has neither, so the two never read alike."""
    ss = 4
    x, y = grid(w, h, ss)
    d = (np.abs(x) + np.abs(y) * 0.8) - (min(w, h) / 2 - 0.6)
    body = np.clip(0.5 - d * 1.5, 0, 1)
    inner = np.clip(0.5 - (d + 1.6) * 1.5, 0, 1)
    c = np.asarray(rgb(ITEM_GOLD), np.float32) / 255
    shine = np.clip(0.95 - (y + h / 2) / h * 0.35, 0, 1)
    edge = np.array([0.36, 0.2, 0.0])
    cols = [edge[i] * (1 - inner) + c[i] * shine * inner for i in range(3)]
    im = to_image(*(downsample(ch, ss) for ch in cols), downsample(body, ss))
    d = ImageDraw.Draw(im)
    d.text((w / 2, h / 2 + 0.5), "P", font=font(9), fill=(70, 34, 0, 255), anchor="mm")
    return im


def bomb_icon(w, h):
    im = bullet(w, h, "orb", "#ff5040", 8)
    d = ImageDraw.Draw(im)
    d.text((w / 2, h / 2 + 1), "B", font=font(12), fill=(255, 255, 255, 255), anchor="mm", stroke_width=1,
           stroke_fill=(120, 0, 0, 255))
    return im


def flame(w, h, color, r, frame):
    rng = np.random.RandomState(seed_of("flame", color, frame))
    x, y = grid(w, h, 2)
    wob = 0.8 * np.sin(y * 0.9 + frame * 1.6) + rng.uniform(-0.3, 0.3)
    R = r + 1.5
    # tail trails downward (behind a bullet that flies up in its own picture)
    d = np.hypot(x + wob * np.clip(y / h, 0, 1), np.where(y > 0, y * (0.35 + 0.1 * (frame % 2)), y)) - R
    a = np.clip(np.exp(-np.maximum(d, 0) / 2.2), 0, 1) * np.clip((h / 2 - np.abs(y)) / 2, 0, 1) * np.clip((w / 2 - np.abs(x)) / 2, 0, 1)
    core = np.clip(-d / R, 0, 1)
    c = [v / 255 for v in rgb(color)]
    return to_image(*(downsample(ch * (1 - core) + core, 2) for ch in c), downsample(a, 2))


def beam(w, h, color):
    x, y = grid(w, h, 1)
    k = np.abs(x) / (w / 2)
    a = np.clip(1 - k, 0, 1) ** 1.5
    core = np.clip(1 - k * 3, 0, 1)
    c = [v / 255 for v in rgb(color)]
    return to_image(*(ch * (1 - core) + core for ch in c), a)


def laser(w, h, color, seed, soft=False):
    """Laser ribbon with a white-hot middle; soft (the ship's own): lit edges and a tinted, half see-through
    middle, so enemy bullets over it keep their shape."""
    rng = np.random.RandomState(seed)
    x, y = grid(w, h, 1)
    k = np.abs(x) / (w / 2)
    # brightness bands along the beam: a different look every 14-pixel step
    bands = np.repeat(rng.uniform(0.75, 1.0, h // 14 + 2), 14)[:h][:, None]
    wave = 0.08 * np.sin(np.arange(h)[:, None] * 0.45 + rng.uniform(0, 6))
    width = (0.55 + 0.25 * np.repeat(rng.uniform(0, 1, h // 7 + 2), 7)[:h][:, None])
    if not soft:
        a = np.clip(1 - k / width, 0, 1) ** 0.8 * (bands + wave)
        core = np.clip(1 - k / (width * 0.35), 0, 1)
        c = [v / 255 for v in rgb(color)]
        return to_image(*(np.clip(ch * (1 - core) + core, 0, 1) for ch in c), np.clip(a, 0, 1))
    kk = k / width
    body = np.clip(1 - kk, 0, 1) ** 0.6
    edge = np.exp(-((kk - 0.7) / 0.18) ** 2)
    a = np.clip(body * 0.42 + edge * 0.5, 0, 1) * (bands + wave) * (kk < 1)
    core = np.clip(edge * 0.55, 0, 1)
    c = [v / 255 for v in rgb(color)]
    return to_image(*(np.clip(ch * (1 - core) + core, 0, 1) for ch in c), np.clip(a, 0, 1))


def blast(w, h, frame, count=17):
    t = frame / (count - 1)
    x, y = grid(w, h, 2)
    k = np.hypot(x, y) / (w / 2)
    ring_r = 0.15 + 0.75 * t
    ring = np.exp(-((k - ring_r) / (0.06 + 0.1 * t)) ** 2)
    inner = np.clip(1 - k / max(ring_r, 0.1), 0, 1) * (1 - t) * 0.8
    a = np.clip(ring * (1 - 0.6 * t) + inner, 0, 1) * (k < 1)
    white = np.clip(inner * 1.2, 0, 1)
    cols = (1.0, 0.55 + 0.3 * (1 - t), 0.25 + 0.5 * (1 - t))
    return to_image(*(downsample(ch * (1 - white) + white, 2) for ch in cols), downsample(a, 2))


def explosion(w, h, frame, count=16):
    rng = np.random.RandomState(seed_of("explosion"))
    t = frame / (count - 1)
    x, y = grid(w, h, 2)
    ang = np.arctan2(y, x)
    lump = 1 + 0.18 * np.sin(ang * 5 + rng.uniform(0, 6)) + 0.1 * np.sin(ang * 9 + 2.0)
    R = (0.3 + 0.65 * math.sqrt(t)) * (w / 2) * lump
    k = np.hypot(x, y) / R
    fire = np.clip(1 - k, 0, 1)
    heat = np.clip(fire * (1.6 - 1.5 * t), 0, 1)
    a = np.clip(fire * 3, 0, 1) * (1 - 0.85 * t ** 2) * np.clip((w / 2 - np.abs(x)), 0, 1) * np.clip((h / 2 - np.abs(y)), 0, 1)
    smoke = t
    r = np.clip(heat * 1.0 + 0.35 * (1 - smoke) + 0.25 * smoke, 0, 1)
    g = np.clip(heat ** 1.5 * 0.95 + 0.1 * (1 - smoke) + 0.22 * smoke, 0, 1)
    b = np.clip(heat ** 3 * 0.8 + 0.22 * smoke, 0, 1)
    return to_image(*(downsample(c, 2) for c in (r, g, b, a)))


def cross(w, h, color):
    R = 11.5
    return bullet(w, h, "cross", color, R)


def pillar(w, h, color):
    x, y = grid(w, h, 1)
    k = np.abs(x) / (w / 2)
    a = np.clip(1 - k, 0, 1) ** 0.7 * (0.75 + 0.25 * np.cos(y * 0.2))
    core = np.clip(1 - k * 2.5, 0, 1)
    c = [v / 255 for v in rgb(color)]
    return to_image(*(ch * (1 - core) + core for ch in c), a)


# ---------------------------------------------------------------- text

def text_image(w, h, text, size, color="#ffffff", path=FONT_BOLD, align="center", outline=2, x0=0, x1=None):
    """Text fitted into the box, with a dark outline so it reads on any backdrop."""
    x1 = w if x1 is None else x1
    f = font(size, path)
    while size > 6:
        f = font(size, path)
        bb = f.getbbox(text, stroke_width=outline)
        if bb[2] - bb[0] <= (x1 - x0) - 2 and bb[3] - bb[1] <= h - 1:
            break
        size -= 1
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    anchor = {"center": "mm", "left": "lm", "right": "rm"}[align]
    px = {"center": (x0 + x1) / 2, "left": x0 + 1, "right": x1 - 1}[align]
    c = rgb(color)
    d.text((px, h / 2), text, font=f, fill=c + (255,), anchor=anchor, stroke_width=outline,
           stroke_fill=(10, 12, 30, 220))
    return im


def glyph(w, h, ch, size=None, outline=1):
    return text_image(w, h, ch, size or h, "#ffffff", FONT_BOLD, "center", outline)


# ---------------------------------------------------------------- ships and craft

class Pen:
    """Normalised drawing space: u in -1..1 across, v in -1..1 along (v = +1 is the nose)."""

    def __init__(self, w, h, scale, face_down=True):
        self.w, self.h, self.s = w, h, scale
        self.down = face_down
        self.im = Image.new("RGBA", (w * scale, h * scale), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.im)

    def pt(self, u, v):
        vv = v if self.down else -v
        return ((u * 0.5 + 0.5) * self.w * self.s, (vv * 0.5 + 0.5) * self.h * self.s)

    def poly(self, pts, fill, outline=None, width=1, mirror=True):
        p = [self.pt(u, v) for u, v in pts]
        self.d.polygon(p, fill=fill, outline=outline, width=width * self.s)
        if mirror:
            p = [self.pt(-u, v) for u, v in pts]
            self.d.polygon(p, fill=fill, outline=outline, width=width * self.s)

    def sympoly(self, half, fill, outline=None, width=1):
        """Closed outline symmetric about u = 0 from its right half (v ascending)."""
        pts = list(half) + [(-u, v) for u, v in reversed(half)]
        p = [self.pt(u, v) for u, v in pts]
        self.d.polygon(p, fill=fill, outline=outline, width=max(1, width * self.s))

    def ellipse(self, u, v, ru, rv, fill, outline=None, width=1):
        x0, y0 = self.pt(u - ru, v - rv)
        x1, y1 = self.pt(u + ru, v + rv)
        self.d.ellipse([min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)], fill=fill, outline=outline,
                       width=max(1, width * self.s))

    def line(self, a, b, fill, width=1):
        self.d.line([self.pt(*a), self.pt(*b)], fill=fill, width=max(1, int(width * self.s)))

    def rect(self, u0, v0, u1, v1, fill, outline=None, width=1):
        x0, y0 = self.pt(u0, v0)
        x1, y1 = self.pt(u1, v1)
        self.d.rectangle([min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)], fill=fill, outline=outline,
                         width=max(1, width * self.s))

    def finish(self):
        return self.im.resize((self.w, self.h), Image.LANCZOS)


def _glow_dot(pen, u, v, r, color):
    c = rgb(color)
    pen.ellipse(u, v, r * 1.8, r * 1.8 * pen.w / pen.h, c + (70,))
    pen.ellipse(u, v, r, r * pen.w / pen.h, c + (255,))
    pen.ellipse(u, v, r * 0.45, r * 0.45 * pen.w / pen.h, (255, 255, 255, 255))


def ship(w, h, color, bank=0.0, frame=0, well=False):
    """The player's fighter, nose up; bank > 0 rolls to the right. well: the dark spot under the hit-box
    marker, for the pictures the game flies."""
    ss = 6
    pen = Pen(w, h, ss, face_down=False)
    base = rgb(color)
    dark, light, line = shade(base, 0.45), shade(base, 1.35), shade(base, 0.3) + (255,)
    flame_len = 0.12 + 0.05 * ((frame * 3) % 4) / 3
    # engine flames behind the ship (v = -1 is the tail)
    for u in (-0.16, 0.16):
        pen.poly([(u - 0.08, -0.74), (u + 0.08, -0.74), (u, -0.78 - flame_len * 2)], (255, 170, 60, 230), mirror=False)
        pen.poly([(u - 0.04, -0.74), (u + 0.04, -0.74), (u, -0.76 - flame_len)], (255, 250, 210, 255), mirror=False)
    wings = [(0.0, 0.25), (0.95, -0.42), (0.92, -0.58), (0.3, -0.5), (0.0, -0.5)]
    pen.poly(wings, dark + (255,), line)
    pen.poly([(0.18, 0.1), (0.88, -0.45), (0.3, -0.42)], base + (255,))
    pen.sympoly([(0.0, 0.98), (0.12, 0.6), (0.22, 0.0), (0.26, -0.55), (0.2, -0.76)], base + (255,), line)
    pen.sympoly([(0.0, 0.9), (0.07, 0.55), (0.1, 0.0), (0.08, -0.5)], light + (255,))
    pen.poly([(0.42, -0.35), (0.5, -0.5), (0.44, -0.72), (0.38, -0.5)], shade(base, 0.7) + (255,), line)
    pen.ellipse(0, 0.5, 0.09, 0.13, (90, 220, 255, 255), (20, 60, 110, 255))
    pen.ellipse(-0.025, 0.55, 0.03, 0.05, (230, 255, 255, 255))
    for u in (-0.9, 0.9):
        pen.ellipse(u, -0.5, 0.06, 0.04, (255, 80, 80, 255) if u < 0 else (80, 255, 120, 255))
    im = bank_warp(pen.finish(), bank / 4.0)
    if well:
        # a dark well round the hot spot, whatever the roll: the hit-box marker is added over it, and stays
        # visible however bright the ship's own flashes round it are
        wp = Pen(w, h, ss, face_down=False)
        wp.ellipse(0, 0, 6.5 / (w / 2), 6.5 / (h / 2), line, line)
        wp.ellipse(0, 0, 5.5 / (w / 2), 5.5 / (h / 2), (6, 8, 22, 255))
        im.alpha_composite(wp.finish())
    return im


def bank_warp(im, b):
    """Roll a sprite by squeezing it across and lighting the rising side."""
    if abs(b) < 1e-3:
        return im
    w, h = im.size
    k = 1 - 0.28 * abs(b)
    nw = max(2, int(round(w * k)))
    sq = im.resize((nw, h), Image.LANCZOS)
    arr = np.asarray(sq).astype(np.float32)
    ramp = np.linspace(-1, 1, nw)[None, :] * (1 if b > 0 else -1)
    light = 1 + 0.35 * abs(b) * ramp
    arr[..., :3] = np.clip(arr[..., :3] * light[..., None], 0, 255)
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    out.paste(Image.fromarray(arr.astype(np.uint8), "RGBA"), ((w - nw) // 2 + int(round(b * w * 0.05)), 0))
    return out


def option(w, h):
    im = bullet(w, h, "orb", "#60c0ff", 4)
    d = ImageDraw.Draw(im)
    d.rectangle([w / 2 - 1, 1, w / 2, h / 2 - 2], fill=(255, 255, 255, 255))
    d.ellipse([2, 2, w - 3, h - 3], outline=(40, 120, 255, 200))
    return im


def shot(w, h, color):
    """The ship's shot: a lit rim round a see-through middle. It is stretched wide and doubled by an added
    red glow, so a solid body would wash out the enemy bullets it passes."""
    x, y = grid(w, h, 3)
    d = _vesica(x, y, w / 2 - 0.2, h / 2 - 0.3)
    body = np.clip(0.5 - d * 2, 0, 1)
    rim = np.clip(1 - (-d) / max(w / 4, 0.8), 0, 1)
    a = body * (0.2 + 0.4 * rim)  # quiet: the ship's own fire must not bury the bullets it crosses
    c = [v / 255 for v in rgb(color)]
    light = 0.25 * rim
    return to_image(*(downsample(ch * (1 - light) + light, 3) for ch in c), downsample(a, 3))


def hypershot(w, h):
    x, y = grid(w, h, 2)
    d = _vesica(x, y, w / 2 - 2, h / 2 - 1)
    a = np.clip(np.exp(-np.maximum(d, 0) / 2.0), 0, 1) * np.clip(h / 2 - np.abs(y), 0, 1) * np.clip(w / 2 - np.abs(x), 0, 1)
    # a thin bright spine in a faint body: wide Hyper volleys leave the enemy bullets between them in sight
    a = a * (0.25 + 0.35 * np.clip(1 - np.abs(x) / 3, 0, 1))
    core = np.clip(-d / 5, 0, 1) * 0.6
    return to_image(*(downsample(c, 2) for c in (0.5 * (1 - core) + core, np.ones_like(a), 0.2 * (1 - core) + core, a)))


def tank(w, h, color, facing):
    """Top view of a ground vehicle; facing 0 up, 1 up-right ... 4 down."""
    ss = 4
    im = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    c = rgb(color)
    W, H = w * ss, h * ss
    bw, bh = W * 0.46, H * 0.62
    x0, y0 = (W - bw) / 2, (H - bh) / 2
    d.rectangle([x0 - W * 0.08, y0, x0 + W * 0.06, y0 + bh], fill=(50, 48, 40, 255))
    d.rectangle([x0 + bw - W * 0.06, y0, x0 + bw + W * 0.08, y0 + bh], fill=(50, 48, 40, 255))
    for i in range(8):
        yy = y0 + bh * i / 8
        d.line([x0 - W * 0.08, yy, x0 + W * 0.06, yy], fill=(90, 85, 70, 255), width=ss)
        d.line([x0 + bw - W * 0.06, yy, x0 + bw + W * 0.08, yy], fill=(90, 85, 70, 255), width=ss)
    d.rectangle([x0, y0 + H * 0.03, x0 + bw, y0 + bh - H * 0.03], fill=c + (255,), outline=shade(c, 0.4) + (255,), width=ss)
    d.rectangle([x0 + bw * 0.2, y0 + bh * 0.1, x0 + bw * 0.8, y0 + bh * 0.25], fill=shade(c, 1.3) + (255,))
    d.polygon([(W / 2, y0 - H * 0.02), (x0 + bw * 0.3, y0 + H * 0.06), (x0 + bw * 0.7, y0 + H * 0.06)], fill=(255, 220, 120, 255))
    im = im.rotate(-45 * facing, resample=Image.BICUBIC)
    return im.resize((w, h), Image.LANCZOS)


def pod_wreck(w, h, color, facing):
    """A shot-down gun pod lying on the ground, burnt and smoking; turned like tank()."""
    ss = 4
    body = craft(w - 16, h - 16, "fan", color, "up")
    arr = np.asarray(body).astype(np.float32)
    arr[..., :3] *= np.array([0.42, 0.36, 0.34])
    burnt = Image.fromarray(arr.astype(np.uint8), "RGBA")
    im = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    W, H = w * ss, h * ss
    d.ellipse([W * 0.12, H * 0.16, W * 0.88, H * 0.9], fill=(20, 16, 14, 120))  # scorch on the ground
    im = im.resize((w, h), Image.LANCZOS)
    im.alpha_composite(burnt, (8, 8))
    d = ImageDraw.Draw(im)
    for cx, cy, r, c in ((0.42, 0.5, 0.09, (255, 140, 40, 230)), (0.6, 0.42, 0.06, (255, 220, 120, 255)),
                         (0.5, 0.62, 0.05, (255, 100, 30, 220))):
        d.ellipse([w * (cx - r), h * (cy - r), w * (cx + r), h * (cy + r)], fill=c)
    for cx, cy, r in ((0.35, 0.28, 0.1), (0.55, 0.2, 0.08), (0.68, 0.3, 0.07)):
        d.ellipse([w * (cx - r), h * (cy - r), w * (cx + r), h * (cy + r)], fill=(70, 70, 78, 150))
    return im.rotate(-45 * facing, resample=Image.BICUBIC)


def craft(w, h, style, color, face="down", frame=0, bank=0.0, seed=0):
    """Enemy machines; face 'down' points the nose down the screen."""
    if style in ("warship", "flagship") and face == "down" and not frame and not bank:
        import art_hulls  # the carriers have a painter of their own
        return art_hulls.hull(w, h, color, grand=(style == "flagship"))
    ss = 4 if max(w, h) <= 120 else (2 if max(w, h) <= 330 else 1)
    pen = Pen(w, h, ss, face_down=(face == "down"))
    base = rgb(color)
    dark, light = shade(base, 0.5), shade(base, 1.4)
    line = shade(base, 0.25) + (255,)
    B, D, L = base + (255,), dark + (255,), light + (255,)
    blink = (255, 80, 60, 255) if frame % 2 == 0 else (255, 200, 80, 255)
    eng = (255, 150, 60)
    cyan = (90, 230, 255)
    lw = 1 if max(w, h) < 80 else 2

    if style == "fighter":
        _glow_dot(pen, 0, -0.92, 0.1 + 0.03 * (frame % 2), eng)
        pen.poly([(0.0, 0.2), (0.98, -0.55), (0.9, -0.75), (0.25, -0.55), (0.0, -0.6)], D, line, lw)
        pen.poly([(0.15, 0.0), (0.85, -0.55), (0.3, -0.5)], B)
        pen.sympoly([(0.0, 0.98), (0.22, 0.5), (0.3, -0.2), (0.22, -0.85)], B, line, lw)
        pen.sympoly([(0.0, 0.85), (0.1, 0.4), (0.12, -0.5)], L)
        pen.ellipse(0, 0.25, 0.12, 0.18, cyan + (255,), line)
        pen.ellipse(-0.85, -0.68, 0.07, 0.06, blink)
        pen.ellipse(0.85, -0.68, 0.07, 0.06, blink)
    elif style in ("pod", "drone", "saucer"):
        if style == "drone":
            pen.poly([(0.55, 0.2), (0.98, 0.0), (0.98, -0.5), (0.6, -0.4)], D, line, lw)
            pen.ellipse(0.85, -0.2, 0.14, 0.35, B, line, lw)
            pen.ellipse(-0.85, -0.2, 0.14, 0.35, B, line, lw)
        if style == "pod":
            pen.poly([(0.4, -0.3), (0.98, -0.85), (0.7, -0.2)], D, line, lw)
            pen.poly([(0.3, 0.5), (0.9, 0.8), (0.55, 0.3)], D, line, lw)
        ru = 0.95 if style == "saucer" else 0.62
        rv = 0.6 if style == "saucer" else 0.75
        pen.ellipse(0, 0, ru, rv, B, line, lw)
        pen.ellipse(0, -0.15, ru * 0.75, rv * 0.55, L)
        pen.ellipse(0, 0.05, ru * 0.55, rv * 0.45, D, line, lw)
        pen.ellipse(0, 0.1, 0.22, 0.22 * w / h, (255, 60, 60, 255) if style != "saucer" else cyan + (255,), line)
        pen.ellipse(-0.05, 0.03, 0.08, 0.08 * w / h, (255, 255, 255, 255))
        for i in range(6):
            a = i / 6 * 2 * math.pi + frame * 0.5
            pen.ellipse(math.cos(a) * ru * 0.85, math.sin(a) * rv * 0.85, 0.05, 0.05 * w / h,
                        blink if i % 2 == frame % 2 else (80, 255, 160, 255))
    elif style == "carrier":
        _glow_dot(pen, -0.45, -0.9, 0.12, eng)
        _glow_dot(pen, 0.45, -0.9, 0.12, eng)
        pen.sympoly([(0.0, 0.95), (0.55, 0.75), (0.95, 0.1), (0.9, -0.6), (0.5, -0.85), (0.0, -0.8)], B, line, lw)
        pen.sympoly([(0.0, 0.7), (0.4, 0.5), (0.6, 0.0), (0.5, -0.55), (0.0, -0.6)], D)
        pen.ellipse(0, 0.0, 0.35, 0.35, L, line, lw)
        pen.ellipse(0, 0.05, 0.18, 0.18, cyan + (255,), line)
        pen.rect(-0.85, -0.3, -0.65, 0.3, D, line)
        pen.rect(0.65, -0.3, 0.85, 0.3, D, line)
        pen.ellipse(-0.75, 0.4, 0.06, 0.06, blink)
        pen.ellipse(0.75, 0.4, 0.06, 0.06, blink)
    elif style == "wreck":
        pen.poly([(0.0, 0.1), (0.9, -0.6), (0.5, -0.75), (0.0, -0.5)], D, line, lw)
        pen.sympoly([(0.0, 0.8), (0.25, 0.3), (0.3, -0.3), (0.2, -0.8)], shade(base, 0.7) + (255,), line, lw)
        pen.ellipse(0.1 * (frame % 2), 0.0, 0.3, 0.3, (255, 140, 40, 200))
        pen.ellipse(0.0, -0.1, 0.14, 0.14, (255, 240, 160, 255))
        for i in range(3):
            pen.ellipse(-0.4 + 0.3 * i, -0.6 - 0.1 * ((frame + i) % 3), 0.15, 0.12, (80, 80, 90, 150))
    elif style == "dome":
        pen.ellipse(0, 0, 0.9, 0.85, B, line, lw)
        pen.ellipse(0, -0.15, 0.6, 0.5, L)
        pen.rect(-0.12, 0.2, 0.12, 1.0, D, line)
        pen.ellipse(0, 0, 0.25, 0.25, (255, 80, 60, 255), line)
    elif style == "gun":
        pen.ellipse(0, -0.35, 0.95, 0.55, B, line, lw)
        pen.ellipse(0, -0.45, 0.6, 0.35, L)
        pen.rect(-0.22, -0.2, 0.22, 0.98, D, line, lw)
        pen.rect(-0.1, 0.6, 0.1, 0.98, (255, 200, 80, 255))
        pen.ellipse(0, -0.35, 0.3, 0.18, (255, 70, 50, 255), line)
    elif style == "mine":
        for i in range(8):
            a = i / 8 * 2 * math.pi + 0.2
            pen.poly([(math.cos(a - 0.25) * 0.5, math.sin(a - 0.25) * 0.5), (math.cos(a) * 0.98, math.sin(a) * 0.98),
                      (math.cos(a + 0.25) * 0.5, math.sin(a + 0.25) * 0.5)], D, line, mirror=False)
        pen.ellipse(0, 0, 0.62, 0.62, B, line, lw)
        pen.ellipse(-0.15, -0.15, 0.3, 0.3, L)
        pen.ellipse(0, 0, 0.2, 0.2, blink)
    elif style == "blade":
        for i in range(3):
            a = i / 3 * 2 * math.pi
            pts = []
            for t in np.linspace(0, 1, 8):
                r = 0.2 + 0.78 * t
                aa = a + 1.2 * t
                pts.append((math.cos(aa) * r, math.sin(aa) * r))
            for t in np.linspace(1, 0, 8):
                r = 0.2 + 0.6 * t
                aa = a + 0.5 + 0.9 * t
                pts.append((math.cos(aa) * r, math.sin(aa) * r))
            pen.poly(pts, B, line, mirror=False)
        pen.ellipse(0, 0, 0.28, 0.28, D, line)
        pen.ellipse(0, 0, 0.12, 0.12, (255, 90, 70, 255))
    elif style == "fan":
        pen.ellipse(0, 0, 0.98, 0.98, D, line, lw)
        pen.ellipse(0, 0, 0.85, 0.85, (30, 30, 40, 255))
        for i in range(4):
            a = i / 4 * 2 * math.pi + 0.3
            pen.poly([(0, 0), (math.cos(a) * 0.85, math.sin(a) * 0.85), (math.cos(a + 0.5) * 0.8, math.sin(a + 0.5) * 0.8)],
                     B, line, mirror=False)
        pen.ellipse(0, 0, 0.3, 0.3, L, line)
        pen.poly([(0.0, 0.98), (0.2, 0.7), (-0.2, 0.7)], (255, 220, 90, 255), mirror=False)
    elif style in ("cannon", "crawler", "fortress", "bastion"):
        if style == "crawler":
            for i in range(4):
                v = -0.6 + 0.4 * i
                pen.line((0.4, v), (0.95, v + 0.25), D, 3)
                pen.line((0.95, v + 0.25), (0.98, v + 0.45), D, 3)
                pen.line((-0.4, v), (-0.95, v + 0.25), D, 3)
                pen.line((-0.95, v + 0.25), (-0.98, v + 0.45), D, 3)
            pen.ellipse(0, 0, 0.5, 0.8, B, line, lw)
            pen.ellipse(0, 0.5, 0.3, 0.25, L, line)
            pen.ellipse(-0.12, 0.6, 0.07, 0.05, (255, 60, 40, 255))
            pen.ellipse(0.12, 0.6, 0.07, 0.05, (255, 60, 40, 255))
        elif style == "cannon":
            pen.rect(-0.98, -0.9, -0.6, 0.9, (60, 58, 50, 255), line)
            pen.rect(0.6, -0.9, 0.98, 0.9, (60, 58, 50, 255), line)
            pen.rect(-0.7, -0.8, 0.7, 0.8, B, line, lw)
            pen.rect(-0.5, -0.6, 0.5, 0.2, L)
            pen.ellipse(0, -0.1, 0.42, 0.42, D, line, lw)
            pen.rect(-0.08, 0.1, 0.08, 0.98, D, line)
            pen.ellipse(0, -0.1, 0.16, 0.16, blink)
        else:
            n = 8
            pts = [(math.cos(i / n * 2 * math.pi + math.pi / n) * 0.97, math.sin(i / n * 2 * math.pi + math.pi / n) * 0.97)
                   for i in range(n)]
            pen.poly(pts, B, line, lw, mirror=False)
            pen.poly([(u * 0.75, v * 0.75) for u, v in pts], D, mirror=False)
            pen.ellipse(0, 0, 0.45, 0.45, L, line, lw)
            pen.ellipse(0, 0, 0.22, 0.22, cyan + (255,) if style == "bastion" else blink, line)
            for i in range(4):
                a = i / 4 * 2 * math.pi + math.pi / 4
                cu, cv = math.cos(a) * 0.68, math.sin(a) * 0.68
                pen.ellipse(cu, cv, 0.13, 0.13, B, line)
                pen.line((cu, cv), (cu, cv + 0.25), D, 3)
    elif style in ("gunship", "cruiser", "bomber", "warship", "flagship", "carrierbig", "hull"):
        wide = style in ("gunship", "bomber")
        for u in ((-0.6, -0.25, 0.25, 0.6) if wide else (-0.3, 0.3)):
            _glow_dot(pen, u, -0.92, 0.06, eng)
        if style == "bomber":
            pen.sympoly([(0.0, 0.9), (0.4, 0.45), (0.98, -0.1), (0.95, -0.5), (0.3, -0.6), (0.0, -0.85)], B, line, lw)
            pen.sympoly([(0.0, 0.7), (0.3, 0.3), (0.75, -0.2), (0.3, -0.45), (0.0, -0.6)], D)
        elif style == "gunship":
            pen.poly([(0.2, 0.3), (0.98, -0.1), (0.98, -0.55), (0.3, -0.6)], D, line, lw)
            pen.sympoly([(0.0, 0.98), (0.25, 0.7), (0.32, -0.2), (0.25, -0.9)], B, line, lw)
            pen.rect(0.55, -0.45, 0.8, 0.35, B, line)
            pen.rect(-0.8, -0.45, -0.55, 0.35, B, line)
        elif style == "hull":
            pen.sympoly([(0.0, 0.98), (0.5, 0.85), (0.98, 0.2), (0.95, -0.7), (0.4, -0.95), (0.0, -0.95)], D, line, lw)
            for i in range(5):
                v = -0.8 + i * 0.35
                pen.rect(0.08, v, 0.9, v + 0.25, B, line)
                pen.rect(-0.9, v, -0.08, v + 0.25, B, line)
            pen.rect(-0.06, -0.9, 0.06, 0.9, (255, 80, 90, 255))
        else:
            pen.sympoly([(0.0, 0.99), (0.45, 0.75), (0.6, 0.2), (0.6, -0.7), (0.45, -0.97), (0.0, -0.97)], B, line, lw)
            pen.sympoly([(0.0, 0.8), (0.3, 0.6), (0.42, 0.1), (0.42, -0.6), (0.0, -0.7)], D)
            if style in ("flagship", "carrierbig"):
                pen.rect(-0.75, -0.7, -0.58, 0.5, B, line)
                pen.rect(0.58, -0.7, 0.75, 0.5, B, line)
        # superstructure, deck lines and turrets shared by the heavy hulls
        if style != "hull":
            pen.rect(-0.14, -0.45, 0.14, 0.1, L, line)
            pen.ellipse(0, 0.45, 0.1, 0.12, cyan + (255,), line)
            rng = np.random.RandomState(seed_of(style, w, h))
            for i in range(4 if max(w, h) < 200 else 8):
                u = rng.uniform(0.12, 0.5) * (1 if i % 2 else -1)
                v = rng.uniform(-0.7, 0.6)
                pen.ellipse(u, v, 0.06, 0.06 * w / h, D, line)
                pen.line((u, v), (u, v + 0.12), line, 2)
            for i in range(6):
                v = -0.8 + i * 0.3
                pen.line((-0.35, v), (0.35, v), shade(base, 0.7) + (255,), 1)
            pen.ellipse(-0.5, 0.1, 0.04, 0.04 * w / h, blink)
            pen.ellipse(0.5, 0.1, 0.04, 0.04 * w / h, blink)
    elif style == "tower":
        for i, (u, v0, v1) in enumerate([(0.9, -0.2, 0.8), (0.6, -0.6, 0.5), (0.3, -0.95, 0.2)]):
            pen.rect(-u, v0, u, v1, [D, B, L][i], line, lw)
        for u in (-0.7, -0.35, 0.35, 0.7):
            pen.line((u, -0.2), (u, -0.6), line, 2)
            pen.ellipse(u, -0.62, 0.04, 0.05, blink)
        pen.ellipse(0, 0.3, 0.2, 0.25, (255, 80, 60, 255), line)
    elif style == "arm":
        pen.sympoly([(0.0, 0.98), (0.5, 0.8), (0.7, 0.2), (0.55, -0.9), (0.0, -0.98)], B, line, lw)
        for i in range(4):
            v = -0.8 + 0.4 * i
            pen.rect(-0.45, v, 0.45, v + 0.28, D, line)
        pen.poly([(0.2, 0.75), (0.6, 0.98), (0.4, 0.7)], L, line)
        pen.ellipse(0, 0.5, 0.15, 0.08, (255, 200, 80, 255))
    elif style in ("boss", "angel"):
        rng = np.random.RandomState(seed_of(style, color, w, h))
        if style == "angel":
            for k in range(5):
                t = k / 4
                pen.poly([(0.15, 0.1 - 0.1 * t), (0.98 - 0.15 * t, -0.6 + 0.45 * t), (0.9 - 0.2 * t, -0.45 + 0.5 * t),
                          (0.2, 0.25 - 0.05 * t)], shade(base, 0.65 + 0.12 * k) + (235,), line)
            pen.ellipse(0, -0.72, 0.38, 0.1, (255, 240, 150, 0), (255, 230, 120, 255), 2)
            pen.sympoly([(0.0, 0.98), (0.18, 0.6), (0.22, -0.2), (0.15, -0.6), (0.0, -0.66)], B, line, lw)
            pen.ellipse(0, -0.45, 0.14, 0.1, L, line)
            _glow_dot(pen, 0, 0.15, 0.12, (255, 120, 230))
        else:
            for u in (-0.5, -0.2, 0.2, 0.5):
                _glow_dot(pen, u, -0.93, 0.06, eng)
            pen.poly([(0.2, 0.4), (0.98, 0.0), (0.95, -0.55), (0.7, -0.75), (0.25, -0.6)], D, line, lw)
            pen.poly([(0.3, 0.2), (0.85, -0.05), (0.82, -0.45), (0.35, -0.45)], B)
            pen.sympoly([(0.0, 0.98), (0.3, 0.75), (0.42, 0.2), (0.4, -0.6), (0.28, -0.9), (0.0, -0.92)], B, line, lw)
            pen.sympoly([(0.0, 0.8), (0.18, 0.55), (0.25, 0.0), (0.2, -0.6), (0.0, -0.7)], L)
            for u in (0.62, -0.62):
                pen.ellipse(u, 0.1, 0.12, 0.14, D, line)
                pen.rect(u - 0.03, 0.1, u + 0.03, 0.45, line)
            pen.ellipse(0, 0.05, 0.2, 0.2 * w / h, (255, 60, 90, 255), line)
            pen.ellipse(-0.04, 0.0, 0.08, 0.08 * w / h, (255, 230, 240, 255))
            pen.ellipse(0, 0.6, 0.1, 0.12, cyan + (255,), line)
            for i in range(6):
                v = -0.75 + 0.25 * i
                pen.line((0.45, v), (0.9, v - 0.1), shade(base, 0.7) + (255,), 1)
                pen.line((-0.45, v), (-0.9, v - 0.1), shade(base, 0.7) + (255,), 1)
            for i in range(3):
                u = rng.uniform(0.5, 0.85)
                pen.ellipse(u, -0.3 + 0.2 * i, 0.03, 0.03 * w / h, blink)
                pen.ellipse(-u, -0.3 + 0.2 * i, 0.03, 0.03 * w / h, blink)
    else:
        pen.ellipse(0, 0, 0.9, 0.9, B, line)
    im = pen.finish()
    return bank_warp(im, bank / 4.0) if bank else im
