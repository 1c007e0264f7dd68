# The sound effects and one-shot cues, each a short synthesis recipe
# matched to the event that plays it in the game.
import numpy as np

from audio_synth import (SR, decay, fft_filter, fm, midi_hz, noise, onepole,
                         pulse, saw, secs, sine, sweep)


def _t(n):
    return np.arange(n) / SR


def _pad(x, before=0.0, after=0.02):
    return np.concatenate([np.zeros(secs(before)), x, np.zeros(secs(after))])


def _boom(dur, f0, f1, tau, seed, crunch=1.0, lp_start=4000.0, lp_end=300.0):
    n = secs(dur)
    body = sine(sweep(f0, f1, n), n) * decay(n, tau * 0.8, 0.002)
    # Noise through a closing low-pass: the roar of the blast thinning out.
    fc = sweep(lp_start, lp_end, n)
    coef = 1.0 - np.exp(-2.0 * np.pi * fc / SR)
    nz = onepole(noise(n, seed), coef) * decay(n, tau, 0.001) * 2.5 * crunch
    return body + nz


def _blip(notes, step, duty=0.25, tail=0.05, vol_decay=0.08):
    out = []
    for m in notes:
        n = secs(step)
        out.append(pulse(float(midi_hz(m)), n, duty) * decay(n, vol_decay, 0.002))
    last = out[-1]
    out[-1] = np.concatenate([last, last[-1] * np.exp(-np.arange(secs(tail)) / secs(tail) * 5)])
    return np.concatenate(out)


def _chime(midis, spacing, ring=0.5, ratio=3.0):
    total = secs(spacing * len(midis) + ring * 2.5)
    out = np.zeros(total)
    for i, m in enumerate(midis):
        n = total - secs(spacing * i)
        s = fm(float(midi_hz(m)), n, ratio=ratio, index=1.2, index_decay=8.0) * decay(n, ring, 0.001)
        out[secs(spacing * i):] += s
    return out


def _zap(f0, f1, dur, duty=0.5, tau=None):
    n = secs(dur)
    return pulse(sweep(f0, f1, n), n, duty) * decay(n, tau or dur / 3, 0.001)


def _sparkle(seed, count, lo, hi, dur):
    n = secs(dur)
    out = np.zeros(n + secs(0.3))
    rng = np.abs(noise(count * 2, seed))
    for k in range(count):
        start = secs(rng[2 * k] * dur * 0.6)
        m = lo + rng[2 * k + 1] * (hi - lo)
        ln = secs(0.25)
        out[start:start + ln] += sine(float(midi_hz(m)), ln) * decay(ln, 0.05, 0.001)
    return out


def _siren(dur, lo, hi, rate):
    n = secs(dur)
    t = _t(n)
    f = lo + (hi - lo) * (0.5 - 0.5 * np.cos(2 * np.pi * rate * t))
    s = pulse(f, n, 0.3) * 0.6 + saw(f * 0.5, n) * 0.3
    gate = 0.6 + 0.4 * (np.sin(2 * np.pi * rate * 2 * t) > 0)
    env = np.minimum(1.0, t / 0.05) * np.minimum(1.0, (dur - t) / 0.3)
    return fft_filter(s * gate * env, hi=5000.0, circular=False)


