# Each stage's own ground, seen from above: the desert base and its airfield (stage 2, the stage-7 opening
# and the ending), the jungle and its ruins (stage 5) and the fortress at its end, the night city with its
# outskirts and its machine core (stage 6), and the sanctum floor of stage 7.
#
# Everything is painted in world rows (picture row + offset), taken round the loop period first when the
# game loops the picture, so sheets that meet on screen continue each other and looping ranges repeat to
# the last bit. Cells of every grid divide the period.
import numpy as np

from art_scenes import fbm, _calm, _img
from art_sprites import seed_of

LIGHT = np.array([-0.45, -0.6, 0.66])  # from the upper left, as on every sprite
LIGHT = LIGHT / np.linalg.norm(LIGHT)


def rnd(h, k):
    """k-th uniform 0..1 number of an integer hash array."""
    v = (h * 2654435761 + (k + 1) * 40503 * 97) & 0xFFFFFFFF
    v = ((v ^ (v >> 15)) * 2246822519) & 0xFFFFFFFF
    v = ((v ^ (v >> 13)) * 3266489917) & 0xFFFFFFFF
    return ((v ^ (v >> 16)) & 0xFFFF) / 65535.0


def cell_hash(cx, cy, seed):
    return (cx.astype(np.int64) * 73856093 ^ cy.astype(np.int64) * 19349663 ^ seed * 83492791) & 0x7FFFFFFF


def rgbf(*c):
    return np.array(c, np.float64) / 255


def paint(col, mask, colour, amount=1.0):
    """Lays colour (an rgb triple or an image) over col where mask (bool or 0..1) says."""
    m = (mask.astype(np.float64) * amount)[..., None]
    return col * (1 - m) + np.broadcast_to(colour, col.shape) * m


class Ground:
    """World coordinates of one sheet: xs across, gy down the world (wrapped by the period)."""

    def __init__(self, w, h, offset, period, theme):
        ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
        self.w, self.h, self.period = w, h, period
        self.xs = xs
        self.gy = np.mod(ys + offset, period) if period else ys + offset
        self.seed = seed_of(theme)

    def noise(self, cell, k, octaves=4):
        return fbm(self.xs, self.gy, cell, self.period, self.seed + k, octaves)

    def cells(self, px, py, k=0, shift_x=0.0):
        """Grid of px x py cells: cell indices, local position in pixels, per-cell hash."""
        if self.period:
            py = self.period / max(1, round(self.period / py))
        x = self.xs - shift_x
        cx, cy = np.floor(x / px), np.floor(self.gy / py)
        lx, ly = x - cx * px, self.gy - cy * py
        cyk = np.mod(cy, round(self.period / py)) if self.period else cy
        return cx, cyk, lx, ly, py, cell_hash(cx, cyk, self.seed + 1000 * k)

    def cells_y(self, py):
        return self.period / max(1, round(self.period / py)) if self.period else py

    def worley(self, cell, k=0):
        """Nearest jittered point of a cell grid: distance, offset to it and its hash."""
        cy_size = self.cells_y(cell)
        ny = round(self.period / cy_size) if self.period else 0
        gx, gyc = np.floor(self.xs / cell), np.floor(self.gy / cy_size)
        best = np.full(self.xs.shape, 1e9)
        bdx, bdy, bh = np.zeros_like(best), np.zeros_like(best), np.zeros(best.shape, np.int64)
        for oy in (-1, 0, 1):
            for ox in (-1, 0, 1):
                cx, cy = gx + ox, gyc + oy
                cyk = np.mod(cy, ny) if ny else cy
                hh = cell_hash(cx, cyk, self.seed + 7000 + k)
                px = (cx + 0.15 + 0.7 * rnd(hh, 0)) * cell
                py = (cy + 0.15 + 0.7 * rnd(hh, 1)) * cy_size
                dx, dy = self.xs - px, self.gy - py
                d = np.hypot(dx, dy)
                closer = d < best
                best = np.where(closer, d, best)
                bdx, bdy = np.where(closer, dx, bdx), np.where(closer, dy, bdy)
                bh = np.where(closer, hh, bh)
        return best, bdx, bdy, bh


