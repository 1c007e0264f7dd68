# Whole-picture painters of the generated pack: tunnel panels, clouds, fog,
# the nebula, the screen frame, logo and title screens (the stage grounds and
# the final portrait have modules of their own). Scrolling pictures
# are built from one noise field in picture coordinates so that sheets that
# meet on screen join without a seam and looping ranges repeat exactly.
import math

import numpy as np
from PIL import Image, ImageDraw

from art_sprites import FONT_SERIF, seed_of, text_image, ship


def value_noise(xs, ys, cell, period_y, seed):
    """Smooth value noise; period_y > 0 makes it repeat exactly every period_y pixels."""
    if period_y:
        ny = max(1, int(round(period_y / cell)))
        cy = period_y / ny
    else:
        ny, cy = 1 << 20, cell
    gx = xs / cell
    gy = ys / cy
    ix, iy = np.floor(gx).astype(np.int64), np.floor(gy).astype(np.int64)
    fx, fy = gx - ix, gy - iy
    fx = fx * fx * (3 - 2 * fx)
    fy = fy * fy * (3 - 2 * fy)

    def h(a, b):
        b = np.mod(b, ny)
        v = (a * 374761393 + b * 668265263 + seed * 2147483647) & 0xFFFFFFFF
        v = ((v ^ (v >> 13)) * 1274126177) & 0xFFFFFFFF
        return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0

    v00, v10, v01, v11 = h(ix, iy), h(ix + 1, iy), h(ix, iy + 1), h(ix + 1, iy + 1)
    return (v00 * (1 - fx) + v10 * fx) * (1 - fy) + (v01 * (1 - fx) + v11 * fx) * fy


def fbm(xs, ys, cell, period_y, seed, octaves=4):
    total, amp, norm = 0.0, 1.0, 0.0
    for o in range(octaves):
        c = cell / (2 ** o)
        total = total + amp * value_noise(xs, ys, c, period_y, seed + o * 101)
        norm += amp
        amp *= 0.5
    return total / norm


def _img(arr_rgb, alpha=None):
    arr = np.clip(arr_rgb, 0, 1)
    if alpha is None:
        return Image.fromarray((arr * 255 + 0.5).astype(np.uint8), "RGB").convert("RGBA")
    a = np.clip(alpha, 0, 1)[..., None]
    return Image.fromarray((np.concatenate([arr, a], axis=-1) * 255 + 0.5).astype(np.uint8), "RGBA")


# Backdrops stay below the bullets: grounds are dimmed and their brightest marks toned down, so a bullet's
# light body and dark outline both stand out from whatever is behind it.
GROUND_DIM = 0.62
GROUND_FLATTEN = 0.7  # pulls each colour towards its own mean brightness


def _calm(col, dim=GROUND_DIM, flatten=GROUND_FLATTEN):
    grey = col.mean(axis=-1, keepdims=True)
    return (grey + (col - grey) * flatten) * dim


def _mix(a, b, t):
    t = np.clip(t, 0, 1)[..., None]
    return np.asarray(a, np.float32) / 255 * (1 - t) + np.asarray(b, np.float32) / 255 * t


def clouds(w, h, period):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    n = fbm(xs, ys, 80.0, period, 31, 5)
    sky = _mix((40, 90, 170), (110, 170, 230), (xs / w) * 0.4 + 0.3)
    c = np.clip((n - 0.45) * 3, 0, 1)
    col = sky * (1 - c[..., None]) + (np.array([0.95, 0.97, 1.0]) * (0.75 + 0.25 * n[..., None])) * c[..., None]
    return _img(_calm(col))


def fog(w, h):
    # seamless across x (the fog is drawn twice, 512 apart) and soft everywhere
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    n = fbm(ys, xs, 96.0, w, 77, 4)
    # thin and grey-blue: it hides the ground, not the bullets drawn over it
    a = np.clip((n - 0.35) * 1.2, 0, 0.5)
    return _img(np.ones((h, w, 3)) * np.array([0.55, 0.6, 0.7]), a)


def overlay(w, h, seed, offset=0, fold=0):
    """Stage 5's haze. Both sheets are cut from one field (row + offset) so the upper continues the lower
    where the game stacks them; rows above `fold` repeat the `fold` rows below, because the game jumps that
    far back up the lower sheet when the upper one starts to slide in."""
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    gy = np.where(ys < fold, ys + fold, ys) + offset
    n = fbm(xs, gy, 140.0, 0, seed, 4)
    a = np.clip((n - 0.55) * 2.5, 0, 0.45)
    col = np.ones((h, w, 3)) * np.array([0.55, 0.62, 0.58])
    return _img(col, a)


