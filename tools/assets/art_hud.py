# Painters for the game's text and panels: HUD pieces, menu labels and
# panels, digits and glyphs, the warning banner, the stage-clear panel, the
# logo art, dialogue lines and credits.
import numpy as np
from PIL import Image, ImageDraw

from art_sprites import FONT_BOLD, FONT_COND, FONT_SERIF, downsample, font, glow, rgb, shade, ship, text_image, to_image


def _panel(w, h, color=(14, 18, 40), alpha=200, edge=(110, 150, 230), radius=6):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=tuple(color) + (alpha,), outline=edge + (255,), width=2)
    return im, d


FONT_THIN = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf"


def thin_text(w, h, text, size, color, edge_alpha):
    """Light-weight text with a faint dark edge. The HUD digits and the combo label are also drawn huge and
    added over the field (the combo count), where every pixel of ink hides what is under it."""
    f = font(size, FONT_THIN)
    while size > 6:
        f = font(size, FONT_THIN)
        bb = f.getbbox(text, stroke_width=1)
        if bb[2] - bb[0] <= w - 1 and bb[3] - bb[1] <= h - 1:
            break
        size -= 1
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    ImageDraw.Draw(im).text((w / 2, h / 2), text, font=f, fill=rgb(color) + (255,), anchor="mm", stroke_width=1,
                            stroke_fill=(10, 12, 30, edge_alpha))
    return im


def digit(w, h, ch):
    im = thin_text(w, h, ch, h, "#ffffff", 150)
    arr = np.asarray(im).astype(np.float32)
    arr[..., 3] *= 0.85
    # a soft vertical sheen keeps tinted digits lively
    arr[..., :3] *= np.linspace(1.0, 0.82, h)[:, None, None]
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def smallglyph(w, h, ch):
    return text_image(w, h, ch, h, "#ffffff", FONT_BOLD, outline=0)


GLYPH_INK = 24  # glyph cells are drawn 20 px apart at 0.8 scale: ink wider than this touches its neighbour


