# The sound effects and one-shot cues, each a short synthesis recipe matched
# to the event that plays it in the game. Each has an attack (a click or a
# crack, so it reads over the music) and a body; tones sit in the middle and
# noise spreads wide, so the mixer's pan still places the sound.
import numpy as np

from audio_synth import (SR, decay, fft_filter, fm, midi_hz, noise, onepole,
                         pulse, saw, secs, sine, sweep)


def _t(n):
    return np.arange(n) / SR


def _st(left, right):
    n = max(len(left), len(right))
    out = np.zeros((n, 2))
    out[:len(left), 0] = left
    out[:len(right), 1] = right
    return out


def _mid(x):
    return _st(x, x)


def _add(*parts):
    """Sums mono and stereo parts of any lengths."""
    parts = [p if p.ndim == 2 else _mid(p) for p in parts]
    out = np.zeros((max(len(p) for p in parts), 2))
    for p in parts:
        out[:len(p)] += p
    return out


def _seq(*parts):
    parts = [p if p.ndim == 2 else _mid(p) for p in parts]
    return np.concatenate(parts)


def _pad(x, before=0.0, after=0.02):
    x = x if x.ndim == 2 else _mid(x)
    return np.concatenate([np.zeros((secs(before), 2)), x, np.zeros((secs(after), 2))])


def _wide(n, seed, width=0.7):
    """Noise whose sides are partly independent: a blast that fills the field."""
    a, b, c = noise(n, seed), noise(n, seed + 101), noise(n, seed + 202)
    k = np.sqrt(1.0 - width * width)
    return _st(a * k + b * width, a * k + c * width)


def _lowpass(x, fc):
    """Closing (or opening) one-pole low-pass on each side."""
    coef = 1.0 - np.exp(-2.0 * np.pi * np.asarray(fc) / SR)
    if x.ndim == 1:
        return onepole(x, coef)
    return _st(onepole(x[:, 0], coef), onepole(x[:, 1], coef))


def _band(x, lo=None, hi=None):
    if x.ndim == 1:
        return fft_filter(x, lo=lo, hi=hi, circular=False)
    return _st(fft_filter(x[:, 0], lo=lo, hi=hi, circular=False), fft_filter(x[:, 1], lo=lo, hi=hi, circular=False))


def _env(x, e):
    return x * (e[:, None] if x.ndim == 2 else e)


def _crack(seed, dur=0.012, lo=1500.0):
    """The first milliseconds of a hit: bright noise, gone at once."""
    n = secs(dur)
    return fft_filter(noise(n, seed), lo=lo, circular=False) * decay(n, dur / 4, 0.0003)


def _thump(f0, f1, dur, tau):
    """The body: a falling sine, felt more than heard."""
    n = secs(dur)
    return sine(sweep(f0, f1, n), n) * decay(n, tau, 0.001)


def _boom(dur, f0, f1, tau, seed, crunch=1.0, lp_start=4000.0, lp_end=300.0, width=0.7):
    n = secs(dur)
    body = _thump(f0, f1, dur, tau * 0.8) * 1.2
    # Noise through a closing low-pass: the roar of the blast thinning out.
    roar = _env(_lowpass(_wide(n, seed, width), sweep(lp_start, lp_end, n)), decay(n, tau, 0.001) * 2.5 * crunch)
    return _add(body, roar, _crack(seed + 7) * 0.8)


def _blip(notes, step, duty=0.25, tail=0.05, vol_decay=0.08):
    out = []
    for m in notes:
        n = secs(step)
        f = float(midi_hz(m))
        # An octave-up sine on top gives the square a bell-like front.
        tone = pulse(f, n, duty) + sine(2 * f, n) * decay(n, 0.02, 0.0005) * 0.5
        out.append(tone * decay(n, vol_decay, 0.001))
    last = out[-1]
    out[-1] = np.concatenate([last, last[-1] * np.exp(-np.arange(secs(tail)) / secs(tail) * 5)])
    return np.concatenate(out)


def _chime(midis, spacing, ring=0.5, ratio=3.0, spread=0.5):
    """Struck bells, each a little to one side in turn."""
    total = secs(spacing * len(midis) + ring * 2.5)
    out = np.zeros((total, 2))
    for i, m in enumerate(midis):
        n = total - secs(spacing * i)
        s = fm(float(midi_hz(m)), n, ratio=ratio, index=1.2, index_decay=8.0) * decay(n, ring, 0.001)
        p = spread * (1 if i % 2 else -1) * (0.5 + 0.5 * (i > 0))
        out[secs(spacing * i):, 0] += s * np.sqrt(0.5 * (1 - p))
        out[secs(spacing * i):, 1] += s * np.sqrt(0.5 * (1 + p))
    return out * np.sqrt(2)


