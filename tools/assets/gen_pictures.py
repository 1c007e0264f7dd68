#!/usr/bin/python3
# Paints every picture of the resource pack from inventory.json into OUTDIR,
# writes the expanded rectangle list (inventory.tsv) and the list of every
# file the pack must hold (manifest.txt) next to them, and, with --contact,
# review sheets with each rectangle outlined and named.
#
#   gen_pictures.py OUTDIR [--contact DIR]
#
# Output is byte-identical from run to run: fixed seeds, no clock, no
# metadata in the files.
import json
import os
import sys
from concurrent.futures import ProcessPoolExecutor

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import art_grounds as grounds  # noqa: E402
import art_hud as hud  # noqa: E402
import art_portrait as portraits  # noqa: E402
import art_scenes as scenes  # noqa: E402
import art_sprites as sprites  # noqa: E402


def load_inventory():
    with open(os.path.join(HERE, "inventory.json"), encoding="utf-8") as f:
        return json.load(f)


def expand(entry, palettes):
    """Yields (index, name, rect, art) for one inventory entry, repeats unrolled."""
    n = entry.get("n", 1)
    dx, dy = entry.get("step", [0, 0])
    wrap = entry.get("wrap", n)
    ex, ey = entry.get("rowstep", [0, 0])
    x0, y0, w, h = entry["rect"]
    colors = entry.get("colors")
    if isinstance(colors, str):
        colors = palettes[colors]
    texts = entry.get("texts")
    for i in range(n):
        col, row = i % wrap, i // wrap
        rect = [x0 + col * dx + row * ex, y0 + col * dy + row * ey, w, h]
        art = None
        if entry.get("art") is not None:
            art = dict(entry["art"])
            if colors:
                art["color"] = colors[i % len(colors)]
            if texts:
                art["text"] = texts[i]
            if entry.get("indexed") in ("frame", "facing", "bankframe"):
                art[entry["indexed"]] = i
            if "each" in entry:
                art.update(entry["each"][i])
        name = entry["name"] + (" %d" % i if n > 1 else "")
        yield i, name, rect, art


def paint_craft(a, w, h):
    frame, bank = a.get("frame", 0), a.get("bank", 0)
    if "bankframe" in a:
        i = a["bankframe"]
        if i < 4:
            frame = i
        elif i < 8:
            bank = (i - 4 + 1) * 0.8
        else:
            frame, bank = i - 8, 4
    if "half" in a:
        # One side of a symmetric machine that the game draws twice, mirrored
        # about the column `half` (its hot spot): paint the whole machine and
        # keep that side.
        c = int(a["half"])
        full = 2 * max(c, w - c)
        im = sprites.craft(full, h, a["style"], a["color"], a.get("face", "down"), frame, bank)
        x0 = full // 2 - c
        return im.crop((x0, 0, x0 + w, h))
    return sprites.craft(w, h, a["style"], a["color"], a.get("face", "down"), frame, bank)