def girders(w, h):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    for y in range(-64, h + 64, 64):
        d.rectangle([0, y, w, y + 8], fill=(150, 160, 180, 230))
        d.line([0, y + 8, w, y + 64], fill=(120, 130, 150, 210), width=5)
        d.line([w, y + 8, 0, y + 64], fill=(120, 130, 150, 210), width=5)
    d.rectangle([0, 0, 14, h], fill=(170, 180, 200, 240))
    d.rectangle([w - 14, 0, w, h], fill=(170, 180, 200, 240))
    for y in range(0, h, 32):
        d.ellipse([w / 2 - 4, y + 12, w / 2 + 4, y + 20], fill=(255, 200, 90, 255))
    return im


def panel(w, h, theme):
    """Tunnel panels, periodic every 512 so the strips that read past the edge stay continuous."""
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    n = fbm(xs, ys, 64.0, 512, seed_of(theme), 3)
    if theme == "hex":
        s = 64.0
        q = xs / (s * 0.866)
        r = ys / s - q * 0.5
        cx = np.round(q)
        cy = np.round(r)
        dq, dr = q - cx, r - cy
        dist = np.maximum(np.abs(dq), np.maximum(np.abs(dr), np.abs(dq + dr)))
        base = _mix((22, 16, 44), (50, 36, 86), n)
        edge = np.clip((dist - 0.42) * 12, 0, 1)
        # the hex seams glow dimly: bright cyan seams hid the cyan and white star bullets
        col = base * (1 - edge[..., None]) + np.array([0.16, 0.3, 0.4]) * edge[..., None]
        return _img(col)
    tile = 128.0
    lx, ly = np.mod(xs, tile) / tile, np.mod(ys, tile) / tile
    if theme == "wall":
        base = _mix((50, 60, 80), (95, 105, 130), n)
        seam = (lx < 0.03) | (ly < 0.03)
        rivet = (np.hypot(lx - 0.1, ly - 0.1) < 0.03) | (np.hypot(lx - 0.9, ly - 0.9) < 0.03)
        strip = (np.abs(lx - 0.5) < 0.04) & (np.mod(np.floor(ys / tile), 2) == 0)
        col = np.where(seam[..., None], base * 0.45, base)
        col = np.where(rivet[..., None], np.array([0.75, 0.78, 0.85]), col)
        col = np.where(strip[..., None], np.array([0.5, 0.85, 1.0]), col)
    else:
        base = _mix((40, 44, 50), (80, 84, 92), n)
        grate = (np.mod(xs, 16) < 3) | (np.mod(ys, 16) < 3)
        col = np.where(grate[..., None], base * 0.5, base)
        lane = np.abs(lx - 0.5) < 0.05
        col = np.where(lane[..., None], np.array([0.9, 0.7, 0.2]) * (0.6 + 0.4 * (np.mod(ys, 64) < 32))[..., None], col)
    return _img(col)


def nebula(w, h):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    n1 = fbm(xs, ys, 220.0, 0, 5, 5)
    n2 = fbm(xs, ys, 160.0, 0, 9, 4)
    col = np.zeros((h, w, 3))
    col += np.array([0.35, 0.1, 0.45]) * np.clip((n1 - 0.4) * 2, 0, 1)[..., None]
    col += np.array([0.05, 0.25, 0.45]) * np.clip((n2 - 0.45) * 2, 0, 1)[..., None]
    col += np.array([0.02, 0.02, 0.06])
    rng = np.random.RandomState(3)
    sx, sy = rng.randint(0, w, 1600), rng.randint(0, h, 1600)
    col[sy, sx] = np.clip(col[sy, sx] + rng.uniform(0.4, 1.0, (1600, 1)), 0, 1)
    return _img(_calm(col, dim=0.75, flatten=0.8))


def title(w, h, period=85):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    ph = 2 * math.pi * xs / period
    col = _mix((10, 14, 40), (60, 30, 100), ys / h)
    band = 0.5 + 0.5 * np.sin(ph + ys * 0.03)
    col += np.array([0.12, 0.2, 0.35]) * (band ** 6)[..., None]
    chevron = np.abs(np.mod(xs + np.abs(ys - h / 2) * 0.5, period) - period / 2) < 3
    col = np.where(chevron[..., None], col + np.array([0.1, 0.15, 0.25]), col)
    return _img(col)


