#!/usr/bin/python3
# Writes the bitmap font "Graphics/font0.fnt" and its picture font0.png:
# printable ASCII in a grid, one "Char" line per letter.
#
#   gen_font.py OUTDIR
import os
import sys

from PIL import Image, ImageDraw, ImageFont

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
SIZE = 16
CELL_W, CELL_H, COLS = 20, 22, 16


def write_font(outdir):
    f = ImageFont.truetype(FONT, SIZE)
    chars = list(range(32, 127))
    rows = (len(chars) + COLS - 1) // COLS
    im = Image.new("RGBA", (COLS * CELL_W, rows * CELL_H), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    lines = ["[HGEFONT]", "", "Bitmap=font0.png", ""]
    ascent, _ = f.getmetrics()
    for i, code in enumerate(chars):
        cx, cy = (i % COLS) * CELL_W, (i // COLS) * CELL_H
        ch = chr(code)
        adv = int(round(f.getlength(ch)))
        w = min(CELL_W - 2, max(1, adv))
        d.text((cx + 1, cy + 2 + ascent), ch, font=f, fill=(255, 255, 255, 255), anchor="ls")
        lines.append("Char=%02X,%d,%d,%d,%d,%d,%d" % (code, cx, cy, w + 2, CELL_H, 0, 0))
    gdir = os.path.join(outdir, "Graphics")
    os.makedirs(gdir, exist_ok=True)
    im.save(os.path.join(gdir, "font0.png"), "PNG", compress_level=9)
    with open(os.path.join(gdir, "font0.fnt"), "w", encoding="ascii", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print("usage: gen_font.py OUTDIR", file=sys.stderr)
        sys.exit(2)
    write_font(sys.argv[1])