def effects():
    """File name -> samples (mono float at SR)."""
    fx = {}
    # Enemy bullets fired: very short, soft and many at once.
    fx["SE/se_tan00.wav"] = _zap(1400, 700, 0.07, 0.5, 0.02)
    fx["SE/se_tan01.wav"] = _zap(900, 380, 0.09, 0.25, 0.03) + noise(secs(0.09), 11) * decay(secs(0.09), 0.01) * 0.3
    fx["SE/se_tan02.wav"] = fft_filter(noise(secs(0.12), 12), lo=2000, hi=7000, circular=False) * decay(secs(0.12), 0.03) \
        + _zap(2000, 1200, 0.12, 0.125, 0.03) * 0.5
    # Sparkles.
    fx["SE/se_kira00.wav"] = _sparkle(21, 9, 88, 100, 0.3)
    fx["SE/se_kira01.wav"] = _sparkle(22, 5, 92, 104, 0.18)
    fx["SE/se_kira02.wav"] = _chime([93, 100], 0.05, 0.12, 4.0)
    # The ship's shot burst: the game starts it 0.3 s in, so the shot sits there.
    shot_n = secs(0.11)
    shot = _zap(700, 180, 0.11, 0.5, 0.03) * 0.7 + \
        fft_filter(noise(shot_n, 31), lo=1500, hi=6000, circular=False) * decay(shot_n, 0.02) * 0.8
    fx["SE/se_shoot1.mp3"] = _pad(shot, before=0.3, after=0.05)
    # Enemy destruction: large and small.
    fx["SE/se_enep01.wav"] = _boom(0.7, 160, 35, 0.18, 41)
    fx["SE/se_enep02.wav"] = _boom(0.35, 300, 80, 0.07, 42, 1.2, 6000, 800)
    fx["SE/se_damage00.wav"] = _zap(500, 300, 0.04, 0.5, 0.01) + noise(secs(0.04), 43) * decay(secs(0.04), 0.006) * 0.5
    # Items.
    fx["SE/se_item00.wav"] = _blip([84, 91], 0.04, 0.5, 0.04)
    fx["SE/se_item01.wav"] = _blip([91, 96], 0.035, 0.25, 0.05)
    fx["SE/se_graze.wav"] = fft_filter(noise(secs(0.05), 51), lo=4000, circular=False) * decay(secs(0.05), 0.008) \
        + sine(3500, secs(0.05)) * decay(secs(0.05), 0.006) * 0.4
    # The ship destroyed: a falling whine into a crunch.
    n = secs(1.0)
    whine = pulse(sweep(1200, 60, n), n, 0.5) * decay(n, 0.35, 0.002) * 0.6
    fx["SE/se_pldead00.wav"] = whine + _boom(1.0, 220, 30, 0.3, 61)
    # Border / shield: a rising swell with a chime on top.
    n = secs(0.9)
    swell = fft_filter(noise(n, 62), lo=800, hi=5000, circular=False) * np.sin(np.pi * _t(n) / 0.9) ** 2 * 0.5
    fx["SE/se_border.wav"] = swell + _chime([79, 86, 91], 0.08, 0.3)[:n] * 0.8
    # The Bomb: a deep boom with a bright rising wash.
    n = secs(1.6)
    wash = fft_filter(noise(n, 63), lo=1500, circular=False) * decay(n, 0.5, 0.15) * 0.4
    fx["SE/se_gun00.wav"] = _boom(1.6, 120, 28, 0.5, 64, 1.0, 2500, 150) + wash + \
        saw(sweep(200, 900, n), n) * decay(n, 0.4, 0.05) * 0.25
    # Spell declaration: a swoosh rising into a ring.
    n = secs(0.7)
    fx["SE/se_cat00.wav"] = fft_filter(noise(n, 65), lo=600, hi=6000, circular=False) * np.sin(np.pi * _t(n) / 0.7) * 0.6 \
        + pulse(sweep(300, 1500, n), n, 0.25) * decay(n, 0.3, 0.2) * 0.4
    # Charge.
    n = secs(0.8)
    fx["SE/se_ch00.wav"] = pulse(sweep(200, 1600, n), n, 0.5) * (0.3 + 0.7 * _t(n) / 0.8) * (0.6 + 0.4 * np.sin(2 * np.pi * 30 * _t(n)))
    fx["SE/se_ex.ogg"] = _boom(1.6, 90, 25, 0.55, 66, 1.3, 3000, 120)
    fx["SE/se_timeout.wav"] = _blip([81], 0.12, 0.5, 0.05, 0.05)
    fx["SE/se_green.mp3"] = _chime([76, 83, 88, 95], 0.06, 0.25)
    # Lasers: charge hum, firing zap, short burst.
    n = secs(0.6)
    fx["SE/se_lazer00.wav"] = saw(sweep(80, 320, n) * (1 + 0.02 * np.sin(2 * np.pi * 18 * _t(n))), n) * \
        np.minimum(1.0, _t(n) / 0.15) * decay(n, 0.3, 0.0)
    n = secs(0.5)
    fx["SE/se_lazer01.wav"] = _zap(2600, 300, 0.5, 0.5, 0.15) + saw(sweep(110, 55, n), n) * decay(n, 0.2) * 0.5
    fx["SE/se_lazer02.wav"] = _zap(3200, 900, 0.22, 0.125, 0.06) * 0.8 + \
        fft_filter(noise(secs(0.22), 71), lo=2500, circular=False) * decay(secs(0.22), 0.04) * 0.4
    # Power.
    fx["SE/se_power0.wav"] = _blip([72, 79], 0.05, 0.5, 0.05)
    fx["SE/se_power1.wav"] = _blip([79, 84, 88], 0.045, 0.5, 0.05)
    fx["SE/se_powerup.wav"] = _blip([72, 76, 79, 84, 88, 91, 96], 0.045, 0.25, 0.15, 0.12)
    fx["SE/se_nep00.wav"] = _boom(0.16, 500, 150, 0.03, 81, 0.8, 7000, 2000)
    # Extend: a bright one-up jingle.
    jingle = _blip([72, 76, 79, 84], 0.08, 0.25, 0.02, 0.2)
    ding = _blip([88], 0.5, 0.25, 0.2, 0.25)
    sparkle = _chime([100], 0.01, 0.3)[:len(ding)]
    ding[:len(sparkle)] += sparkle * 0.3
    fx["SE/se_extend.wav"] = np.concatenate([jingle, ding])
    n = secs(0.35)
    fc = sweep(800, 7000, n)
    bp = fft_filter(noise(n, 91), lo=1200, circular=False)
    fx["SE/se_slash.wav"] = onepole(bp, 1.0 - np.exp(-2 * np.pi * fc / SR)) * np.sin(np.pi * _t(n) / 0.35) ** 0.5 * 1.5
    fx["SE/se_boon00.wav"] = _boom(1.3, 70, 30, 0.45, 92, 0.6, 1200, 100)
    n = secs(0.6)
    fx["SE/se_don00.wav"] = sine(sweep(140, 70, n), n) * decay(n, 0.18, 0.001) + \
        fft_filter(noise(n, 93), hi=1500, circular=False) * decay(n, 0.03) * 0.6
    # One-shot cues.
    fx["SE/se_bosswarning.ogg"] = _siren(3.0, 440, 880, 1.5)
    fx["SE/Se_getbomb.mp3"] = np.concatenate([_blip([67, 72, 76], 0.07, 0.5, 0.0, 0.15),
                                              _blip([79, 84], 0.12, 0.25, 0.3, 0.25)])
    fx["SE/se_hyper.ogg"] = _chime([84, 88, 91, 96, 100], 0.05, 0.3, 2.0)
    n = secs(1.5)
    rise = saw(sweep(110, 880, n), n) * np.minimum(1.0, _t(n) / 1.2) * decay(n, 0.9, 0.0) * 0.5
    fx["SE/se_hyperstart.ogg"] = fft_filter(rise, hi=4000, circular=False) + \
        _pad(_boom(0.8, 150, 40, 0.25, 94), before=0.7)[:n] * 0.9
    fx["SE/se_jacs.ogg"] = np.concatenate([_blip([88], 0.16, 0.5, 0.0, 0.15), _blip([83], 0.16, 0.5, 0.0, 0.15),
                                           _blip([76], 0.45, 0.5, 0.3, 0.3)])
    return fx


def finish(name, x):
    """Level an effect: peaks under the ceiling (lower for the lossy formats,
    whose square edges overshoot), and steady tones no louder than a blast."""
    x = np.asarray(x, dtype=np.float64)
    fade = min(len(x), secs(0.01))
    x[-fade:] *= np.linspace(1.0, 0.0, fade)
    peak = 0.89 if name.endswith(".wav") else 0.7
    m = float(np.max(np.abs(x)))
    rms = float(np.sqrt(np.mean(x * x)))
    if m == 0:
        return x
    return x * min(peak / m, 0.3 / rms)
