# Stage 3's carriers seen from above, nose down: a rounded armoured hull with a flight deck, an island,
# outrigger engine pods on swept wings, plating, hatches and running lights, shaded from the upper left.
import numpy as np
from PIL import Image

from art_sprites import rgb

LIGHT = np.array([-0.45, -0.6, 0.66])
LIGHT = LIGHT / np.linalg.norm(LIGHT)
SS = 2  # supersampling


def _lit(nx, ny, nz):
    n = np.sqrt(nx * nx + ny * ny + nz * nz) + 1e-9
    return np.clip((nx * LIGHT[0] + ny * LIGHT[1] + nz * LIGHT[2]) / n, 0, 1)


def _cyl(t):
    """Shade across a round body: t in -1..1 across it."""
    z = np.sqrt(np.clip(1 - t * t, 0, 1))
    return 0.35 + 0.8 * _lit(t, np.zeros_like(t), z)


def hull(w, h, color, grand=False):
    W, H = w * SS, h * SS
    ys, xs = np.mgrid[0:H, 0:W].astype(np.float64)
    u = (xs + 0.5) / W * 2 - 1
    v = (ys + 0.5) / H * 2 - 1  # +1 is the nose, at the bottom
    px = 2.0 / W  # one supersampled pixel in u
    base = np.array(rgb(color), np.float64) / 255
    col = np.zeros((H, W, 3))
    alpha = np.zeros((H, W))
    au = np.abs(u)

    def put(mask, c):
        nonlocal col, alpha
        col = np.where(mask[..., None], c, col)
        alpha = np.where(mask, 1.0, alpha)

    # swept wings out to the engine pods, drawn first so the hull covers their roots
    lead = -0.05 + 0.55 * (au - 0.3)
    trail = -0.55 + 0.35 * (au - 0.3)
    wing = (au > 0.2) & (au < 0.9) & (v < lead) & (v > trail - 0.08)
    wing_t = np.clip((v - trail) / np.maximum(lead - trail, 1e-3), 0, 1)
    wcol = base * 0.8 * (0.75 + 0.35 * wing_t)[..., None]
    rib = np.mod(au, 0.09) < 0.012
    wcol = np.where(rib[..., None], wcol * 0.75, wcol)
    stripe = (np.abs(v - lead + 0.05) < 0.022)
    wcol = np.where(stripe[..., None], np.array([0.62, 0.2, 0.18]), wcol)
    put(wing, wcol)
    # engine pods at the wing tips: long round nacelles with glowing nozzles at the stern
    pod_u = 0.86
    pod_r = 0.09 if not grand else 0.075
    for s in (-1, 1):
        t = (u - s * pod_u) / pod_r
        pod = (np.abs(t) < 1) & (v > -0.92) & (v < 0.35 - 0.3 * np.abs(t) ** 2)
        pcol = base[None, None, :] * _cyl(t)[..., None]
        band = (np.mod(v, 0.22) < 0.03)
        pcol = np.where(band[..., None], pcol * 0.7, pcol)
        intake = (v > 0.2) & (np.abs(t) < 0.5)
        pcol = np.where(intake[..., None], np.array([0.08, 0.09, 0.11]), pcol)
        put(pod, pcol)
        noz = (np.abs(t) < 0.8) & (v <= -0.9) & (v > -0.99)
        put(noz, np.array([1.0, 0.62, 0.25]) * (1 - 0.4 * np.abs(t))[..., None])
        tip = np.hypot(u - s * (pod_u + pod_r * 0.2), (v - 0.05) * H / W) < 0.012
        put(tip, np.array([1.0, 0.3, 0.25]) if s < 0 else np.array([0.3, 1.0, 0.45]))
    # the main hull: a rounded body, widest aft of the middle, pointed at the nose
    hw = np.interp(v, [-0.97, -0.82, -0.25, 0.35, 0.78, 0.99], [0.3, 0.4, 0.44, 0.38, 0.2, 0.02])
    body = (au < hw) & (v > -0.97) & (v < 0.99)
    t = u / np.maximum(hw, 1e-3)
    z = np.sqrt(np.clip(1 - t * t, 0, 1))
    dv = np.gradient(hw, axis=0) * H
    shade = 0.32 + 0.85 * _lit(t, -dv * 0.5, z + 0.25)
    plate_i = np.floor((v + 1) / 0.13) + 7 * np.floor(t * 3)
    jitter = 0.93 + 0.1 * np.mod(plate_i * 0.6180339, 1)
    hcol = base[None, None, :] * (shade * jitter)[..., None]
    seam = (np.mod(v + 1, 0.13) < 0.008) | (np.abs(np.abs(t) - 0.62) < 0.015) | (np.abs(np.abs(t) - 0.86) < 0.012)
    hcol = np.where(seam[..., None], hcol * 0.62, hcol)
    rivet = (np.abs(np.mod(v + 1 - 0.02, 0.065)) < 0.007) & (np.abs(np.abs(t) - 0.74) < 0.012)
    hcol = np.where(rivet[..., None], hcol * 1.25, hcol)
    put(body, hcol)
    # the flight deck down the middle, its markings and lights
    dw = 0.15 if not grand else 0.13
    deck = body & (au < dw) & (v > -0.86) & (v < 0.7 - 2.2 * au)
    dcol = np.array([0.3, 0.32, 0.34]) * (0.95 + 0.05 * np.mod(np.floor((v + 1) / 0.05), 2))[..., None]
    dcol = np.broadcast_to(dcol, col.shape).copy()
    centre = (au < px * 3) & (np.mod(v, 0.12) < 0.06)
    dcol = np.where(centre[..., None], np.array([0.78, 0.74, 0.6]), dcol)
    edge = np.abs(au - dw + 0.02) < px * 2
    dcol = np.where(edge[..., None], np.array([0.7, 0.62, 0.3]), dcol)
    lamps = (np.abs(au - dw + 0.045) < px * 3) & (np.mod(v, 0.09) < 0.02)
    dcol = np.where(lamps[..., None], np.array([0.6, 0.9, 1.0]), dcol)
    lift = (np.abs(v + 0.55) < 0.1) & (au < dw * 0.7)
    lift_rim = lift & ~((np.abs(v + 0.55) < 0.09) & (au < dw * 0.7 - px * 3))
    dcol = np.where(lift[..., None], dcol * 0.8, dcol)
    dcol = np.where(lift_rim[..., None], np.array([0.15, 0.15, 0.17]), dcol)
    hatch = (np.abs(v - 0.25) < 0.05) & (au < dw * 0.5)
    dcol = np.where(hatch[..., None], np.where((np.mod(u + v, 0.06) < 0.03)[..., None], np.array([0.7, 0.6, 0.2]),
                                              np.array([0.12, 0.12, 0.12])), dcol)
    put(deck, dcol)
    # the island beside the deck: stepped blocks, lit windows, a radar dish and masts
    islands = [(0.17, 0.33, -0.42, 0.02)] if not grand else [(0.15, 0.28, -0.5, -0.15), (-0.28, -0.15, 0.0, 0.3)]
    for (u0, u1, v0, v1) in islands:
        for k, inset in enumerate((0.0, 0.025, 0.05)):
            a0, a1, b0, b1 = u0 + inset, u1 - inset, v0 + inset * 2, v1 - inset * 3
            blk = (u >= a0) & (u < a1) & (v >= b0) & (v < b1)
            shadow = (u >= a0 + 0.012) & (u < a1 + 0.012) & (v >= b0 + 0.02) & (v < b1 + 0.02) & ~blk
            col = np.where(shadow[..., None], col * 0.55, col)
            icol = base * (0.95 + 0.18 * k)
            icol = np.broadcast_to(icol, col.shape).copy()
            lit_edge = ((u - a0) < px * 3) | ((v - b0) < px * 3 * W / H)
            dark_edge = ((a1 - u) < px * 3) | ((b1 - v) < px * 3 * W / H)
            icol = np.where(lit_edge[..., None], icol * 1.3, np.where(dark_edge[..., None], icol * 0.6, icol))
            put(blk, icol)
        win = (u >= u0 + 0.01) & (u < u1 - 0.01) & (np.abs(v - (v1 - 0.015)) < 0.006) & (np.mod(u, 0.02) < 0.012)
        put(win, np.array([0.55, 0.85, 1.0]))
        cu, cv = (u0 + u1) / 2, v0 + (v1 - v0) * 0.35
        dish = np.hypot((u - cu), (v - cv) * H / W) < 0.035
        dz = np.sqrt(np.clip(1 - (np.hypot(u - cu, (v - cv) * H / W) / 0.035) ** 2, 0, 1))
        put(dish, np.array([0.8, 0.82, 0.86]) * (0.4 + 0.7 * _lit(-(u - cu) / 0.035, -(v - cv) / 0.035, dz))[..., None])
        mast = (np.abs(u - cu) < px * 1.5) & (v > v0 - 0.08) & (v < v0 + 0.05)
        put(mast, np.array([0.2, 0.2, 0.22]))
        put(np.hypot(u - cu, (v - v0 + 0.08) * H / W) < 0.008, np.array([1.0, 0.3, 0.25]))
    # point-defence turrets on the hull's shoulders
    turrets = [(0.3, -0.6), (0.3, 0.2)] + ([(0.3, -0.2), (0.22, 0.5)] if grand else [])
    for tu, tv in turrets:
        for s in (-1, 1):
            cu = s * tu
            d = np.hypot(u - cu, (v - tv) * H / W)
            r = 0.045
            ring = d < r
            z = np.sqrt(np.clip(1 - (d / r) ** 2, 0, 1))
            put(ring, base * 0.9 * (0.35 + 0.8 * _lit(-(u - cu) / r, -(v - tv) / r, z))[..., None])
            barrel = (np.abs(u - cu) < px * 3) & (v > tv) & (v < tv + 0.1)
            put(barrel, base * 0.45)
            put(d < r * 0.35, base * 0.4)
    # stern: the engine block and its nozzles
    stern = body & (v < -0.84)
    put(stern, base[None, None, :] * 0.55 * (0.8 + 0.3 * (u < 0))[..., None])
    nozzles = (-0.2, 0.0, 0.2) if not grand else (-0.24, -0.12, 0.0, 0.12, 0.24)
    for nu in nozzles:
        d = np.hypot(u - nu, (v + 0.93) * H / W)
        put(d < 0.05, np.array([0.25, 0.22, 0.22]))
        put(d < 0.035, np.array([1.0, 0.55, 0.2]) + np.clip(1 - d / 0.035, 0, 1)[..., None] * np.array([0.0, 0.4, 0.6]))
    # dark outline round everything, so the carrier reads against the clouds
    a = alpha > 0.5
    inner = a.copy()
    for dx, dy in ((2, 0), (-2, 0), (0, 2), (0, -2)):
        inner &= np.roll(np.roll(a, dx, axis=1), dy, axis=0)
    col = np.where((a & ~inner)[..., None], base * 0.22, col)
    rgba = np.concatenate([np.clip(col, 0, 1), alpha[..., None]], axis=-1)
    im = Image.fromarray((rgba * 255 + 0.5).astype(np.uint8), "RGBA")
    return im.resize((w, h), Image.LANCZOS)