def _zap(f0, f1, dur, duty=0.5, tau=None):
    n = secs(dur)
    return pulse(sweep(f0, f1, n), n, duty) * decay(n, tau or dur / 3, 0.0005)


def _pair(make, detune=0.006):
    """A tone with a slightly detuned copy either side: thick and wide, and
    still whole when the sides are summed."""
    c = make(1.0)
    return _st(c + 0.5 * make(1.0 - detune), c + 0.5 * make(1.0 + detune)) / 1.5


def _sparkle(seed, count, lo, hi, dur):
    n = secs(dur)
    out = np.zeros((n + secs(0.3), 2))
    rng = np.abs(noise(count * 3, seed))
    for k in range(count):
        start = secs(rng[3 * k] * dur * 0.6)
        m = lo + rng[3 * k + 1] * (hi - lo)
        p = rng[3 * k + 2] * 1.2 - 0.6
        ln = secs(0.25)
        s = sine(float(midi_hz(m)), ln) * decay(ln, 0.05, 0.0005)
        out[start:start + ln, 0] += s * np.sqrt(1 - p)
        out[start:start + ln, 1] += s * np.sqrt(1 + p)
    return out


def _siren(dur, lo, hi, rate):
    """Urgent, not painful: a rounded two-voice wail with a soft gate, no fizz on top."""
    n = secs(dur)
    t = _t(n)
    f = lo + (hi - lo) * (0.5 - 0.5 * np.cos(2 * np.pi * rate * t))

    def voice(k):
        return pulse(f * k, n, 0.4) * 0.5 + saw(f * 0.5 * k, n) * 0.35 + sine(f * k, n) * 0.4
    s = _band(_pair(voice, 0.004), lo=150.0, hi=2800.0)
    gate = 0.65 + 0.35 * (0.5 + 0.5 * np.tanh(6 * np.sin(2 * np.pi * rate * 2 * t)))
    env = np.minimum(1.0, t / 0.05) * np.minimum(1.0, (dur - t) / 0.3)
    return _env(s, gate * env)


