#!/usr/bin/env python3
"""The browser build in headless Chromium, against the desktop build.

  test_page.py PAGE_DIR DESKTOP_BUILD_DIR OUT_DIR

Serves the page from a local address and checks that
- the title appears and matches the desktop's title at the same step: the
  page's picture is taken between two known steps, and the closest of the
  desktop's frames between them (the title's background moves) differs by
  at most TITLE_MEAN_TOLERANCE per channel on average, with at most
  TITLE_PIXEL_SHARE of the pixels off by more than PIXEL_STEP;
- Enter three times starts a game, and holding Left then Right moves the
  ship to each side of the field in turn;
- the files the game wrote are kept in the browser's storage and are in
  its folder again when the page is reloaded;
- a page whose pack cannot be fetched shows the message the desktop game
  logs for a missing pack (its folder named as the page's);
- a game pad (a stand-in for the Gamepad API's, with the standard mapping)
  starts a game with A and moves the ship with the d-pad and the stick;
- a replay recorded by the desktop runner (REPLAY_SCRIPT with the pack
  beside it) and handed to the page as index.html?replay=FILE plays to its
  end and the page logs the very state lines (StateHash included) the
  desktop runner prints playing the same file.
Pictures, the console and result.json stay in OUT_DIR; report.json also
holds the page's step times on stage 1 and its download size.
"""
import functools
import gzip
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading

from PIL import Image, ImageChops, ImageStat

TITLE_MEAN_TOLERANCE = 1.0  # of 255, per channel
TITLE_PIXEL_SHARE = 0.005
PIXEL_STEP = 48
# The play field's columns, and the rows the ship flies in at the start.
FIELD_LEFT, FIELD_RIGHT = 182, 458
SHIP_ROWS = (360, 470)
# Near-white pixels there are the ship and its shots' glow; their middle is
# within this of the side the ship was held to.
SHIP_NEAR_SIDE = 70
WEB_FOLDER = '/kestrelune'
HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
# A short recorded run: menus, then part of stage 1 with a Bomb and a pause.
REPLAY_SCRIPT = ('menus.txt', 1400, 3)
REPLAY_NAME = 'check.klr'


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def drive(mode, url, out):
    subprocess.run(['node', '--experimental-websocket', os.path.join(HERE, 'drive.mjs'), mode, url, out],
                   check=True, timeout=600)
    with open(os.path.join(out, 'result.json')) as f:
        return json.load(f)