def logo(w, h):
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    im = _img(_mix((4, 6, 20), (24, 18, 60), ys / h))
    d = ImageDraw.Draw(im)
    d.ellipse([w / 2 - 110, 70, w / 2 + 110, 290], fill=(235, 225, 200, 255))
    d.ellipse([w / 2 - 70, 60, w / 2 + 150, 280], fill=(14, 12, 44, 255))
    bird = [(320, 200), (250, 150), (190, 160), (260, 175), (300, 215), (290, 250), (320, 235), (350, 250), (340, 215),
            (380, 175), (450, 160), (390, 150)]
    d.polygon(bird, fill=(20, 20, 30, 255), outline=(255, 190, 90, 255))
    t = text_image(w, 80, "KESTRELUNE", 60, "#ffd890", FONT_SERIF, outline=3)
    im.alpha_composite(t, (0, 300))
    t = text_image(w, 30, "a vertical shooting game", 18, "#a0b0ff")
    im.alpha_composite(t, (0, 380))
    return im


def window(w, h, left=183, right=457):
    """Screen frame: opaque side panels, the play field between them left clear. The panels reach 7 px into
    the field's 176..464 band: the title band ends at x 457, and the HUD numbers keep inside 183..457."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    n = fbm(xs, ys, 40.0, 0, 55, 3)
    base = _mix((18, 22, 44), (40, 46, 80), n)
    side = (xs < left) | (xs >= right)
    arr = np.concatenate([base, side[..., None].astype(np.float64)], axis=-1)
    im = Image.fromarray((np.clip(arr, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
    d = ImageDraw.Draw(im)
    inner = 7  # width of the rails along the field
    for x0, x1 in ((0, left - inner), (right + inner, w)):
        d.rectangle([x0 + 6, 6, x1 - 7, h - 7], outline=(90, 110, 170, 255), width=2)
        for y in range(40, h - 40, 48):
            d.line([x0 + 14, y, x1 - 15, y], fill=(40, 50, 90, 255), width=1)
    # metal rails, lit on the edge that meets the field
    for xa, xb, lit in ((left - inner, left - 1, left - 2), (right, right + inner - 1, right + 1)):
        d.rectangle([xa, 0, xb, h], fill=(30, 40, 72, 255))
        d.line([xa + 2, 0, xa + 2, h], fill=(60, 78, 128, 255), width=1)
        d.line([lit, 0, lit, h], fill=(140, 200, 255, 255), width=2)
    # the name keeps below y 150: the upper HUD panel slides over the top of this panel in boss fights
    title_im = text_image(h - 170, 40, "KESTRELUNE", 30, "#ffd890", FONT_SERIF, outline=2).rotate(90, expand=True)
    im.alpha_composite(title_im, ((left - inner) // 2 - 20, 150))
    d.rectangle([560, 452, w - 8, h - 4], fill=(8, 10, 24, 255), outline=(90, 110, 170, 255))
    # the right panel is the ship's: nothing on it pretends to show a value
    sh = ship(32, 48, "#d8e4f0")
    im.alpha_composite(sh.resize((64, 96), Image.LANCZOS), (520, 190))
    return im


# Cells the game stretches over the screen (scale 60), each with the colour its one-texel ring must share:
# filtered sampling reads half a texel past the cell, and the texture wraps at the picture's edge.
STRETCHED_CELLS = (
    ((120, 104), (0, 0, 0)),  # stage lead-in cover: the screen fades in from black
    ((64, 96), (255, 255, 255)),  # full-screen flash
)


def palette(w, h):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    for cy in range(h // 8):
        for cx in range(w // 8):
            if cy in (12, 13):
                c = (255, 255, 255)
            elif cy < 2:
                g = int((cy * 16 + cx) / 31 * 255)
                c = (g, g, g)
            else:
                hue = cx / 16
                lum = 0.25 + 0.6 * (cy - 2) / 14
                c = tuple(int(255 * min(1, max(0, lum + 0.5 * math.cos(2 * math.pi * (hue - k / 3))))) for k in range(3))
            d.rectangle([cx * 8, cy * 8, cx * 8 + 7, cy * 8 + 7], fill=c + (255,))
    for (x, y), c in STRETCHED_CELLS:
        for yy in range(y - 1, y + 9):
            for xx in range(x - 1, x + 9):
                im.putpixel((xx % w, yy % h), c + (255,))
    return im