def effects():
    """File name -> samples (float at SR; mono, or stereo as (n, 2))."""
    fx = {}
    # Enemy bullets fired: very short, soft and many at once.
    fx["SE/se_tan00.wav"] = _add(_zap(1400, 700, 0.07, 0.5, 0.02), _crack(10, 0.006, 3000) * 0.5)
    fx["SE/se_tan01.wav"] = _add(_zap(900, 380, 0.09, 0.25, 0.03), noise(secs(0.09), 11) * decay(secs(0.09), 0.01) * 0.3,
                                 _thump(300, 150, 0.05, 0.015) * 0.4)
    n = secs(0.12)
    fx["SE/se_tan02.wav"] = _add(_env(_band(_wide(n, 12, 0.5), lo=2000, hi=7000), decay(n, 0.03)),
                                 _zap(2000, 1200, 0.12, 0.125, 0.03) * 0.5)
    # Sparkles.
    fx["SE/se_kira00.wav"] = _sparkle(21, 9, 88, 100, 0.3)
    fx["SE/se_kira01.wav"] = _sparkle(22, 5, 92, 104, 0.18)
    fx["SE/se_kira02.wav"] = _chime([93, 100], 0.05, 0.12, 4.0)
    # The ship's shot burst, short and dry: the game starts it 0.3 s in, so the shot sits there.
    shot_n = secs(0.1)
    shot = _add(_crack(30, 0.008, 2500) * 1.2, _zap(700, 180, 0.1, 0.5, 0.025) * 0.6, _thump(220, 90, 0.06, 0.02) * 0.9,
                fft_filter(noise(shot_n, 31), lo=1500, hi=6000, circular=False) * decay(shot_n, 0.015) * 0.7)
    fx["SE/se_shoot1.mp3"] = _pad(shot, before=0.3, after=0.05)
    # Enemy destruction: large with weight, small with a punch.
    fx["SE/se_enep01.wav"] = _boom(0.8, 110, 30, 0.22, 41, 1.0, 5000, 250)
    fx["SE/se_enep02.wav"] = _boom(0.4, 200, 50, 0.08, 42, 1.2, 7000, 700, 0.5)
    fx["SE/se_damage00.wav"] = _add(_zap(500, 300, 0.04, 0.5, 0.01), _crack(43, 0.01) * 0.8, _thump(260, 140, 0.04, 0.012) * 0.5)
    # Items.
    fx["SE/se_item00.wav"] = _blip([84, 91], 0.04, 0.5, 0.04)
    fx["SE/se_item01.wav"] = _blip([91, 96], 0.035, 0.25, 0.05)
    n = secs(0.05)
    fx["SE/se_graze.wav"] = _add(_env(_band(_wide(n, 51, 0.6), lo=4000), decay(n, 0.008)),
                                 sine(3500, n) * decay(n, 0.006) * 0.4)
    # The ship destroyed: a falling whine into a crunch.
    n = secs(1.1)
    whine = pulse(sweep(1200, 60, n), n, 0.5) * decay(n, 0.35, 0.002) * 0.5
    fx["SE/se_pldead00.wav"] = _add(whine, _boom(1.1, 180, 28, 0.32, 61, 1.1))
    # Border / shield: a rising swell with a chime on top.
    n = secs(0.9)
    swell = _env(_band(_wide(n, 62), lo=800, hi=5000), np.sin(np.pi * _t(n) / 0.9) ** 2 * 0.5)
    fx["SE/se_border.wav"] = _add(swell, _chime([79, 86, 91], 0.08, 0.3)[:n] * 0.8)
    # The Bomb, big: a sub drop under a wide roar and a bright rising wash.
    n = secs(1.8)
    wash = _env(_band(_wide(n, 63, 0.9), lo=1500), decay(n, 0.5, 0.15) * 0.4)
    rise = _pair(lambda k: saw(sweep(200 * k, 900 * k, n), n), 0.01)
    fx["SE/se_gun00.wav"] = _add(_boom(1.8, 90, 24, 0.6, 64, 1.1, 3000, 120, 0.9), wash,
                                 _env(rise, decay(n, 0.4, 0.05) * 0.2), _thump(60, 30, 1.2, 0.45) * 0.8)
    # Spell declaration: a swoosh rising into a ring.
    n = secs(0.7)
    fx["SE/se_cat00.wav"] = _add(_env(_band(_wide(n, 65), lo=600, hi=6000), np.sin(np.pi * _t(n) / 0.7) * 0.6),
                                 pulse(sweep(300, 1500, n), n, 0.25) * decay(n, 0.3, 0.2) * 0.4)
    # Charge.
    n = secs(0.8)
    fx["SE/se_ch00.wav"] = _env(_pair(lambda k: pulse(sweep(200 * k, 1600 * k, n), n, 0.5)),
                                (0.3 + 0.7 * _t(n) / 0.8) * (0.6 + 0.4 * np.sin(2 * np.pi * 30 * _t(n))))
    fx["SE/se_ex.ogg"] = _boom(1.7, 80, 24, 0.6, 66, 1.3, 3500, 120, 0.85)
    fx["SE/se_timeout.wav"] = _blip([81], 0.12, 0.5, 0.05, 0.05)
    fx["SE/se_green.mp3"] = _chime([76, 83, 88, 95], 0.06, 0.25)
    # Lasers: charge hum, firing zap, short burst.
    n = secs(0.6)
    fx["SE/se_lazer00.wav"] = _env(_pair(lambda k: saw(sweep(80 * k, 320 * k, n) * (1 + 0.02 * np.sin(2 * np.pi * 18 * _t(n))), n)),
                                   np.minimum(1.0, _t(n) / 0.15) * decay(n, 0.3, 0.0))
    n = secs(0.5)
    fx["SE/se_lazer01.wav"] = _add(_crack(70) * 0.7, _zap(2600, 300, 0.5, 0.5, 0.15),
                                   _env(_pair(lambda k: saw(sweep(110 * k, 55 * k, n), n)), decay(n, 0.2) * 0.5))
    n = secs(0.22)
    fx["SE/se_lazer02.wav"] = _add(_zap(3200, 900, 0.22, 0.125, 0.06) * 0.8,
                                   _env(_band(_wide(n, 71, 0.5), lo=2500), decay(n, 0.04) * 0.4))
    # Power.
    fx["SE/se_power0.wav"] = _blip([72, 79], 0.05, 0.5, 0.05)
    fx["SE/se_power1.wav"] = _blip([79, 84, 88], 0.045, 0.5, 0.05)
    fx["SE/se_powerup.wav"] = _add(_blip([72, 76, 79, 84, 88, 91, 96], 0.045, 0.25, 0.15, 0.12),
                                   _pad(_chime([96], 0.01, 0.3), before=0.27)[:secs(0.5)] * 0.3)
    fx["SE/se_nep00.wav"] = _boom(0.18, 400, 120, 0.035, 81, 0.8, 7000, 2000, 0.4)
    # Extend: a bright one-up jingle.
    jingle = _blip([72, 76, 79, 84], 0.08, 0.25, 0.02, 0.2)
    ding = _blip([88], 0.5, 0.25, 0.2, 0.25)
    fx["SE/se_extend.wav"] = _seq(jingle, _add(ding, _chime([100], 0.01, 0.3)[:len(ding)] * 0.3))
    # A blade's slash sweeps across the field.
    n = secs(0.35)
    fc = sweep(800, 7000, n)
    bp = _lowpass(fft_filter(noise(n, 91), lo=1200, circular=False), fc) * np.sin(np.pi * _t(n) / 0.35) ** 0.5 * 1.5
    across = _t(n) / 0.35
    fx["SE/se_slash.wav"] = _st(bp * np.sqrt(1 - 0.6 * across), bp * np.sqrt(0.4 + 0.6 * across))
    fx["SE/se_boon00.wav"] = _boom(1.4, 60, 26, 0.5, 92, 0.7, 1400, 90, 0.8)
    n = secs(0.6)
    fx["SE/se_don00.wav"] = _add(_thump(140, 60, 0.6, 0.2) * 1.2, _crack(93, 0.015, 800) * 0.6,
                                 fft_filter(noise(n, 93), hi=1500, circular=False) * decay(n, 0.03) * 0.6)
    # One-shot cues.
    fx["SE/se_bosswarning.ogg"] = _siren(3.0, 440, 880, 1.5)
    fx["SE/Se_getbomb.mp3"] = _seq(_blip([67, 72, 76], 0.07, 0.5, 0.0, 0.15),
                                   _add(_blip([79, 84], 0.12, 0.25, 0.3, 0.25), _chime([91], 0.01, 0.3)[:secs(0.54)] * 0.3))
    fx["SE/se_hyper.ogg"] = _chime([84, 88, 91, 96, 100], 0.05, 0.3, 2.0, 0.7)
    # Hyper's start, big: a wide rise that lands on a blast.
    n = secs(1.6)
    rise = _env(_pair(lambda k: saw(sweep(110 * k, 880 * k, n), n), 0.01),
                np.minimum(1.0, _t(n) / 1.2) * decay(n, 0.9, 0.0) * 0.5)
    fx["SE/se_hyperstart.ogg"] = _add(_band(rise, hi=4000), _pad(_boom(0.9, 130, 32, 0.3, 94, 1.0, 4000, 200, 0.9), before=0.7)[:n] * 0.9)
    fx["SE/se_jacs.ogg"] = _seq(_blip([88], 0.16, 0.5, 0.0, 0.15), _blip([83], 0.16, 0.5, 0.0, 0.15),
                                _blip([76], 0.45, 0.5, 0.3, 0.3))
    return fx


# Effects are driven into a soft clip by this much: a denser body at the same peak.
DRIVE = 2.0
# Peaks leave the music room: the densest moments of a stage (a Bomb among
# explosions under rapid fire) stay under full scale. Hyper's start plays at
# full volume whatever the effect volume, so it sits lower still.
PEAK = {".wav": 0.5, ".ogg": 0.45, ".mp3": 0.45}
PEAK_OF = {"SE/se_hyperstart.ogg": 0.4}
STEADY_RMS = 0.17


def finish(name, x):
    """Level an effect: drive it for body, peaks under the ceiling (lower for the
    lossy formats, whose edges overshoot), and steady tones no louder than a blast."""
    x = np.asarray(x, dtype=np.float64)
    x = x if x.ndim == 2 else _mid(x)
    fade = min(len(x), secs(0.01))
    x[-fade:] *= np.linspace(1.0, 0.0, fade)[:, None]
    m = float(np.max(np.abs(x)))
    if m == 0:
        return x
    x = np.tanh(DRIVE * x / m) / np.tanh(DRIVE)
    peak = PEAK_OF.get(name, PEAK[name[-4:]])
    rms = float(np.sqrt(np.mean(x * x)))
    return x * min(peak, STEADY_RMS / rms)