def desktop_titles(build, pack, out, first, last):
    """The desktop's pictures of frames first..last, drawn by the windowed backend."""
    work = tempfile.mkdtemp(prefix='kestrelune-desktop-')
    try:
        os.symlink(pack, os.path.join(work, 'orvalde.dat'))
        shots = {frame: os.path.join(out, f'desktop-{frame}.png') for frame in range(first, last + 1)}
        command = [os.path.join(build, 'kestrelune-replay'), '--workdir', work, '--frames', str(last),
                   '--backend', 'sdl']
        for frame, shot in shots.items():
            command += ['--screenshot', f'{frame}:{shot}']
        if not os.environ.get('DISPLAY'):
            command = ['xvfb-run', '-a', '-s', '-screen 0 1280x1024x24'] + command
        subprocess.run(command, check=True, timeout=300, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return shots
    finally:
        shutil.rmtree(work, ignore_errors=True)


def desktop_missing_message(build):
    """What the desktop game logs when its folder has no pack."""
    work = tempfile.mkdtemp(prefix='kestrelune-nopack-')
    try:
        env = dict(os.environ, CI='true')
        subprocess.run([os.path.join(build, 'kestrelune')], cwd=work, env=env, timeout=60,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(work, 'kestrelune.log'), encoding='utf-8', errors='replace') as f:
            log = f.read()
        marker = 'Kestrelune cannot start: '
        start = log.index(marker)
        return 'Kestrelune cannot start', log[start + len(marker):].strip().replace(work, WEB_FOLDER)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def with_pack(pack, prefix):
    work = tempfile.mkdtemp(prefix=prefix)
    os.symlink(pack, os.path.join(work, 'orvalde.dat'))
    return work


def record_replay(build, pack, out):
    """The desktop runner plays REPLAY_SCRIPT with the pack; its recording is copied to out."""
    script, frames, seed = REPLAY_SCRIPT
    work = with_pack(pack, 'kestrelune-record-')
    try:
        run = subprocess.run([os.path.join(build, 'kestrelune-replay'), '--workdir', work, '--frames', str(frames),
                              '--seed', str(seed), '--input', os.path.join(ROOT, 'tests', 'replays', script),
                              '--state'], check=True, timeout=300, capture_output=True, text=True)
        saved = re.search(r'^ReplaySaved=(.+)$', run.stderr, re.M)
        end = re.search(r'^ReplayEndHash=([0-9a-f]+)$', run.stderr, re.M)
        if not saved or not end:
            raise RuntimeError(f'the runner recorded no replay:\n{run.stderr}')
        shutil.copyfile(saved.group(1), out)
        return end.group(1)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def desktop_playback(build, pack, replay):
    """The runner's --state lines after playing the replay file with the pack."""
    work = with_pack(pack, 'kestrelune-playback-')
    try:
        run = subprocess.run([os.path.join(build, 'kestrelune-replay'), '--workdir', work, '--replay', replay,
                              '--state'], check=True, timeout=300, capture_output=True, text=True)
        return run.stdout
    finally:
        shutil.rmtree(work, ignore_errors=True)


def state_hash(lines):
    found = re.search(r'^StateHash=([0-9a-f]+)$', lines or '', re.M)
    return found.group(1) if found else None


def download_size(page):
    """Every file of the page folder, with gzip's default compression of each."""
    files = {}
    for name in sorted(os.listdir(page)):
        with open(os.path.join(page, name), 'rb') as f:
            data = f.read()
        files[name] = {'bytes': len(data), 'gzip': len(gzip.compress(data, compresslevel=6))}
    return {'files': files, 'bytes': sum(f['bytes'] for f in files.values()),
            'gzip': sum(f['gzip'] for f in files.values())}


def check_ship_moved(failures, out, what):
    """Held to each side long enough, the ship sits by that side of the field."""
    left = ship_x(os.path.join(out, 'left.png'))
    right = ship_x(os.path.join(out, 'right.png'))
    if left is None or right is None or left > FIELD_LEFT + SHIP_NEAR_SIDE or right < FIELD_RIGHT - SHIP_NEAR_SIDE:
        failures.append(f'{what}: the ship did not move to the sides: x {left} after Left, {right} after Right')
    return {'left': left, 'right': right}


def difference(a_path, b_path, box=None):
    a = Image.open(a_path).convert('RGB')
    b = Image.open(b_path).convert('RGB')
    if box:
        a, b = a.crop(box), b.crop(box)
    diff = ImageChops.difference(a, b)
    mean = sum(ImageStat.Stat(diff).mean) / 3
    big = sum(1 for p in diff.getdata() if max(p) > PIXEL_STEP)
    return mean, big / (diff.width * diff.height)


def ship_x(path):
    """The middle column of the near-white pixels in the ship's rows of the field."""
    band = Image.open(path).convert('RGB').crop((FIELD_LEFT, SHIP_ROWS[0], FIELD_RIGHT, SHIP_ROWS[1]))
    columns = [x for y in range(band.height) for x in range(band.width) if min(band.getpixel((x, y))) > 200]
    return FIELD_LEFT + sum(columns) / len(columns) if columns else None


def main():
    page, build, out = (os.path.abspath(p) for p in sys.argv[1:4])
    os.makedirs(out, exist_ok=True)
    failures = []
    report = {}

    server = serve(page)
    base = f'http://127.0.0.1:{server.server_address[1]}'
    play_out = os.path.join(out, 'play')
    os.makedirs(play_out, exist_ok=True)
    play = drive('play', f'{base}/index.html', play_out)
    report['play'] = play

    first, last = play['titleSteps']
    shots = desktop_titles(build, os.path.join(page, 'orvalde.dat'), out, first, last + 1)
    scores = {frame: difference(os.path.join(play_out, 'title.png'), shot) for frame, shot in shots.items()}
    frame = min(scores, key=lambda f: scores[f][0])
    mean, share = scores[frame]
    report['title'] = {'desktop_frame': frame, 'mean': mean, 'share': share}
    if mean > TITLE_MEAN_TOLERANCE or share > TITLE_PIXEL_SHARE:
        failures.append(f'title differs from the desktop (frames {first}..{last + 1}): at best frame {frame}, '
                        f'mean {mean:.2f}, {share:.2%} of pixels')

    saved = play.get('savedFiles') or []
    if not saved or any(name not in play.get('restoredFiles', []) for name in saved):
        failures.append(f'files saved {saved}, found again after a reload {play.get("restoredFiles")}')
    if play.get('messageShown'):
        failures.append('the page showed a message in play')
    report['ship_x'] = check_ship_moved(failures, play_out, 'keys')
    report['stage1_step_ms'] = {name: play.get(name) for name in
                                ('stepMs', 'worstStepMs', 'stepsPerSecond', 'stretchStepsPerSecond',
                                 'simMs', 'drawMs', 'presentMs')}

    pad_out = os.path.join(out, 'pad')
    os.makedirs(pad_out, exist_ok=True)
    pad = drive('pad', f'{base}/index.html', pad_out)
    report['pad'] = pad
    report['pad_ship_x'] = check_ship_moved(failures, pad_out, 'pad')
    if pad.get('messageShown'):
        failures.append('the page showed a message in play on the pad')
    server.shutdown()
    report['download'] = download_size(page)

    # A replay the desktop recorded, played in the page beside it.
    pack = os.path.join(page, 'orvalde.dat')
    served = tempfile.mkdtemp(prefix='kestrelune-page-')
    try:
        for name in os.listdir(page):
            os.symlink(os.path.join(page, name), os.path.join(served, name))
        replay = os.path.join(out, REPLAY_NAME)
        recorded = record_replay(build, pack, replay)
        shutil.copyfile(replay, os.path.join(served, REPLAY_NAME))
        desktop = desktop_playback(build, pack, replay)
        server = serve(served)
        replay_out = os.path.join(out, 'replay')
        os.makedirs(replay_out, exist_ok=True)
        watched = drive('replay', f'http://127.0.0.1:{server.server_address[1]}/index.html?replay={REPLAY_NAME}',
                        replay_out)
        server.shutdown()
    finally:
        shutil.rmtree(served, ignore_errors=True)
    report['replay'] = {'recorded': recorded, 'desktop': state_hash(desktop), 'page': state_hash(watched.get('report')),
                        'page_end': watched.get('end'), 'page_steps': watched.get('steps')}
    if watched.get('end') != 1 or watched.get('report') != desktop or state_hash(desktop) != recorded:
        failures.append(f'the replay (recorded to {recorded}) ended in the page with (end {watched.get("end")}):\n'
                        f'{watched.get("report")}\nand on the desktop with:\n{desktop}')

    # The same page without its pack.
    bare = tempfile.mkdtemp(prefix='kestrelune-page-')
    try:
        for name in os.listdir(page):
            if name != 'orvalde.dat':
                os.symlink(os.path.join(page, name), os.path.join(bare, name))
        server = serve(bare)
        missing_out = os.path.join(out, 'missing')
        os.makedirs(missing_out, exist_ok=True)
        missing = drive('missing', f'http://127.0.0.1:{server.server_address[1]}/index.html', missing_out)
        server.shutdown()
    finally:
        shutil.rmtree(bare, ignore_errors=True)
    title, message = desktop_missing_message(build)
    report['missing'] = missing
    if missing.get('title') != title or missing.get('message') != message:
        failures.append(f'missing pack: the page says {missing!r}, the desktop {title!r}: {message!r}')

    with open(os.path.join(out, 'report.json'), 'w') as f:
        json.dump(report, f, indent=2)
    print(json.dumps(report, indent=2))
    for failure in failures:
        print('FAIL:', failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
