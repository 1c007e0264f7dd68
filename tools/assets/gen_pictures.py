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

import art_hud as hud  # noqa: E402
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


def paint_art(art, w, h, key):
    k = art["kind"]
    if k == "bullet":
        return sprites.bullet(w, h, art["shape"], art["color"], art["r"])
    if k == "item":
        return sprites.item(w, h)
    if k == "spark":
        return sprites.spark(w, h, art["color"])
    if k == "bombicon":
        return sprites.bomb_icon(w, h)
    if k == "flame":
        return sprites.flame(w, h, art["color"], art["r"], art.get("frame", 0))
    if k == "glow":
        return sprites.glow(w, h, art.get("color", "#ffffff"))
    if k == "glowring":
        return sprites.glowring(w, h, art["color"])
    if k == "beam":
        return sprites.beam(w, h, art["color"])
    if k == "laser":
        return sprites.laser(w, h, art["color"], sprites.seed_of(key))
    if k == "blast":
        return sprites.blast(w, h, art["frame"])
    if k == "explosion":
        return sprites.explosion(w, h, art["frame"])
    if k == "cross":
        return sprites.cross(w, h, art["color"])
    if k == "pillar":
        return sprites.pillar(w, h, art["color"])
    if k == "ship":
        return sprites.ship(w, h, art["color"], art.get("bank", 0), art.get("frame", 0))
    if k == "option":
        return sprites.option(w, h)
    if k == "shot":
        return sprites.shot(w, h, art["color"])
    if k == "hypershot":
        return sprites.hypershot(w, h)
    if k == "tank":
        return sprites.tank(w, h, art["color"], art["facing"])
    if k == "craft":
        frame, bank = art.get("frame", 0), art.get("bank", 0)
        if "bankframe" in art:
            i = art["bankframe"]
            if i < 4:
                frame = i
            elif i < 8:
                bank = (i - 4 + 1) * 0.8
            else:
                frame, bank = i - 8, 4
        return sprites.craft(w, h, art["style"], art["color"], art.get("face", "down"), frame, bank)
    if k == "digit":
        return hud.digit(w, h, art["text"])
    if k == "smallglyph":
        return hud.smallglyph(w, h, art["text"])
    if k == "bigglyph":
        return hud.bigglyph(w, h, art["text"])
    if k == "label":
        return hud.label(w, h, art["text"], art.get("size", 16), art.get("color", "#ffffff"))
    if k == "solid":
        return hud.solid(w, h, art["color"])
    if k == "shadow":
        return hud.shadow(w, h)
    if k == "hitbox":
        return hud.hitbox(w, h)
    if k == "vbar":
        return hud.vbar(w, h)
    if k == "hbar":
        return hud.hbar(w, h, art["color"])
    if k == "hbarback":
        return hud.hbarback(w, h)
    if k == "barframe":
        return hud.barframe(w, h)
    if k == "hudpanel":
        return hud.hudpanel(w, h)
    if k == "warning":
        return hud.warning(w, h)
    if k == "clearpanel":
        return hud.clearpanel(w, h)
    if k == "menupanel":
        return hud.menupanel(w, h, art["title"], art["sub"], art["color"], art.get("ship"), art.get("tab", "right"),
                             art.get("pips", 0))
    if k == "pauseentry":
        return hud.pauseentry(w, h, art["text"], art.get("edge"))
    if k == "menulabel":
        return hud.menulabel(w, h, art["text"], art["x0"])
    if k == "optlabel":
        return hud.optlabel(w, h, art["text"], art["x0"], art["x1"])
    if k == "keylabel":
        return hud.keylabel(w, h, art["text"], art["x0"], art["x1"])
    if k == "talk":
        return hud.talk(w, h, art["text"])
    if k == "credits":
        return hud.credits(w, h, art["lines"])
    if k == "logoart":
        return hud.logoart(w, h)
    raise ValueError("unknown art kind " + k)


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
        return scenes.terrain(w, h, pic["theme"], pic["offset"], pic["period"])
    if p == "clouds":
        return scenes.clouds(w, h, pic["period"])
    if p == "girders":
        return scenes.girders(w, h)
    if p == "nebula":
        return scenes.nebula(w, h)
    if p == "overlay":
        return scenes.overlay(w, h, sprites.seed_of(pic["file"]))
    if p == "portrait":
        return scenes.portrait(w, h)
    if p == "tiles":
        return scenes.tiles(w, h, pic["period"])
    raise ValueError("unknown paint " + p)


def paint_picture(pic, palettes):
    im = paint_background(pic)
    for entry in pic["rects"]:
        for i, name, (x, y, w, h), art in expand(entry, palettes):
            if art is None:
                continue
            part = paint_art(art, w, h, pic["file"] + name)
            assert part.size == (w, h), (pic["file"], name, part.size)
            im.alpha_composite(part.convert("RGBA"), (x, y))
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
