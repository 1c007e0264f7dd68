#!/usr/bin/python3
# Measures how well enemy bullets stand out from what is behind them at a busy
# moment of each stage. Each moment is shot twice by the runner (same seed, same
# pilot, so the same frame): once with the pack as built and once with the bullet
# sheets painted empty. Pixels that differ are bullet pixels; the second shot is
# the backdrop behind them. A bullet is seen by its most distinct part (a white
# core on a dark ground, a dark outline on a light one), so each bullet pixel
# counts the largest luminance difference within 3 pixels of it. Prints, per
# stage, the mean of that (0..255) and the share of bullet pixels where it stays
# under 64 levels (hard to see), besides the plain per-pixel mean.
#
#   bullet_contrast.py RUNNER PACK PASSWORD [--keep DIR] [STAGE...]
#
# --keep DIR keeps the shots with bullets as DIR/stageN_FRAME.png.
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

import numpy as np
from PIL import Image

# stage: (clock to jump to, frames after the jump to shoot) -- boss or mid-boss fights, stage 3 inside its fog
MOMENTS = {
    1: (4750, (560, 640, 720)),
    2: (6150, (700, 780, 860)),
    3: (3800, (420, 500, 580)),
    4: (9400, (620, 700, 780)),
    5: (5450, (420, 500, 580)),
    6: (3950, (420, 500, 580)),
    7: (1450, (420, 500, 580)),
}
START = "300 301 ENTER\n340 341 ENTER\n380 381 ENTER\n"
PLAY_FROM = 450  # engine frame by which the stage has finished its lead-in
BULLET_SHEETS = ["Graphics/bullet%d.png" % i for i in range(1, 8)]
FAINT = 64
REACH = 3


def bulletless_pack(pack, password, work):
    d = os.path.join(work, "unpacked")
    subprocess.run(["unzip", "-q", "-P", password, pack, "-d", d], check=True)
    for name in BULLET_SHEETS:
        p = os.path.join(d, name)
        w, h = Image.open(p).size
        Image.new("RGBA", (w, h), (0, 0, 0, 0)).save(p)
    out = os.path.join(work, "bulletless.dat")
    names = []
    for root, _, files in os.walk(d):
        names += [os.path.relpath(os.path.join(root, f), d) for f in files]
    subprocess.run(["zip", "-X", "-q", "-D", "-P", password, out] + sorted(names), cwd=d, check=True)
    return out


def shoot(runner, pack, stage, work, tag):
    clock, frames = MOMENTS[stage]
    wd = os.path.join(work, "%s-%d" % (tag, stage))
    os.makedirs(wd, exist_ok=True)
    shutil.copy(pack, os.path.join(wd, "orvalde.dat"))
    with open(os.path.join(wd, "in.txt"), "w") as f:
        f.write(START)
    shots = [os.path.join(wd, "f%d.png" % f) for f in frames]
    args = ["xvfb-run", "-a", runner, "--workdir", wd, "--frames", str(PLAY_FROM + max(frames) + 1), "--seed", "5",
            "--input", os.path.join(wd, "in.txt"), "--backend", "sdl", "--pilot", "--keep-lives",
            "--stage", str(stage), "--clock", str(clock)]
    for f, s in zip(frames, shots):
        args += ["--screenshot", "%d:%s" % (PLAY_FROM + f, s)]
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return shots


def luma(a):
    return a[..., 0] * 0.299 + a[..., 1] * 0.587 + a[..., 2] * 0.114


def nearby_max(d):
    h, w = d.shape
    p = np.pad(d, REACH)
    return np.max([p[REACH + dy:REACH + dy + h, REACH + dx:REACH + dx + w]
                   for dy in range(-REACH, REACH + 1) for dx in range(-REACH, REACH + 1)], axis=0)


def measure(with_bullets, without):
    plain, seen = [], []
    for a, b in zip(with_bullets, without):
        x = np.asarray(Image.open(a).convert("RGB")).astype(np.float64)[:, 183:457]
        y = np.asarray(Image.open(b).convert("RGB")).astype(np.float64)[:, 183:457]
        bullet = np.abs(x - y).max(axis=2) > 24
        d = np.abs(luma(x) - luma(y)) * bullet
        plain.append(d[bullet])
        seen.append(nearby_max(d)[bullet])
    p, v = np.concatenate(plain), np.concatenate(seen)
    if not len(p):
        return 0, 0.0, 0.0, 0.0
    return len(p), p.mean(), v.mean(), (v < FAINT).mean()


def main(argv):
    if len(argv) < 4:
        print(__doc__ or "usage: bullet_contrast.py RUNNER PACK PASSWORD [STAGE...]", file=sys.stderr)
        return 2
    runner, pack, password = os.path.abspath(argv[1]), os.path.abspath(argv[2]), argv[3]
    rest = argv[4:]
    keep = None
    if "--keep" in rest:
        keep = rest[rest.index("--keep") + 1]
        del rest[rest.index("--keep"):rest.index("--keep") + 2]
        os.makedirs(keep, exist_ok=True)
    stages = [int(s) for s in rest] or sorted(MOMENTS)
    work = tempfile.mkdtemp(prefix="contrast.")
    try:
        empty = bulletless_pack(pack, password, work)
        with ThreadPoolExecutor(2) as ex:
            jobs = {(s, t): ex.submit(shoot, runner, p, s, work, t) for s in stages for t, p in
                    (("bullets", pack), ("backdrop", empty))}
            print("stage  bullet_px  mean_diff  seen_diff  hard_to_see(<%d)" % FAINT)
            for s in stages:
                shots = jobs[(s, "bullets")].result()
                backdrops = jobs[(s, "backdrop")].result()
                n, mean, seen, faint = measure(shots, backdrops)
                if keep:
                    for tag, files in (("", shots), ("backdrop_", backdrops)):
                        for shot in files:
                            shutil.copy(shot, os.path.join(keep, "stage%d_%s%s" % (s, tag, os.path.basename(shot))))
                print("%5d  %9d  %9.1f  %9.1f  %16.2f" % (s, n, mean, seen, faint), flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