def lit(nx, ny, nz):
    n = np.sqrt(nx * nx + ny * ny + nz * nz) + 1e-9
    return np.clip((nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / n, 0, 1)


def bumped(col, height, strength=1.0):
    """Shades col by the slope of a height field (light from the upper left)."""
    gy, gx = np.gradient(height)
    shade = lit(-gx * strength, -gy * strength, np.ones_like(gx))
    return col * (0.55 + 0.6 * shade)[..., None]


def box(lx, ly, x0, y0, x1, y1):
    return (lx >= x0) & (lx < x1) & (ly >= y0) & (ly < y1)


def block(col, lx, ly, x0, y0, x1, y1, roof, height, facade=None, windows=None, rim=2.0):
    """A building seen from above: its shadow to the lower right, its south face when `facade` is given (with
    lit windows from `windows` 0..1 per pixel), and a bevelled roof."""
    s = height
    shadow = box(lx, ly, x0 + s * 0.8, y0 + s, x1 + s * 0.8, y1 + s) & ~box(lx, ly, x0, y0, x1, y1)
    col = np.where(shadow[..., None], col * 0.45, col)
    if facade is not None:
        fh = height * 0.6
        face = box(lx, ly, x0, y1, x1, y1 + fh)
        fcol = np.broadcast_to(facade, col.shape).copy()
        if windows is not None:
            win = (np.mod(lx - x0, 4) < 2) & (np.mod(ly - y1, 4) < 2)
            fcol = np.where((win & (windows > 0.62))[..., None], rgbf(200, 160, 90), fcol)
            fcol = np.where((win & (windows <= 0.62))[..., None], fcol * 0.6, fcol)
        col = np.where(face[..., None], fcol, col)
    inside = box(lx, ly, x0, y0, x1, y1)
    e_top, e_left = ly - y0, lx - x0
    e_bot, e_right = y1 - 1 - ly, x1 - 1 - lx
    r = np.broadcast_to(roof, col.shape).copy()
    light_edge = (np.minimum(e_top, e_left) < rim)
    dark_edge = (np.minimum(e_bot, e_right) < rim) & ~light_edge
    r = np.where(light_edge[..., None], r * 1.35 + 0.03, r)
    r = np.where(dark_edge[..., None], r * 0.6, r)
    return np.where(inside[..., None], r, col)


# ---------------------------------------------------------------- stage 2: desert base and airfield

def desert(g):
    n = g.noise(110.0, 1)
    dune = np.sin((g.xs * 0.35 + g.gy * 0.9) / 9.0 + g.noise(60.0, 2, 3) * 9.0)
    height = n * 20 + dune * 1.2 + g.noise(5.0, 3, 2) * 1.5
    col = paint(np.broadcast_to(rgbf(150, 118, 78), (g.h, g.w, 3)).copy(), np.clip((n - 0.35) * 2, 0, 1),
                rgbf(182, 150, 100))
    col = bumped(col, height, 0.9)
    # scattered stones and scrub
    d, dx, dy, hh = g.worley(9.0, 1)
    stone = d < 1.2 + 1.3 * rnd(hh, 2)
    col = paint(col, stone & (rnd(hh, 3) < 0.35), rgbf(96, 84, 70))
    scrub = (d < 2.2) & (rnd(hh, 3) > 0.93)
    return paint(col, scrub, rgbf(88, 96, 56))


def tracks(g, col, x_of, width):
    """A dirt road and its wheel ruts along x = x_of(gy)."""
    cx = x_of
    dist = np.abs(g.xs - cx)
    road = dist < width
    col = paint(col, road, col * 0.8 + rgbf(20, 16, 10))
    rut = road & (np.abs(dist - width * 0.5) < 1.0)
    return paint(col, rut, col * 0.7)


def base_compound(g, col):
    """Walled compounds of the base: concrete pads with hangars, barracks, fuel tanks and helipads."""
    cx, cy, lx, ly, py, hh = g.cells(112.0, 150.0, 1)
    px = 112.0
    used = rnd(hh, 0) < 0.7
    m = 8 + 6 * rnd(hh, 1)
    pad = box(lx, ly, m, m, px - m, py - m) & used
    wall = pad & ~box(lx, ly, m + 2, m + 2, px - m - 2, py - m - 2)
    col = paint(col, pad, rgbf(118, 112, 100) * (0.9 + 0.15 * g.noise(7.0, 4, 2))[..., None])
    # a grid of expansion joints on the concrete
    joint = pad & ((np.mod(lx, 16) < 0.8) | (np.mod(ly, 16) < 0.8))
    col = paint(col, joint, col * 0.8)
    col = paint(col, wall, rgbf(70, 64, 56))
    gate = wall & (np.abs(lx - px / 2) < 7)
    col = paint(col, gate, rgbf(118, 112, 100))
    kind = np.floor(rnd(hh, 2) * 4)
    # hangar: a ribbed half-cylinder roof lit from the left
    hx0, hy0, hx1, hy1 = m + 10, m + 12, px - m - 14, py * 0.55
    t = np.clip((lx - hx0) / np.maximum(hx1 - hx0, 1), 0, 1)
    cyl = np.sin(np.pi * t) * 0.5 + 0.5 * np.cos(np.pi * t) * -0.2 + 0.3 * (1 - t)
    hangar = used & (kind == 0) & box(lx, ly, hx0, hy0, hx1, hy1)
    roofc = rgbf(120, 124, 118)[None, None, :] * (0.55 + 0.6 * cyl)[..., None]
    roofc = roofc * (0.92 + 0.08 * (np.mod(ly, 6) < 3))[..., None]
    shadow = used & (kind == 0) & box(lx, ly, hx0 + 4, hy0 + 5, hx1 + 4, hy1 + 5) & ~box(lx, ly, hx0, hy0, hx1, hy1)
    col = np.where(shadow[..., None], col * 0.5, col)
    col = np.where(hangar[..., None], roofc, col)
    apron_mark = used & (kind == 0) & (np.abs(lx - (hx0 + hx1) / 2) < 0.8) & (ly > hy1 + 3) & (ly < py - m - 6)
    col = paint(col, apron_mark, rgbf(170, 150, 80), 0.7)
    # barracks: rows of small bevelled roofs
    for j in range(3):
        y0 = m + 10 + j * 26
        for i in range(2):
            x0 = m + 10 + i * 44
            sel = used & (kind == 1)
            col = np.where(sel[..., None], block(col, lx, ly, x0, y0, x0 + 34, y0 + 14,
                                                  rgbf(128, 98, 72), 3.0), col)
    # fuel tanks: round, lit from the upper left
    for (tx, ty, r) in ((0.3, 0.35, 13), (0.68, 0.35, 13), (0.3, 0.72, 10), (0.68, 0.72, 10)):
        ddx, ddy = lx - tx * px, ly - ty * py
        d = np.hypot(ddx, ddy)
        sel = used & (kind == 2)
        sh = sel & (np.hypot(ddx - 4, ddy - 5) < r) & (d >= r)
        col = np.where(sh[..., None], col * 0.5, col)
        z = np.sqrt(np.clip(1 - (d / r) ** 2, 0, 1))
        tank = sel & (d < r)
        tcol = rgbf(150, 150, 140)[None, None, :] * (0.45 + 0.7 * lit(ddx / r, ddy / r, z + 0.3))[..., None]
        tcol = np.where((np.abs(d - r * 0.55) < 0.8)[..., None], tcol * 0.7, tcol)
        col = np.where(tank[..., None], tcol, col)
    # helipad with its H
    ddx, ddy = lx - px / 2, ly - py / 2
    d = np.hypot(ddx, ddy)
    sel = used & (kind == 3)
    col = paint(col, sel & (d < 30), rgbf(64, 66, 64))
    col = paint(col, sel & (np.abs(d - 26) < 1.2), rgbf(190, 170, 90), 0.8)
    hmark = sel & (((np.abs(ddx) > 6) & (np.abs(ddx) < 9) & (np.abs(ddy) < 11)) | ((np.abs(ddx) < 9) & (np.abs(ddy) < 1.5)))
    col = paint(col, hmark, rgbf(200, 200, 190), 0.8)
    return col


def craters(g, col, cell, k, share):
    d, dx, dy, hh = g.worley(cell, k)
    r = 5 + 9 * rnd(hh, 4)
    on = rnd(hh, 5) < share
    bowl = on & (d < r)
    slope = np.clip(dx + dy, -r, r) / r
    col = np.where(bowl[..., None], col * (0.45 + 0.45 * (d / r) + 0.25 * slope)[..., None], col)
    rim = on & (d >= r) & (d < r * 1.35)
    return np.where(rim[..., None], col * (1.1 - 0.25 * slope)[..., None], col)


def airfield(g):
    """The runway the base keeps: periodic in the loop (every grid divides 404)."""
    col = desert(g)
    w = g.w
    cxr = w / 2
    # aprons either side
    apron = np.abs(g.xs - cxr) < 86
    col = paint(col, apron, rgbf(104, 100, 92) * (0.9 + 0.15 * g.noise(9.0, 5, 2))[..., None])
    col = paint(col, apron & ((np.mod(g.gy, 101 / 4) < 0.8) | (np.mod(g.xs - cxr, 24) < 0.8)), col * 0.85)
    run = np.abs(g.xs - cxr) < 34
    tar = rgbf(46, 46, 50) * (0.85 + 0.25 * g.noise(4.0, 6, 2))[..., None]
    col = paint(col, run, tar)
    # tyre marks, centre dashes, edge stripes and threshold bars
    skid = run & (np.abs(np.abs(g.xs - cxr) - 9) < 3) & (g.noise(30.0, 7, 2) > 0.55)
    col = paint(col, skid, col * 0.7)
    dash = (np.abs(g.xs - cxr) < 1.5) & (np.mod(g.gy, 101 / 2) < 24)
    col = paint(col, dash, rgbf(190, 186, 170), 0.75)
    edge = np.abs(np.abs(g.xs - cxr) - 31) < 1.0
    col = paint(col, edge, rgbf(180, 176, 160), 0.6)
    bars = run & (np.mod(g.gy, 404) < 30) & (np.mod(g.xs - cxr + 34, 8) < 4) & (np.abs(g.xs - cxr) > 6)
    col = paint(col, bars, rgbf(190, 186, 170), 0.7)
    # landing lights along both edges: warm, small, dim
    ly = np.mod(g.gy, 404 / 16)
    for side in (-1, 1):
        lamp = np.hypot(g.xs - (cxr + side * 37), ly - 12) < 1.6
        halo = np.hypot(g.xs - (cxr + side * 37), ly - 12) < 4
        col = paint(col, halo, rgbf(200, 150, 60), 0.25)
        col = paint(col, lamp, rgbf(255, 210, 120), 0.9)
    # parked aircraft on the aprons, wings swept, each with its shadow
    cx, cy, lx, ly2, py, hh = g.cells(w / 2, 404 / 4, 9)
    side = np.where(cx < 1, -1, 1)
    on = (rnd(hh, 0) < 0.6) & (np.abs(g.xs - cxr) > 40) & (np.abs(g.xs - cxr) < 84)
    ax = cxr + side * 62
    u, v = g.xs - ax, ly2 - py / 2
    for sx, sy, c in ((4, 5, None), (0, 0, rgbf(150, 156, 160))):
        uu, vv = u - sx, v - sy
        body = (np.abs(uu) < 3) & (np.abs(vv) < 15)
        wing = (np.abs(vv + np.abs(uu) * 0.55) < 4) & (np.abs(uu) < 15)
        tail = (np.abs(vv - 12 + np.abs(uu) * 0.4) < 2) & (np.abs(uu) < 7)
        shape = on & (body | wing | tail)
        if c is None:
            col = np.where(shape[..., None], col * 0.55, col)
        else:
            shade = 0.75 + 0.35 * (uu < 0)
            col = np.where(shape[..., None], c[None, None, :] * shade[..., None], col)
            col = paint(col, on & (np.hypot(uu, vv + 8) < 1.8), rgbf(70, 110, 130))
    # hangars at the outer edge
    cx, cy, lx, ly3, py, hh = g.cells(w, 404 / 2, 10)
    for side in (-1, 1):
        x0 = cxr + side * 90
        t = np.clip((g.xs - (x0 - 12)) / 24, 0, 1)
        hang = (np.abs(g.xs - x0) < 12) & (ly3 > 20) & (ly3 < 140)
        rc = rgbf(118, 120, 112)[None, None, :] * (0.5 + 0.6 * np.sin(np.pi * t) + 0.2 * (1 - t))[..., None]
        rc = rc * (0.9 + 0.1 * (np.mod(ly3, 6) < 3))[..., None]
        col = np.where(hang[..., None], rc, col)
    return col


def base_ground(g):
    col = desert(g)
    col = tracks(g, col, g.w / 2 + 70 * (g.noise(300.0, 11, 2) - 0.5) * 2, 10)
    col = craters(g, col, 70.0, 12, 0.18)
    return base_compound(g, col)


def base_sheet(w, h, offset, loop):
    """Stage 2's ground: the base (no repeats) above row `loop` of the sheet, the airfield from there down,
    repeating every 404 rows (the game loops rows 2004..2778 in the boss fight, the stage-7 opening and the
    ending). The runway and its aprons begin 204 rows above the loop; the desert beside them fades over."""
    g = Ground(w, h, offset, 0, "base")
    col = base_ground(g)
    if loop is None:
        return col
    period = 404
    tile = airfield(Ground(w, period + 2, -1, period, "base airfield"))[1:-1]
    rows = np.arange(h) + offset
    field = tile[np.mod(rows - loop, period).astype(int)]
    start = loop - 204
    fade = np.clip((rows - start) / 204.0, 0, 1)[:, None]
    paved = (np.abs(np.arange(w) - w / 2) < 104)[None, :] & (rows >= start)[:, None]
    t = np.where(paved, 1.0, fade)[..., None]
    out = col * (1 - t) + field * t
    # the runway's end: a paved blast pad with chevrons
    end = (rows >= start) & (rows < start + 10)
    u = np.abs(np.arange(w) - w / 2)[None, :]
    pad = end[:, None] & (u < 40)
    chev = pad & (np.mod(u + (rows - start)[:, None] * 2, 12) < 4)
    out = np.where(pad[..., None], rgbf(58, 58, 60), out)
    return np.where(chev[..., None], rgbf(150, 130, 70), out)


# ---------------------------------------------------------------- stage 5: jungle, river and ruins

def river_x(g, k, span):
    # about x 224 on every sheet: the jungle sheets are cut 608 and 448 wide from the same land
    return 224 + span * (g.noise(420.0, k, 3) - 0.5) * 2.4


def jungle(g):
    """The canopy: billowing crowns (folded noise), lit from the upper left, dark in the creases between."""
    n = g.noise(160.0, 21)
    b1 = np.abs(2 * g.noise(16.0, 23, 3) - 1)
    b2 = np.abs(2 * g.noise(6.0, 24, 2) - 1)
    d, dx, dy, hh = g.worley(22.0, 26)
    crowns = np.clip(1 - (d / (22.0 * (0.55 + 0.3 * rnd(hh, 1)))) ** 2, 0, 1) * (0.7 + 0.5 * rnd(hh, 2))
    height = crowns * 1.1 + b1 * 0.5 + b2 * 0.3
    leaf = g.noise(2.0, 22, 2)
    greens = paint(np.broadcast_to(rgbf(34, 84, 40), (g.h, g.w, 3)).copy(), g.noise(40.0, 25, 2), rgbf(66, 110, 44))
    greens = paint(greens, np.clip((n - 0.55) * 3, 0, 1), rgbf(104, 110, 46), 0.6)
    greens = paint(greens, np.clip((0.42 - n) * 3, 0, 1), rgbf(22, 64, 56), 0.6)
    col = greens * (0.25 + 0.9 * np.clip(height / 1.3, 0, 1) ** 0.8)[..., None] * (0.8 + 0.4 * leaf)[..., None]
    return bumped(col, height * 14, 1.0)


def river(g, col, k, span, width):
    cx = river_x(g, k, span)
    wd = width * (0.8 + 0.5 * g.noise(200.0, k + 1, 2))
    dist = np.abs(g.xs - cx)
    bank = dist < wd + 6
    col = paint(col, bank, rgbf(92, 80, 52) * (0.8 + 0.4 * g.noise(6.0, k + 2, 2))[..., None])
    water = dist < wd
    ripple = np.sin((g.gy + g.noise(40.0, k + 3, 2) * 60) / 3.0) * 0.5 + 0.5
    wcol = rgbf(28, 62, 70) * (0.75 + 0.25 * (dist / wd))[..., None] + rgbf(20, 40, 40) * (ripple ** 8)[..., None] * 0.5
    col = np.where(water[..., None], wcol, col)
    # overhanging trees soften the banks
    return col, dist - wd


def ruins(g, col, k):
    """Stone terraces of an old temple in a clearing, stepped, lit from the upper left."""
    cx, cy, lx, ly, py, hh = g.cells(230.0, 340.0, k, shift_x=30.0)
    on = rnd(hh, 0) < 0.35
    ox, oy = 40 + 120 * rnd(hh, 1), py * (0.3 + 0.4 * rnd(hh, 2))
    dx, dy = lx - ox, ly - oy
    cheb = np.maximum(np.abs(dx), np.abs(dy))
    size = 22 + 10 * rnd(hh, 3)
    clearing = on & (np.hypot(dx, dy) < size * 1.55 + 6 * g.noise(8.0, k + 4, 2))
    col = paint(col, clearing, rgbf(74, 70, 44) * (0.8 + 0.4 * g.noise(5.0, k + 5, 2))[..., None])
    step = 6.0
    level = np.floor((size - cheb) / step)
    stone = on & (cheb < size)
    face = np.where(np.abs(dx) > np.abs(dy), np.where(dx < 0, 1.25, 0.7), np.where(dy < 0, 1.15, 0.6))
    edge = np.mod(size - cheb, step) < 2.0
    scol = rgbf(118, 116, 100) * (0.8 + 0.08 * level)[..., None] * np.where(edge, face, 1.0)[..., None]
    moss = g.noise(7.0, k + 6, 2) > 0.58
    scol = np.where(moss[..., None], scol * 0.6 + rgbf(30, 60, 20) * 0.4, scol)
    brick = (np.mod(g.xs, 6) < 0.7) | (np.mod(g.gy, 4) < 0.7)
    scol = np.where(brick[..., None], scol * 0.82, scol)
    col = np.where(stone[..., None], scol, col)
    shrine = on & (cheb < 6)
    col = paint(col, shrine, rgbf(60, 56, 48))
    # a causeway leading down from the temple
    path = on & (np.abs(dx) < 4) & (dy > size) & (dy < size + 60)
    col = paint(col, path, rgbf(110, 104, 86) * np.where(np.mod(g.gy, 5) < 1, 0.75, 1.0)[..., None])
    return col


def jungle_sheet(g):
    col = jungle(g)
    col, _ = river(g, col, 31, 130, 12)
    return ruins(g, col, 33)


def fortress(g):
    """The fortress that ends the jungle: courses of armoured wall, bastions with turret rings, a moat."""
    cxf = g.w / 2
    col = jungle(g) * 0.7
    u = np.abs(g.xs - cxf)
    cx, cy, lx, ly, py, hh = g.cells(g.w, 112.0, 41)
    # moat between the forest and the walls
    moat = (u > 82) & (u < 96)
    col = paint(col, moat, rgbf(24, 46, 52) * (0.8 + 0.3 * g.noise(20.0, 42, 2))[..., None])
    # the deck: armour plates
    deck = u <= 82
    plate = rgbf(92, 96, 104) * (0.85 + 0.2 * g.noise(9.0, 43, 2))[..., None]
    seam = (np.mod(g.xs - cxf, 28) < 1) | (np.mod(g.gy, 28) < 1)
    plate = np.where(seam[..., None], plate * 0.6, plate)
    rivet = (np.hypot(np.mod(g.xs - cxf, 28) - 4, np.mod(g.gy, 28) - 4) < 1.1)
    plate = np.where(rivet[..., None], plate * 1.4, plate)
    col = np.where(deck[..., None], plate, col)
    # a causeway down the middle with yellow-black hazard edges
    lane = u < 16
    col = paint(col, lane, rgbf(56, 58, 62))
    hazard = (np.abs(u - 15) < 2) & (np.mod(g.gy + u, 8) < 4)
    col = paint(col, hazard, rgbf(170, 140, 50), 0.7)
    # outer walls: bevelled, with crenels
    wall = (u > 70) & (u <= 82)
    wcol = rgbf(110, 112, 118) * np.where(g.xs < cxf, 1.2, 0.75)[..., None]
    cren = wall & (np.mod(g.gy, 16) < 8) & (u > 78)
    col = np.where(wall[..., None], wcol, col)
    col = np.where(cren[..., None], col * 0.55, col)
    # bastions: round towers with turret rings on every other course
    bastion = np.mod(cy, 2) == 0
    for side in (-1, 1):
        tx = cxf + side * 76
        ddx, ddy = g.xs - tx, ly - py / 2
        d = np.hypot(ddx, ddy)
        r = 18
        sh = bastion & (np.hypot(ddx - 5, ddy - 6) < r) & (d >= r)
        col = np.where(sh[..., None], col * 0.5, col)
        z = np.sqrt(np.clip(1 - (d / r) ** 2, 0, 1))
        tcol = rgbf(120, 122, 128)[None, None, :] * (0.4 + 0.75 * lit(ddx / r, ddy / r, z + 0.2))[..., None]
        tcol = np.where((np.abs(d - 11) < 1.2)[..., None], tcol * 0.6, tcol)
        tcol = np.where((d < 5)[..., None], rgbf(40, 40, 46), tcol)
        col = np.where((bastion & (d < r))[..., None], tcol, col)
    # each course holds something of its own between the lane and the walls
    kind = np.mod(cy, 4)
    for side in (-1, 1):
        x0 = cxf + (18 if side > 0 else -66)
        y0 = 24 + 30 * rnd(hh, side + 2)
        # barracks blocks with vents
        sel = kind == 0
        blk = block(col, g.xs, ly, x0, y0, x0 + 48, y0 + 40 + 20 * rnd(hh, side + 4), rgbf(100, 96, 90), 5.0)
        col = np.where(sel[..., None], blk, col)
        vent = sel & box(g.xs, ly, x0 + 10, y0 + 10, x0 + 22, y0 + 22) & (np.mod(ly, 3) < 1.5)
        col = paint(col, vent, rgbf(40, 40, 44))
        # a gun pit: a sunken ring with a twin-barrelled turret
        gx, gyp = x0 + 24, py / 2
        d = np.hypot(g.xs - gx, ly - gyp)
        sel = kind == 1
        col = np.where((sel & (d < 22))[..., None], col * (0.45 + 0.02 * d)[..., None], col)
        tz = np.sqrt(np.clip(1 - (d / 12) ** 2, 0, 1))
        tur = rgbf(108, 110, 100)[None, None, :] * (0.4 + 0.75 * lit((g.xs - gx) / 12, (ly - gyp) / 12, tz))[..., None]
        col = np.where((sel & (d < 12))[..., None], tur, col)
        barrel = sel & (np.abs(np.abs(g.xs - gx) - 3) < 1.2) & (ly > gyp) & (ly < gyp + 22)
        col = paint(col, barrel, rgbf(50, 50, 54))
        # hangar doors, striped, with a lit slit
        sel = kind == 2
        door = sel & box(g.xs, ly, x0 + 4, 20, x0 + 44, 92)
        col = np.where(door[..., None], rgbf(72, 74, 80) * (0.8 + 0.3 * (np.mod(ly, 8) < 4))[..., None], col)
        col = paint(col, sel & box(g.xs, ly, x0 + 4, 55, x0 + 44, 57), rgbf(200, 150, 70), 0.7)
        # a field of exhaust vents
        sel = kind == 3
        vx, vy = np.mod(g.xs - x0, 16) - 8, np.mod(ly, 16) - 8
        vd = np.hypot(vx, vy)
        field = sel & box(g.xs, ly, x0, 12, x0 + 48, 100)
        col = np.where((field & (vd < 5))[..., None], rgbf(30, 30, 34) + rgbf(60, 30, 16) * (np.clip(1 - vd / 5, 0, 1) ** 2)[..., None], col)
        col = paint(col, field & (np.abs(vd - 5.5) < 0.8), rgbf(130, 130, 136), 0.7)
    # dim red warning lamps along the lane
    lamp = (np.abs(u - 20) < 1.5) & (np.abs(np.mod(g.gy, 56) - 28) < 1.5)
    return paint(col, lamp, rgbf(220, 70, 50), 0.8)


# ---------------------------------------------------------------- stage 6: the night city, its outskirts, its core

def city(g, pitch=96.0, k=50):
    """Night city blocks: streets with lamps and traffic, towers with lit south faces and rooftop gear."""
    col = rgbf(30, 32, 40) * (0.85 + 0.25 * g.noise(8.0, k, 2))[..., None]
    cx, cy, lx, ly, py, hh = g.cells(pitch, pitch, k)
    street = 12.0
    # lane marks and lamp pools
    mid_x, mid_y = np.abs(lx - street / 2) < 0.6, np.abs(ly - street / 2) < 0.6
    col = paint(col, (lx < street) & mid_y & (np.mod(g.xs, 8) < 4), rgbf(120, 110, 70), 0.5)
    col = paint(col, (ly < street) & mid_x & (np.mod(g.gy, 8) < 4), rgbf(120, 110, 70), 0.5)
    for ax, ay in ((street + 1, street + 1), (street + 1, pitch / 2 + 6), (pitch / 2 + 6, street + 1)):
        d = np.hypot(lx - ax, ly - ay)
        col = col + rgbf(60, 44, 18) * np.clip(1 - d / 9, 0, 1)[..., None] ** 2
    # cars: short pairs of headlights and tail lights on the streets
    car = (lx < street) & (np.abs(lx - 3) < 1) & (np.mod(g.gy + 37 * rnd(hh, 9) * 10, 23) < 2)
    col = paint(col, car, rgbf(230, 220, 180), 0.7)
    car2 = (lx < street) & (np.abs(lx - 9) < 1) & (np.mod(g.gy + 53 * rnd(hh, 10) * 10, 29) < 2)
    col = paint(col, car2, rgbf(220, 60, 50), 0.7)
    # the block: a plaza or up to four towers
    win = rnd(cell_hash(np.floor(g.xs / 2), np.floor(g.gy / 2), g.seed + k), 0)
    split_x, split_y = rnd(hh, 1) < 0.55, rnd(hh, 2) < 0.55
    inner0, inner1 = street + 3, pitch - 3
    plaza = rnd(hh, 3) < 0.12
    col = paint(col, plaza & box(lx, ly, street, street, pitch, pitch), rgbf(40, 50, 40))
    tree = plaza & (np.hypot(np.mod(lx, 12) - 6, np.mod(ly, 12) - 6) < 3.5) & (lx > street + 4) & (ly > street + 4)
    col = paint(col, tree, rgbf(30, 64, 40))
    mx = np.where(split_x, street + (pitch - street) * (0.4 + 0.2 * rnd(hh, 4)), inner1)
    my = np.where(split_y, street + (pitch - street) * (0.4 + 0.2 * rnd(hh, 5)), inner1)
    roofs = [rgbf(58, 62, 76), rgbf(72, 70, 78), rgbf(48, 56, 66), rgbf(80, 78, 72)]
    for q, (qx, qy) in enumerate(((0, 0), (1, 0), (0, 1), (1, 1))):
        x0 = np.where(qx == 0, inner0, mx + 2)
        x1 = np.where(qx == 0, np.where(split_x, mx - 2, inner1), inner1)
        y0 = np.where(qy == 0, inner0, my + 2)
        y1 = np.where(qy == 0, np.where(split_y, my - 2, inner1), inner1)
        exists = ~plaza & ((qx == 0) | split_x) & ((qy == 0) | split_y)
        hgt = 3 + 9 * rnd(hh, 10 + q)
        fh = hgt * 0.6
        y1r = y1 - fh - 0.5
        roof = roofs[q][None, None, :] * (0.8 + 0.4 * rnd(hh, 20 + q))[..., None]
        tower = block(col, lx, ly, x0, y0, x1 - hgt * 0.8, y1r, roof, hgt, facade=rgbf(26, 28, 36), windows=win)
        col = np.where(exists[..., None], tower, col)
        # roofs differ: gravel, glass, a grid of cooling units or a garden, inside a parapet
        x1r = x1 - hgt * 0.8
        top = exists & box(lx, ly, x0 + 2, y0 + 2, x1r - 2, y1r - 2)
        style = np.floor(rnd(hh, 30 + q) * 4)
        col = np.where((top & (style == 0))[..., None], col * (0.85 + 0.25 * g.noise(1.5, 52, 1))[..., None], col)
        glass = rgbf(40, 60, 84) + rgbf(50, 60, 70) * np.clip(1 - np.abs((lx - x0) - (ly - y0) * 0.8 - 6) / 5, 0, 1)[..., None]
        glass = np.where(((np.mod(lx - x0, 6) < 0.7) | (np.mod(ly - y0, 6) < 0.7))[..., None], glass * 0.7, glass)
        col = np.where((top & (style == 1))[..., None], glass, col)
        unit = top & (style == 2) & (np.mod(lx - x0 - 2, 7) < 4.5) & (np.mod(ly - y0 - 2, 7) < 4.5)
        col = np.where(unit[..., None], col * 1.3 + 0.02, col)
        col = np.where((unit & (np.mod(lx - x0 - 2, 7) > 3.5))[..., None], col * 0.55, col)
        col = np.where((top & (style == 3))[..., None], rgbf(34, 60, 40) * (0.7 + 0.5 * g.noise(2.0, 53, 2))[..., None], col)
        parapet = exists & box(lx, ly, x0 + 1, y0 + 1, x1r - 1, y1r - 1) & ~top
        col = np.where(parapet[..., None], col * 0.7, col)
        gear = exists & (style != 1) & box(lx, ly, x0 + 3, y0 + 3, x0 + 9, y0 + 7)
        col = paint(col, gear, roof * 0.6)
        beacon = exists & (hgt > 10) & (np.hypot(lx - x0 - 4, ly - y1r + 4) < 1.3)
        col = paint(col, beacon, rgbf(240, 60, 60), 0.9)
    return col


def highway(g, col, x0, width):
    """An elevated highway with its shadow, rails and two streams of traffic."""
    u = g.xs - x0
    sh = (u > width) & (u < width + 6)
    col = np.where(sh[..., None], col * 0.45, col)
    deck = (u >= 0) & (u <= width)
    col = paint(col, deck, rgbf(56, 58, 64) * (0.9 + 0.2 * g.noise(5.0, 60, 2))[..., None])
    rail = deck & ((u < 1.5) | (u > width - 1.5))
    col = paint(col, rail, rgbf(100, 102, 110))
    col = paint(col, deck & (np.abs(u - width / 2) < 0.6), rgbf(140, 130, 80), 0.6)
    heads = deck & (np.abs(u - width * 0.3) < 1) & (np.mod(g.gy, 17) < 2)
    tails = deck & (np.abs(u - width * 0.7) < 1) & (np.mod(g.gy + 5, 13) < 2)
    col = paint(col, heads, rgbf(230, 220, 180), 0.7)
    return paint(col, tails, rgbf(220, 60, 50), 0.7)


def city_sheet(g):
    col = city(g)
    # a river crossing the city on a slow curve, with bridges on the street lines
    cxr = g.w * 0.62 + g.w * 0.2 * (g.noise(700.0, 61, 2) - 0.5) * 2
    dist = np.abs(g.xs - cxr)
    quay = dist < 30
    col = paint(col, quay, rgbf(64, 62, 60))
    water = dist < 24
    streak = np.clip(fbm(g.xs * 4.0, g.gy * 0.25, 6.0, 0, g.seed + 62, 2) - 0.55, 0, 1) * 3
    wcol = rgbf(14, 22, 36) + rgbf(60, 50, 28) * streak[..., None] * 0.6
    col = np.where(water[..., None], wcol, col)
    _, _, _, ly, _, _ = g.cells(96.0, 96.0, 50)
    bridge = quay & (ly < 12)
    col = paint(col, bridge, rgbf(60, 62, 70))
    return highway(g, col, g.w * 0.22, 22)


def outskirts(g):
    """Stage 6's opening: the rail yards outside the city, wagons and containers standing on the sidings."""
    col = rgbf(40, 38, 38) * (0.8 + 0.3 * g.noise(30.0, 70, 3))[..., None]
    col = bumped(col, g.noise(8.0, 71, 2) * 6, 1.0)
    cxr = g.w / 2
    u = g.xs - cxr
    cx, cy, lx, ly, py, hh = g.cells(g.w, 448 / 4, 73)
    wagons = [rgbf(120, 62, 40), rgbf(56, 84, 110), rgbf(70, 96, 60), rgbf(110, 100, 80)]
    for i, t in enumerate((-84, -66, -48, -30, 30, 48, 66, 84)):
        bed = np.abs(u - t) < 7
        col = paint(col, bed, rgbf(60, 56, 52) * (0.8 + 0.4 * g.noise(3.0, 72, 2))[..., None])
        sleeper = bed & (np.abs(u - t) < 6) & (np.mod(g.gy, 6) < 2)
        col = paint(col, sleeper, rgbf(64, 50, 38))
        steel = np.abs(np.abs(u - t) - 3.5) < 0.7
        col = paint(col, steel, rgbf(140, 142, 150), 0.8)
        # a train of wagons on some sidings, coupled every 30 rows
        gi = np.mod(g.gy + 32 * i, g.period) if g.period else g.gy + 32 * i
        hk = cell_hash(np.floor(gi / 112), np.full_like(gi, i), g.seed + 74)
        on = rnd(hk, 0) < 0.55
        wl = np.mod(gi, 32)
        wag = on & (np.abs(u - t) < 5.5) & (wl > 2)
        pick = rnd(cell_hash(np.floor(gi / 32), np.full_like(gi, i), g.seed + 76), 1)
        wc = np.stack(wagons)[np.floor(pick * 3.999).astype(int)]
        wcol = wc * (0.8 + 0.35 * (u - t < -1))[..., None]
        ribs = np.mod(wl, 4) < 1
        wcol = np.where(ribs[..., None], wcol * 0.8, wcol)
        col = np.where(wag[..., None], wcol, col)
    # the service road down the middle with its lamps
    road = np.abs(u) < 20
    col = paint(col, road, rgbf(46, 46, 50) * (0.9 + 0.2 * g.noise(4.0, 75, 2))[..., None])
    col = paint(col, (np.abs(u) < 0.7) & (np.mod(g.gy, 16) < 8), rgbf(150, 140, 90), 0.6)
    col = paint(col, np.abs(np.abs(u) - 18) < 0.6, rgbf(120, 120, 120), 0.5)
    d = np.hypot(np.abs(u) - 21, np.mod(g.gy, 448 / 8) - 20)
    col = col + rgbf(80, 60, 24) * np.clip(1 - d / 12, 0, 1)[..., None] ** 2
    col = paint(col, d < 1.3, rgbf(255, 220, 150), 0.9)
    # sheds at the outer edge with corrugated roofs, and signal lamps
    for side in (-1, 1):
        x0 = cxr + (93 if side > 0 else -112)
        shed = box(g.xs, ly, x0, 8, x0 + 19, 100)
        rc = rgbf(96, 92, 88) * (0.8 + 0.25 * (np.mod(g.xs, 3) < 1.5))[..., None]
        col = np.where(shed[..., None], rc, col)
        col = paint(col, box(g.xs, ly, x0, 100, x0 + 19, 104), rgbf(20, 20, 22))
    sig = (np.abs(np.abs(u) - 39) < 1.3) & (np.abs(np.mod(g.gy, 448 / 4) - 40) < 1.3)
    return paint(col, sig, np.where((u < 0)[..., None], rgbf(80, 230, 120), rgbf(240, 70, 60)), 0.85)


def core(g):
    """Stage 6's end: the machine at the city's heart, conduits and vents round a glowing spine."""
    cxc = g.w / 2
    u = g.xs - cxc
    col = rgbf(40, 30, 48) * (0.8 + 0.3 * g.noise(20.0, 80, 3))[..., None]
    cx, cy, lx, ly, py, hh = g.cells(56.0, 90.0, 81, shift_x=cxc - 28)
    # deck panels with bevels
    panel = box(lx, ly, 2, 2, 54, py - 2)
    col = np.where(panel[..., None], block(col, lx, ly, 2, 2, 54, py - 2, rgbf(62, 50, 74), 0.0, rim=2), col)
    grille = panel & box(lx, ly, 10, 14, 46, 30) & (np.mod(ly, 3) < 1.5)
    col = paint(col, grille, rgbf(26, 20, 34))
    # round vents with fan blades
    ddx, ddy = lx - 28, ly - 60
    d = np.hypot(ddx, ddy)
    a = np.arctan2(ddy, ddx)
    vent = (rnd(hh, 0) < 0.6) & (d < 15)
    blades = np.mod(a * 6 / (2 * np.pi) + d / 18, 1) < 0.5
    col = np.where(vent[..., None], np.where(blades[..., None], rgbf(70, 58, 80), rgbf(20, 14, 26)), col)
    col = paint(col, (rnd(hh, 0) < 0.6) & (np.abs(d - 15) < 1.3), rgbf(110, 96, 120))
    # pipes running down either side of the spine, round in section
    for pu, r in ((-44, 6), (-30, 4), (30, 4), (44, 6)):
        t = (u - pu) / r
        pipe = np.abs(t) < 1
        z = np.sqrt(np.clip(1 - t * t, 0, 1))
        pc = rgbf(96, 84, 104)[None, None, :] * (0.35 + 0.8 * lit(t, 0 * t, z))[..., None]
        band = np.mod(g.gy, 45) < 3
        pc = np.where(band[..., None], pc * 0.6, pc)
        col = np.where(pipe[..., None], pc, col)
    # the spine: a sunken channel with a slow magenta pulse, kept dim
    ch = np.abs(u) < 14
    glow = 0.5 + 0.5 * np.cos(2 * np.pi * g.gy / 90.0)
    ccol = rgbf(30, 12, 36) + rgbf(110, 30, 110) * (np.clip(1 - np.abs(u) / 14, 0, 1) ** 2 * (0.5 + 0.5 * glow))[..., None]
    col = np.where(ch[..., None], ccol, col)
    col = paint(col, np.abs(np.abs(u) - 14) < 1, rgbf(120, 110, 130), 0.7)
    return col


# ---------------------------------------------------------------- stage 7: the sanctum floor

def sanctum(g):
    """Dark veined stone inlaid with gold: a star in a ring on every 80-pixel tile, brass strips between."""
    vein = np.abs(g.noise(26.0, 90, 4) - 0.5)
    col = rgbf(34, 20, 52) * (0.8 + 0.35 * g.noise(40.0, 91, 3))[..., None]
    col = paint(col, np.clip(1 - vein * 30, 0, 1), rgbf(92, 70, 120), 0.5)
    tile = 80.0
    lx = np.mod(g.xs - g.w / 2 + tile / 2, tile) - tile / 2
    ly = np.mod(g.gy, tile) - tile / 2
    d = np.hypot(lx, ly)
    a = np.arctan2(ly, lx)
    gold = rgbf(176, 136, 70)
    # eight-pointed star
    star_r = 15 + 9 * np.abs(np.cos(4 * a)) ** 3
    star = d < star_r
    col = np.where(star[..., None], rgbf(52, 30, 74) * (0.8 + 0.4 * lit(lx / 30, ly / 30, 1.0))[..., None], col)
    col = paint(col, np.abs(d - star_r) < 1.0, gold, 0.8)
    col = paint(col, d < 4, gold, 0.8)
    col = paint(col, np.abs(d - 30) < 1.2, gold, 0.7)
    col = paint(col, np.abs(d - 33) < 0.6, gold, 0.5)
    # strips between tiles, with a lozenge where four tiles meet
    strip = (np.abs(np.abs(lx) - tile / 2) < 1.5) | (np.abs(np.abs(ly) - tile / 2) < 1.5)
    col = paint(col, strip, gold * 0.7)
    lz = (np.abs(np.abs(lx) - tile / 2) + np.abs(np.abs(ly) - tile / 2)) < 6
    col = paint(col, lz, rgbf(60, 140, 150), 0.6)
    return col


# ---------------------------------------------------------------- entry

THEMES = {
    "jungle": jungle_sheet,
    "fortress": fortress,
    "city": city_sheet,
    "outskirts": outskirts,
    "core": core,
    "sanctum": sanctum,
}


def ground(w, h, theme, offset, period, loop=None, dim=0.72, flatten=0.8):
    # painted one row larger each way and cut: slopes at the edge rows then see their true neighbours, so
    # a looping sheet repeats exactly there too
    if theme == "base":
        col = base_sheet(w, h + 2, offset - 1, loop)
    else:
        col = THEMES[theme](Ground(w, h + 2, offset - 1, period, theme))
    return _img(_calm(np.clip(col[1:-1], 0, 1), dim, flatten))
