# Plays a track's score through FluidSynth and a General MIDI SoundFont into
# a stereo loop of exactly the track's length: whatever rings past the end
# (note tails, reverb) is folded back onto the start, so the loop is seamless.
import os
import subprocess
import tempfile

import mido
import numpy as np

from audio_music import PARTS

from audio_synth import SR
SOUNDFONT = "/usr/share/sounds/sf2/TimGM6mb.sf2"
TICKS = 480  # per quarter note: a sixteenth is 120 ticks
TAIL_SECONDS = 4.0


def write_midi(track, path):
    """The score as a type-1 MIDI file; the last event sits TAIL_SECONDS past
    the loop's end, so the renderer lets every tail ring out."""
    mid = mido.MidiFile(type=1, ticks_per_beat=TICKS)
    tempo = int(round(track.bar / 4.0 * 1e6))
    step = TICKS // 4
    conductor = mido.MidiTrack()
    conductor.append(mido.MetaMessage("set_tempo", tempo=tempo, time=0))
    mid.tracks.append(conductor)
    end = track.steps * step + int(round(TAIL_SECONDS / (tempo / 1e6) * TICKS))
    by_part = {}
    for part, start, length, key, vel in track.score():
        by_part.setdefault(part, []).append((start, length, key, vel))
    for part in PARTS:
        if part not in by_part:
            continue
        ch, pan, volume, reverb = PARTS[part]
        events = [(0, 0, mido.Message("control_change", channel=ch, control=c, value=v, time=0))
                  for c, v in ((7, volume), (10, pan), (91, reverb), (93, 0))]
        if ch != 9:
            events.append((0, 1, mido.Message("program_change", channel=ch, program=track.mood[part], time=0)))
        for start, length, key, vel in by_part[part]:
            on = int(round(start * step))
            off = on + max(1, int(round(length * step)))
            # At equal ticks note-offs go first, so a repeated key is not cut short.
            events.append((on, 3, mido.Message("note_on", channel=ch, note=key, velocity=vel, time=0)))
            events.append((off, 2, mido.Message("note_off", channel=ch, note=key, velocity=0, time=0)))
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
                        "-o", "synth.cpu-cores=1", "-o", "synth.polyphony=256",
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


def render_track(track, rms_target):
    n = int(round(track.seconds * SR))
    with tempfile.TemporaryDirectory() as tmp:
        mid = os.path.join(tmp, "score.mid")
        write_midi(track, mid)
        out = synthesize(mid)
    loop = np.zeros((n, 2))
    take = min(n, len(out))
    loop[:take] = out[:take]
    pos = n
    while pos < len(out):
        k = min(n, len(out) - pos)
        loop[:k] += out[pos:pos + k]
        pos += k
    return master(loop, rms_target)
