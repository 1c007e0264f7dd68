# Plays a track's score through FluidSynth and a General MIDI SoundFont into
# a stereo loop of exactly the track's length.
#
# FluidSynth's MIDI player fires events on a millisecond clock checked every
# 64 samples, so the same bar played at two places in one long file lands a
# few dozen samples differently, and a stage's jump from one bar to its
# repeat would click. So each different bar is played once, alone, in a slot
# of its own, and the loop is put together by adding each bar's slot at the
# bar's exact sample: bars that repeat are the same samples wherever they
# fall. Slots are whole multiples of 640 ms, where the millisecond clock and
# the 64-sample blocks line up again at 44,100 Hz, so every slot plays the
# same way. Whatever rings past the loop's end (note tails, reverb) is folded
# back onto its start, so the loop is seamless.
import math
import os
import subprocess
import tempfile

import mido
import numpy as np

from audio_music import PARTS
from audio_synth import SR

SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
SLOT_MS = 640
TAIL_MS = 3000  # a bar's notes and reverb die away within this


def _bars(track):
    """Each bar's notes relative to its start: part, step, length, key, velocity."""
    bars = [[] for _ in range(len(track.bars))]
    for part, start, length, key, vel in track.score():
        bars[start // 16].append((part, start % 16, length, key, vel))
    return [tuple(sorted(b)) for b in bars]


def write_midi(track, slots, slot_ms, path):
    """One slot per distinct bar, after an empty one; a tick is a millisecond."""
    mid = mido.MidiFile(type=1, ticks_per_beat=480)
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("set_tempo", tempo=480000, time=0))
    mid.tracks.append(conductor)
    step_ms = track.bar * 1000.0 / 16
    end = (len(slots) + 1) * slot_ms
    for part, (ch, pan, volume, reverb) in PARTS.items():
        events = [(0, 0, mido.Message("control_change", channel=ch, control=c, value=v, time=0))
                  for c, v in ((7, volume), (10, pan), (91, reverb), (93, 0))]
        if ch != 9:
            events.append((0, 1, mido.Message("program_change", channel=ch, program=track.mood[part], time=0)))
        for k, notes in enumerate(slots):
            base = (k + 1) * slot_ms
            for p, start, length, key, vel in notes:
                if p != part:
                    continue
                on = base + int(round(start * step_ms))
                off = base + int(round((start + length) * step_ms))
                # At equal times note-offs go first, so a repeated key is not cut short.
                events.append((on, 3, mido.Message("note_on", channel=ch, note=key, velocity=vel, time=0)))
                events.append((max(off, on + 1), 2, mido.Message("note_off", channel=ch, note=key, velocity=0,
                                                                 time=0)))
        events.append((end, 4, mido.Message("control_change", channel=ch, control=7, value=volume, time=0)))
        events.sort(key=lambda e: (e[0], e[1], e[2].bytes()))
        mt = mido.MidiTrack()
        now = 0
        for tick, _, msg in events:
            mt.append(msg.copy(time=tick - now))
            now = tick
        mid.tracks.append(mt)
    mid.save(path)


def synthesize(midi_path):
    """Renders a MIDI file to stereo float frames, shape (n, 2)."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "out.raw")
        # No chorus (its LFO would make repeated bars differ); one thread, fixed settings.
        subprocess.run(["fluidsynth", "-q", "-n", "-i", "-C", "0", "-R", "1", "-g", "0.5",
                        "-r", str(SR), "-T", "raw", "-O", "float", "-E", "little",
                        "-o", "synth.cpu-cores=1", "-o", "synth.polyphony=256", "-o", "audio.period-size=64",
                        "-F", raw, SOUNDFONT, midi_path],
                       check=True, stdout=subprocess.DEVNULL)
        data = np.fromfile(raw, dtype="<f4").astype(np.float64)
    return data.reshape(-1, 2)


def master(x, rms_target, ceiling=0.8):
    """Matches loudness across tracks and soft-limits the peaks below the ceiling,
    with one gain for both channels so the stereo picture stays."""
    x = x - np.mean(x, axis=0)
    rms = float(np.sqrt(np.mean(x * x)))
    if rms > 0:
        x = x * (rms_target / rms)
    knee = ceiling * 0.78
    a = np.max(np.abs(x), axis=1, keepdims=True)
    g = np.ones_like(a)
    over = a > knee
    g[over] = (knee + (ceiling - knee) * np.tanh((a[over] - knee) / (ceiling - knee))) / a[over]
    return x * g


def render_track(track, rms_target, ceiling):
    bars = _bars(track)
    slots = sorted(set(bars))
    slot_of = {b: k for k, b in enumerate(slots)}
    slot_ms = SLOT_MS * math.ceil((track.bar * 1000.0 + TAIL_MS) / SLOT_MS)
    slot_n = slot_ms * SR // 1000
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "score.mid")
        write_midi(track, slots, slot_ms, mid)
        out = synthesize(mid)
    out = np.concatenate([out, np.zeros((max(0, (len(slots) + 1) * slot_n - len(out)), 2))])
    n = int(round(track.seconds * SR))
    loop = np.zeros((n, 2))
    for b, notes in enumerate(bars):
        k = slot_of[notes] + 1
        sound = out[k * slot_n:(k + 1) * slot_n]
        pos = int(round(b * track.bar * SR)) % n
        while len(sound):
            take = min(len(sound), n - pos)
            loop[pos:pos + take] += sound[:take]
            sound = sound[take:]
            pos = 0
    return master(loop, rms_target, ceiling)