# Art kind -> painter of one cell (art entry, width, height, cell key).
PAINTERS = {
    "bullet": lambda a, w, h, key: sprites.bullet(w, h, a["shape"], a["color"], a["r"]),
    "item": lambda a, w, h, key: sprites.item(w, h),
    "spark": lambda a, w, h, key: sprites.spark(w, h, a["color"]),
    "bombicon": lambda a, w, h, key: sprites.bomb_icon(w, h),
    "flame": lambda a, w, h, key: sprites.flame(w, h, a["color"], a["r"], a.get("frame", 0)),
    "glow": lambda a, w, h, key: sprites.glow(w, h, a.get("color", "#ffffff"), peak=a.get("peak", 1.0)),
    "glowring": lambda a, w, h, key: sprites.glowring(w, h, a["color"]),
    "beam": lambda a, w, h, key: sprites.beam(w, h, a["color"]),
    "laser": lambda a, w, h, key: sprites.laser(w, h, a["color"], sprites.seed_of(key), a.get("soft", False)),
    "blast": lambda a, w, h, key: sprites.blast(w, h, a["frame"]),
    "explosion": lambda a, w, h, key: sprites.explosion(w, h, a["frame"]),
    "cross": lambda a, w, h, key: sprites.cross(w, h, a["color"]),
    "pillar": lambda a, w, h, key: sprites.pillar(w, h, a["color"]),
    "ship": lambda a, w, h, key: sprites.ship(w, h, a["color"], a.get("bank", 0), a.get("frame", 0), well=True),
    "option": lambda a, w, h, key: sprites.option(w, h),
    "shot": lambda a, w, h, key: sprites.shot(w, h, a["color"]),
    "hypershot": lambda a, w, h, key: sprites.hypershot(w, h),
    "tank": lambda a, w, h, key: sprites.tank(w, h, a["color"], a["facing"]),
    "podwreck": lambda a, w, h, key: sprites.pod_wreck(w, h, a["color"], a["facing"]),
    "digit": lambda a, w, h, key: hud.digit(w, h, a["text"]),
    "smallglyph": lambda a, w, h, key: hud.smallglyph(w, h, a["text"]),
    "bigglyph": lambda a, w, h, key: hud.bigglyph(w, h, a["text"]),
    "combolabel": lambda a, w, h, key: hud.combolabel(w, h, a["text"]),
    "label": lambda a, w, h, key: hud.label(w, h, a["text"], a.get("size", 16), a.get("color", "#ffffff")),
    "solid": lambda a, w, h, key: hud.solid(w, h, a["color"]),
    "shadow": lambda a, w, h, key: hud.shadow(w, h),
    "hitbox": lambda a, w, h, key: hud.hitbox(w, h),
    "vbar": lambda a, w, h, key: hud.vbar(w, h),
    "hbar": lambda a, w, h, key: hud.hbar(w, h, a["color"]),
    "hbarback": lambda a, w, h, key: hud.hbarback(w, h),
    "barframe": lambda a, w, h, key: hud.barframe(w, h),
    "hudpanel": lambda a, w, h, key: hud.hudpanel(w, h),
    "warning": lambda a, w, h, key: hud.warning(w, h),
    "clearpanel": lambda a, w, h, key: hud.clearpanel(w, h),
    "menupanel": lambda a, w, h, key: hud.menupanel(w, h, a["title"], a["sub"], a["color"], a.get("ship"),
                                                    a.get("tab", "right"), a.get("pips", 0)),
    "pauseentry": lambda a, w, h, key: hud.pauseentry(w, h, a["text"], a.get("edge")),
    "menulabel": lambda a, w, h, key: hud.menulabel(w, h, a["text"], a["x0"]),
    "optlabel": lambda a, w, h, key: hud.optlabel(w, h, a["text"], a["x0"], a["x1"]),
    "keylabel": lambda a, w, h, key: hud.keylabel(w, h, a["text"], a["x0"], a["x1"]),
    "talk": lambda a, w, h, key: hud.talk(w, h, a["text"]),
    "credits": lambda a, w, h, key: hud.credits(w, h, a["lines"]),
    "logoart": lambda a, w, h, key: hud.logoart(w, h),
    "craft": lambda a, w, h, key: paint_craft(a, w, h),
}


def paint_art(art, w, h, key):
    painter = PAINTERS.get(art["kind"])
    if painter is None:
        raise ValueError("unknown art kind " + art["kind"])
    return painter(art, w, h, key)


def paint_background(pic):
    w, h = pic["size"]
    p = pic["paint"]
    if p == "clear":
        return Image.new("RGBA", (w, h), (0, 0, 0, 0))
    if p == "palette":
        return scenes.palette(w, h)
    if p == "fog":
        return scenes.fog(w, h)
    if p == "logo":
        return scenes.logo(w, h)
    if p == "window":
        return scenes.window(w, h)
    if p == "title":
        return scenes.title(w, h)
    if p == "panel":
        return scenes.panel(w, h, pic["theme"])
    if p == "terrain":
        return grounds.ground(w, h, pic["theme"], pic["offset"], pic["period"], pic.get("loop"))
    if p == "clouds":
        return scenes.clouds(w, h, pic["period"])
    if p == "girders":
        return scenes.girders(w, h)
    if p == "nebula":
        return scenes.nebula(w, h)
    if p == "overlay":
        return scenes.overlay(w, h, sprites.seed_of(pic.get("seed", pic["file"])), pic.get("offset", 0),
                              pic.get("fold", 0))
    if p == "portrait":
        return portraits.portrait(w, h)
    raise ValueError("unknown paint " + p)