def bigglyph(w, h, ch, ink=GLYPH_INK):
    """One menu glyph, centred in its cell. The game sets glyphs a fixed 25 cell pixels apart, so glyphs are
    drawn large and squeezed to that pitch: words read as words, not spaced-out letters."""
    f = font(30, FONT_COND)
    bb = f.getbbox(ch, stroke_width=2)
    gw, gh = bb[2] - bb[0], bb[3] - bb[1]
    big = Image.new("RGBA", (gw + 4, gh + 4), (0, 0, 0, 0))
    ImageDraw.Draw(big).text((2 - bb[0], 2 - bb[1]), ch, font=f, fill=(255, 255, 255, 255), stroke_width=2,
                             stroke_fill=(10, 12, 30, 230))
    sw = min(big.width, ink + 4)
    big = big.resize((sw, big.height), Image.LANCZOS) if sw != big.width else big
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    im.alpha_composite(big, ((w - big.width) // 2, max(0, (h - big.height) // 2)))
    return im


def combolabel(w, h, text):
    """The word after the combo count, added over the field at 2.5 times: light, and dimmer than the count."""
    im = thin_text(w, h, text, h, "#d8e0ff", 110)
    arr = np.asarray(im).astype(np.float32)
    arr[..., 3] *= 0.7
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def label(w, h, text, size, color):
    return text_image(w, h, text, size, color, FONT_BOLD, outline=2)


def solid(w, h, color):
    return Image.new("RGBA", (w, h), rgb(color) + (255,))


def shadow(w, h):
    im = glow(w, h, "#000000")
    return im


def hitbox(w, h):
    """Hit-box marker, drawn added over the dark well at the ship's centre (its colour adds blue): a white
    ring and dot, a blue glow between them."""
    ss = 4
    ys, xs = np.mgrid[0:h * ss, 0:w * ss].astype(np.float32)
    r = np.hypot((xs + 0.5) / ss - w / 2, (ys + 0.5) / ss - h / 2)
    ring = (np.abs(r - (w / 2 - 1.1)) < 0.75) | (r < 1.1)
    inside = r < w / 2 - 1.1
    a = np.where(ring, 1.0, np.where(inside, 0.5, 0.0))
    v = np.where(ring, 1.0, 0.0)
    a, v = downsample(a, ss), downsample(v * a, ss) / np.maximum(downsample(a, ss), 1e-4)
    return to_image(v, v, v, a)


def vbar(w, h):
    ys = np.linspace(0, 1, h)[:, None]
    r = np.clip(1.0 - ys * 0.2, 0, 1)
    g = np.clip(0.25 + ys * 0.75, 0, 1)
    b = np.clip(0.2 + 0.1 * ys, 0, 1)
    xs = np.linspace(-1, 1, w)[None, :]
    k = 1 - 0.45 * xs ** 2
    arr = np.stack([r * k, g * k, b * k, np.full((h, w), 0.9)], axis=-1)
    return Image.fromarray((arr * 255).astype(np.uint8), "RGBA")


def hbar(w, h, color):
    c = np.asarray(rgb(color), np.float32) / 255
    ys = np.linspace(-1, 1, h)[:, None, None]
    k = 1.15 - 0.5 * ys ** 2
    arr = np.clip(np.broadcast_to(c, (h, w, 3)) * k + 0.35 * np.exp(-((ys + 0.4) / 0.3) ** 2), 0, 1)
    arr = np.concatenate([arr, np.ones((h, w, 1))], axis=-1)
    return Image.fromarray((arr * 255).astype(np.uint8), "RGBA")


def hbarback(w, h):
    """Empty boss gauge: a sunken trough, hatched where no health fills it, with tenth marks and its name at
    the right end. Its right part shows at the top of the left panel between boss fights, so it has to read
    as an empty gauge there; the fill covers it from the left."""
    ss = 4
    big = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle([0, 0, w * ss - 1, h * ss - 1], radius=h * ss // 2, fill=(255, 255, 255, 255))
    mask = np.asarray(big)[..., 3].astype(np.float32) / 255
    mask = mask.reshape(h, ss, w, ss).mean(axis=(1, 3))
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float32)
    # sunken: dark under the top lip, a little lighter toward the bottom
    t = ys / (h - 1)
    base = np.stack([22 + 26 * t, 8 + 10 * t, 16 + 14 * t], axis=-1)
    hatch = np.mod(xs + ys, 8) < 2
    base = np.where(hatch[..., None], base + np.array([46, 12, 20]), base)
    top = ys < 2
    base = np.where(top[..., None], base * 0.45, base)
    arr = np.concatenate([base / 255, (mask * 0.94)[..., None]], axis=-1)
    im = Image.fromarray((np.clip(arr, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
    d = ImageDraw.Draw(im)
    for i in range(1, 10):
        x = round(w * i / 10)
        if x > w - 66:
            continue  # the name sits there
        d.line([x, 3, x, h - 4], fill=(150, 96, 104, 255) if i != 5 else (210, 150, 130, 255))
    d.line([h // 2, h - 2, w - h // 2, h - 2], fill=(120, 70, 80, 200))
    t = text_image(48, h, "BOSS", 11, "#e07080", FONT_COND, outline=1)
    im.alpha_composite(t, (w - 62, 0))
    return im


def barframe(w, h):
    """Boss gauge rim: a gold capsule ring; its rounded right end rests on the left panel between boss fights."""
    ss = 4
    big = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    r = h * ss // 2
    d.rounded_rectangle([0, 0, w * ss - 1, h * ss - 1], radius=r, fill=(120, 84, 36, 255))
    d.rounded_rectangle([ss, ss, w * ss - 1 - ss, h * ss - 1 - ss], radius=r - ss, fill=(236, 204, 128, 255))
    d.rounded_rectangle([2 * ss, 2 * ss, w * ss - 1 - 2 * ss, h * ss - 1 - 2 * ss], radius=r - 2 * ss,
                        fill=(150, 104, 44, 255))
    # the window the back and fill show through
    # the window the back and fill show through: they sit 4 px in from the left, 4.5 px down, 263 x 16
    d.rounded_rectangle([4 * ss, 5 * ss, (4 + 263) * ss - 1, 21 * ss - 1], radius=8 * ss, fill=(0, 0, 0, 0))
    im = big.resize((w, h), Image.LANCZOS)
    d = ImageDraw.Draw(im)
    # end caps: a gem at the right end, a rivet at the left
    cy = h // 2
    d.polygon([(w - 14, cy), (w - 9, cy - 5), (w - 4, cy), (w - 9, cy + 5)], fill=(255, 120, 110, 255),
              outline=(255, 236, 180, 255))
    d.ellipse([5, cy - 3, 11, cy + 3], fill=(236, 204, 128, 255), outline=(120, 84, 36, 255))
    return im


def _chain_icon(d, x, y, col):
    for dx, dy in ((0, 3), (7, 0)):
        d.rounded_rectangle([x + dx, y + dy, x + dx + 9, y + dy + 7], radius=3, outline=col, width=2)


def _bolt_icon(d, x, y, col):
    d.polygon([(x + 8, y), (x + 1, y + 9), (x + 6, y + 9), (x + 4, y + 16), (x + 12, y + 6), (x + 7, y + 6),
               (x + 10, y)], fill=col, outline=(10, 30, 10, 255))


def hudpanel(w, h):
    """Upper HUD plate, laid out around what is drawn over it (panel coordinates, 1:1 on screen):
    hit gauge x 1..24 y 5..72, best combo digits x 82..127 y 1..21, chain digits x 48..148 y 20..36,
    Hyper bar x 28..155 y 47..54, life icons from x 34 y 56 down. Labels only go where no number lands."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    edge = (110, 150, 230, 255)
    d.rounded_rectangle([27, 0, w - 1, h - 1], radius=6, fill=(12, 16, 38, 175), outline=edge, width=2)
    # hit gauge trough
    d.rectangle([0, 4, 25, 73], fill=(8, 10, 24, 200), outline=edge, width=1)
    for y in range(12, 72, 8):
        d.line([1, y, 3, y], fill=(70, 90, 150, 255))
    # best combo: label left of a digit well
    t = text_image(46, 14, "MAX", 11, "#ffe070", FONT_COND, align="left", outline=1)
    im.alpha_composite(t, (31, 4))
    d.rounded_rectangle([79, 2, 130, 20], radius=3, fill=(4, 6, 16, 170), outline=(120, 110, 60, 255))
    # chain: an icon in the gap left of the digits, a rule beneath them
    _chain_icon(d, 30, 22, (160, 210, 255, 255))
    d.line([48, 38, 150, 38], fill=(70, 100, 170, 255))
    # Hyper gauge trough and its badge at the right end
    d.rectangle([27, 45, 156, 56], fill=(4, 14, 6, 190), outline=(80, 200, 80, 255), width=1)
    for x in range(28 + 25, 155, 25):
        d.line([x, 46, x, 47], fill=(60, 140, 60, 255))
    _bolt_icon(d, 159, 42, (140, 255, 110, 255))
    return im


def warning(w, h):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([0, 18, w - 1, h - 19], fill=(60, 0, 10, 170))
    for y0 in (0, h - 16):
        d.rectangle([0, y0, w - 1, y0 + 15], fill=(250, 200, 30, 235))
        for x in range(-16, w, 24):
            d.polygon([(x, y0 + 15), (x + 12, y0), (x + 22, y0), (x + 10, y0 + 15)], fill=(30, 20, 10, 255))
    t = text_image(w, 56, "WARNING", 46, "#ff3040", FONT_BOLD, outline=3)
    im.alpha_composite(t, (0, 22))
    t = text_image(w, 16, "A HUGE ENEMY IS APPROACHING", 12, "#ffd0d0", FONT_COND, outline=1)
    im.alpha_composite(t, (0, 76))
    return im


def clearpanel(w, h):
    im, d = _panel(w, h, (10, 14, 36), 215)
    t = text_image(w, 44, "STAGE CLEAR", 30, "#ffe080", FONT_SERIF, outline=2)
    im.alpha_composite(t, (0, 28))
    d.line([20, 78, w - 20, 78], fill=(110, 150, 230, 255), width=2)
    # rows line up with the tally digits drawn over this panel
    for txt, y, col in (("ITEMS", 112, "#ffffff"), ("x 100", 137, "#a0a8c0"), ("MAX COMBO", 162, "#ffffff"),
                        ("x 1000", 187, "#a0a8c0"), ("NO MISS BONUS", 214, "#80ff90"), ("SECRET", 252, "#ffb0ff")):
        t = text_image(140, 18, txt, 13, col, FONT_COND, align="left", outline=1)
        im.alpha_composite(t, (10, y - 9))
    d.line([20, 390, w - 20, 390], fill=(110, 150, 230, 255), width=2)
    t = text_image(w, 24, "WELL FLOWN", 16, "#a0d0ff", FONT_BOLD, outline=1)
    im.alpha_composite(t, (0, 405))
    return im


def menupanel(w, h, title, sub, color, ship_color=None, tab="right", pips=0):
    """Select entry with a tab at one end. Parked panels show only their tab at the screen edge, so the
    text and picture keep clear of it: TAB px at that end."""
    TAB = 62
    ss = 2
    big = Image.new("RGBA", (w * ss, h * ss), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    c = rgb(color)
    d.rounded_rectangle([0, 0, w * ss - 1, h * ss - 1], radius=8 * ss, fill=(12, 16, 40, 215), outline=c + (255,),
                        width=2 * ss)
    tx0, tx1 = (w - TAB, w) if tab == "right" else (0, TAB)
    d.rounded_rectangle([tx0 * ss + 3 * ss, 3 * ss, tx1 * ss - 3 * ss - 1, h * ss - 3 * ss - 1], radius=6 * ss,
                        fill=shade(c, 0.32) + (235,), outline=shade(c, 0.7) + (255,), width=ss)
    im = big.resize((w, h), Image.LANCZOS)
    d = ImageDraw.Draw(im)
    cx, cy = (tx0 + tx1) // 2, h // 2
    if pips:
        for k in range(pips):
            y = cy + (k - (pips - 1) / 2) * 20
            d.polygon([(cx, y - 7), (cx + 7, y), (cx, y + 7), (cx - 7, y)], fill=shade(c, 1.2) + (255,),
                      outline=(10, 12, 30, 255))
    else:
        for k in (-1, 0, 1):
            y = cy + k * 16
            d.line([(cx + 5, y - 6), (cx - 3, y), (cx + 5, y + 6)], fill=shade(c, 0.9) + (255,), width=3)
    x0, x1 = (12, w - TAB - 6) if tab == "right" else (TAB + 12, w - 12)
    if ship_color:
        sh = ship(32, 48, ship_color).resize((56, 84), Image.LANCZOS)
        im.alpha_composite(sh, (x0, (h - 84) // 2))
        x0 += 64
    t = text_image(x1 - x0, 46, title, 32, color, FONT_BOLD, align="left", outline=2)
    im.alpha_composite(t, (x0, 14))
    t = text_image(x1 - x0, 26, sub, 16, "#c8d0f0", FONT_COND, align="left", outline=1)
    im.alpha_composite(t, (x0, 64))
    return im


def menulabel(w, h, text, x0):
    """Main-menu label: the strip is cut from a picture whose left part also feeds panels parked at the screen
    edge, so the words keep right of x0 and everything left of it stays clear."""
    im = text_image(w, h, text, 20, "#ffffff", FONT_BOLD, align="center", outline=2, x0=x0, x1=w)
    d = ImageDraw.Draw(im)
    d.line([x0 + 8, h - 3, w - 8, h - 3], fill=(255, 216, 144, 150))
    return im


def pauseentry(w, h, text, edge=None):
    """Pause-menu row on a dark plate; the plates of the rows stack into one box."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, w - 1, h - 1], fill=(8, 10, 28, 190))
    d.line([0, 0, 0, h - 1], fill=(150, 170, 230, 255))
    d.line([w - 1, 0, w - 1, h - 1], fill=(150, 170, 230, 255))
    if edge == "top":
        d.line([0, 0, w - 1, 0], fill=(150, 170, 230, 255))
    if edge == "bottom":
        d.line([0, h - 1, w - 1, h - 1], fill=(150, 170, 230, 255))
    im.alpha_composite(text_image(w - 8, h, text, 15, "#ffffff", FONT_BOLD, outline=2), (4, 0))
    return im


def optlabel(w, h, text, x0, x1):
    return text_image(w, h, text, 20, "#ffffff", FONT_COND, align="left", outline=2, x0=x0, x1=x1)


def keylabel(w, h, text, x0, x1):
    """Action name alone: the cell left of it is also the game's no-glyph key mark, so it stays empty."""
    return text_image(w, h, text, 20, "#ffffff", FONT_COND, align="left", outline=2, x0=x0, x1=x1)


def talk(w, h, text):
    return text_image(w, h, text, 16, "#ffffff", FONT_BOLD, outline=2)


def credits(w, h, lines):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    n = len(lines)
    lh = h / n
    for i, line in enumerate(lines):
        heading = line.isupper()
        t = text_image(w, int(lh), line, 17 if heading else 15, "#ffd890" if heading else "#ffffff",
                       FONT_BOLD if heading else FONT_COND, outline=1)
        im.alpha_composite(t, (0, int(i * lh)))
    return im


def logoart(w, h):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.ellipse([30, 10, 170, 150], fill=(235, 225, 200, 230))
    d.ellipse([55, 0, 195, 140], fill=(0, 0, 0, 0))
    bird = [(100, 120), (60, 85), (10, 95), (62, 102), (90, 130), (84, 160), (100, 150), (116, 160), (110, 130),
            (138, 102), (190, 95), (140, 85)]
    d.polygon(bird, fill=(30, 30, 50, 255), outline=(255, 190, 90, 255))
    t = text_image(w, 48, "KESTRELUNE", 40, "#ffd890", FONT_SERIF, outline=3)
    im.alpha_composite(t, (0, 180))
    d.line([30, 232, w - 30, 232], fill=(255, 216, 144, 200), width=1)
    d.polygon([(w // 2, 227), (w // 2 + 5, 232), (w // 2, 237), (w // 2 - 5, 232)], fill=(255, 216, 144, 255))
    return im
