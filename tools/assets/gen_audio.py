#!/usr/bin/python3
# Writes every sound effect and music track of the resource pack under OUTDIR,
# all stereo at 44,100 Hz: effects synthesised from scratch, music played from
# its score through FluidSynth. WAV as 16-bit PCM, OGG through oggenc, MP3
# through lame. Same bytes on every run: fixed seeds, fixed encoder settings,
# fixed Ogg serial numbers.
import os
import subprocess
import sys
import time
import wave
import zlib
from multiprocessing import Pool

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from audio_synth import SR  # noqa: E402

OGG_QUALITY = "1"
MP3_QUALITY = "6"  # VBR: its Xing tag gives decoders the exact length
MUSIC_RMS = 0.11
MUSIC_CEILING = 0.6


def stereo(x):
    x = np.asarray(x, dtype=np.float64)
    return np.stack([x, x], axis=1) if x.ndim == 1 else x


def pcm16(x):
    return (np.clip(np.round(x * 32767.0), -32768, 32767).astype("<i2")).tobytes()


def write_wav(path, data):
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(data)


def write_sound(outdir, name, samples):
    path = os.path.join(outdir, *name.split("/"))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = pcm16(stereo(samples))
    ext = name.rsplit(".", 1)[1].lower()
    if ext == "wav":
        write_wav(path, data)
    elif ext == "ogg":
        serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)
        subprocess.run(["oggenc", "-Q", "-r", "-B", "16", "-C", "2", "-R", str(SR),
                        "--raw-endianness", "0", "-q", OGG_QUALITY, "-s", serial, "-o", path, "-"],
                       input=data, check=True)
    elif ext == "mp3":
        # lame reads raw samples from a pipe unreliably; it gets a WAV file.
        tmp = path + ".tmp.wav"
        write_wav(tmp, data)
        try:
            subprocess.run(["lame", "--quiet", "-m", "j", "-V", MP3_QUALITY, "--noreplaygain", tmp, path], check=True)
        finally:
            os.remove(tmp)
    else:
        raise ValueError(name)


def make_effects(outdir):
    from audio_sfx import effects, finish
    fx = effects()
    for name, samples in fx.items():
        write_sound(outdir, name, finish(name, samples))
    return len(fx)


def make_track(args):
    outdir, name = args
    from audio_music import tracks
    from audio_render import render_track
    write_sound(outdir, name, render_track(tracks()[name], MUSIC_RMS, MUSIC_CEILING))
    return name


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: gen_audio.py OUTDIR\n")
        return 2
    outdir = sys.argv[1]
    start = time.time()
    from audio_music import tracks
    # Longest first, so the two workers finish together.
    names = sorted(tracks().items(), key=lambda kv: -kv[1].seconds)
    with Pool(2) as pool:
        pending = pool.map_async(make_track, [(outdir, n) for n, _ in names], chunksize=1)
        count = make_effects(outdir)
        done = pending.get()
    print("gen_audio: %d effects, %d tracks in %.1f s" % (count, len(done), time.time() - start))
    return 0


if __name__ == "__main__":
    sys.exit(main())