def paint_picture(pic, palettes):
    im = paint_background(pic)
    for entry in pic["rects"]:
        for i, name, (x, y, w, h), art in expand(entry, palettes):
            if art is None:
                continue
            # "pad" [left, top, right, bottom] keeps those edges of the rectangle empty for a neighbour
            pl, pt, pr, pb = art.get("pad", (0, 0, 0, 0))
            pw, ph = w - pl - pr, h - pt - pb
            part = paint_art(art, pw, ph, pic["file"] + name)
            assert part.size == (pw, ph), (pic["file"], name, part.size)
            im.alpha_composite(part.convert("RGBA"), (x + pl, y + pt))
    return im


def save(im, path, pic):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if path.lower().endswith(".jpg"):
        im.convert("RGB").save(path, "JPEG", quality=pic.get("quality", 85), optimize=True)
    else:
        im.save(path, "PNG", optimize=False, compress_level=9)


def build_one(args):
    pic, palettes, outdir, contact = args
    im = paint_picture(pic, palettes)
    save(im, os.path.join(outdir, pic["file"]), pic)
    if contact:
        write_contact(im, pic, palettes, contact)
    return pic["file"]


def write_contact(im, pic, palettes, outdir):
    """Review sheet: the picture over a checkerboard, every rectangle outlined and named."""
    w, h = im.size
    scale = 2 if max(w, h) <= 400 else 1
    if max(w, h) > 1600:
        return
    board = Image.new("RGBA", (w, h), (40, 40, 48, 255))
    d = ImageDraw.Draw(board)
    for y in range(0, h, 16):
        for x in range(0, w, 16):
            if (x // 16 + y // 16) % 2:
                d.rectangle([x, y, x + 15, y + 15], fill=(56, 56, 66, 255))
    board.alpha_composite(im.convert("RGBA"))
    board = board.resize((w * scale, h * scale), Image.NEAREST)
    d = ImageDraw.Draw(board)
    f = sprites.font(9)
    for entry in pic["rects"]:
        for i, name, (x, y, rw, rh), art in expand(entry, palettes):
            if entry.get("n", 1) > 24 and i % 10:
                continue
            d.rectangle([x * scale, y * scale, (x + rw) * scale - 1, (y + rh) * scale - 1], outline=(255, 255, 0, 255))
            if i == 0 or entry.get("n", 1) <= 12:
                d.text((x * scale + 1, y * scale + 1), name[:28], font=f, fill=(255, 255, 0, 255))
    os.makedirs(outdir, exist_ok=True)
    board.convert("RGB").save(os.path.join(outdir, pic["file"].replace("/", "_") + ".png"))


def write_lists(inv, outdir):
    rows = []
    for pic in inv["pictures"]:
        w, h = pic["size"]
        rows.append("%s\t-1\t-1\t%d\t%d\tsize" % (pic["file"], w, h))
        for entry in pic["rects"]:
            for i, name, (x, y, rw, rh), art in expand(entry, inv["palettes"]):
                rows.append("%s\t%d\t%d\t%d\t%d\t%s" % (pic["file"], x, y, rw, rh, name))
    with open(os.path.join(outdir, "inventory.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(rows) + "\n")
    names = [p["file"] for p in inv["pictures"]] + inv["other_files"] + inv["sounds"] + inv["music"]
    with open(os.path.join(outdir, "manifest.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(names) + "\n")


def main(argv):
    if len(argv) < 2:
        print("usage: gen_pictures.py OUTDIR [--contact DIR]", file=sys.stderr)
        return 2
    outdir = argv[1]
    contact = argv[argv.index("--contact") + 1] if "--contact" in argv else None
    inv = load_inventory()
    os.makedirs(outdir, exist_ok=True)
    jobs = [(pic, inv["palettes"], outdir, contact) for pic in inv["pictures"]]
    # biggest pictures first so two workers finish together
    jobs.sort(key=lambda j: -j[0]["size"][0] * j[0]["size"][1])
    workers = int(os.environ.get("KL_ASSET_JOBS", "2"))
    if workers > 1:
        with ProcessPoolExecutor(workers) as ex:
            list(ex.map(build_one, jobs))
    else:
        for j in jobs:
            build_one(j)
    write_lists(inv, outdir)
    import gen_font
    gen_font.write_font(outdir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
