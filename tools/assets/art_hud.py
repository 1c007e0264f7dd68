# Painters for the game's text and panels: HUD pieces, menu labels and
# panels, digits and glyphs, the warning banner, the stage-clear panel, the
# logo art, dialogue lines and credits.
import numpy as np
from PIL import Image, ImageDraw

from art_sprites import FONT_BOLD, FONT_COND, FONT_SERIF, font, glow, rgb, shade, ship, text_image


def _panel(w, h, color=(14, 18, 40), alpha=200, edge=(110, 150, 230), radius=6):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([0, 0, w - 1, h - 1], radius=radius, fill=tuple(color) + (alpha,), outline=edge + (255,), width=2)
    return im, d


def digit(w, h, ch):
    im = text_image(w, h, ch, h, "#ffffff", FONT_COND, outline=1)
    arr = np.asarray(im).astype(np.float32)
    # a soft vertical sheen keeps tinted digits lively
    arr[..., :3] *= np.linspace(1.0, 0.82, h)[:, None, None]
    return Image.fromarray(arr.astype(np.uint8), "RGBA")


def smallglyph(w, h, ch):
    return text_image(w, h, ch, h, "#ffffff", FONT_BOLD, outline=0)


def bigglyph(w, h, ch):
    return text_image(w, h, ch, h - 4, "#ffffff", FONT_BOLD, outline=2)


def label(w, h, text, size, color):
    return text_image(w, h, text, size, color, FONT_BOLD, outline=2)


def solid(w, h, color):
    return Image.new("RGBA", (w, h), rgb(color) + (255,))


def shadow(w, h):
    im = glow(w, h, "#000000")
    return im


def hitbox(w, h):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, w - 1, h - 1], outline=(255, 255, 255, 255))
    d.rectangle([w // 2 - 1, h // 2 - 1, w // 2, h // 2], fill=(255, 255, 255, 255))
    return im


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
    return Image.new("RGBA", (w, h), (20, 10, 20, 190))


def barframe(w, h):
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rectangle([0, 0, w - 1, h - 1], outline=(230, 200, 120, 255), width=2)
    d.rectangle([2, 2, w - 3, h - 3], outline=(90, 60, 30, 255), width=1)
    for x in (0, w - 6):
        d.rectangle([x, h // 2 - 4, x + 5, h // 2 + 4], fill=(255, 220, 140, 255))
    return im


def hudpanel(w, h):
    """Upper HUD plate; its left column stays clear for the combo gauge drawn beneath it."""
    im = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([27, 0, w - 1, h - 1], radius=6, fill=(12, 16, 38, 170), outline=(110, 150, 230, 255), width=2)
    d.rectangle([0, 4, 26, 73], outline=(110, 150, 230, 255), width=1)
    for txt, y, col in (("MAX", 11, "#ffe070"), ("CHAIN", 28, "#a0d0ff"), ("HYPER", 41, "#80ff80"), ("LIFE", 60, "#ffffff")):
        t = text_image(60, 12, txt, 9, col, FONT_COND, align="left", outline=1)
        im.alpha_composite(t, (30, y - 6))
    d.rectangle([27, 45, 158, 55], outline=(80, 200, 80, 255), width=1)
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


def menupanel(w, h, title, sub, color, ship_color=None):
    im, d = _panel(w, h, (12, 16, 40), 210, rgb(color))
    x0 = 12
    if ship_color:
        sh = ship(32, 48, ship_color).resize((56, 84))
        im.alpha_composite(sh, (14, (h - 84) // 2))
        x0 = 80
    t = text_image(w - x0 - 10, 46, title, 32, color, FONT_BOLD, align="left", outline=2)
    im.alpha_composite(t, (x0, 14))
    t = text_image(w - x0 - 10, 26, sub, 16, "#c8d0f0", FONT_COND, align="left", outline=1)
    im.alpha_composite(t, (x0, 64))
    return im


def optlabel(w, h, text, x0, x1):
    return text_image(w, h, text, 22, "#ffffff", FONT_BOLD, align="left", outline=2, x0=x0, x1=x1)


def keycap(size):
    im = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.rounded_rectangle([3, 4, size - 4, size - 3], radius=5, fill=(40, 48, 80, 230), outline=(255, 255, 255, 255), width=2)
    d.rounded_rectangle([8, 8, size - 9, size - 12], radius=3, outline=(160, 170, 210, 255), width=1)
    return im


def keylabel(w, h, text, x0, x1):
    """Action name with a key cap in front; the cap doubles as the mark of a key without a glyph."""
    im = text_image(w, h, text, 22, "#ffffff", FONT_BOLD, align="left", outline=2, x0=x0, x1=x1)
    im.alpha_composite(keycap(36), (70, 0))
    return im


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
    t = text_image(w, 60, "KESTRE", 46, "#ffd890", FONT_SERIF, outline=3)
    im.alpha_composite(t, (0, 175))
    t = text_image(w, 60, "LUNE", 46, "#ffd890", FONT_SERIF, outline=3)
    im.alpha_composite(t, (0, 228))
    return im
