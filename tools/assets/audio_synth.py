# Sound building blocks for the generated audio: deterministic noise and
# dice, band-limited oscillators, envelopes, filters and the scales the
# music is written in.
import numpy as np

SR = 44100


class Dice:
    """Small xorshift generator: the same choices on every machine and numpy."""

    def __init__(self, seed):
        self.s = (seed * 2654435761 + 0x9E3779B9) & 0xFFFFFFFF or 1

    def next(self):
        s = self.s
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.s = s
        return s

    def below(self, n):
        return self.next() % n

    def pick(self, seq):
        return seq[self.below(len(seq))]

    def chance(self, p):
        return self.next() < p * 4294967296.0


def noise(n, seed):
    # Integer hash of the sample index, so no library generator is involved.
    with np.errstate(over="ignore"):
        x = np.arange(n, dtype=np.uint32) + np.uint32((seed * 7919) & 0xFFFFFFFF)
        x = x * np.uint32(0x9E3779B1)
        x ^= x >> np.uint32(15)
        x = x * np.uint32(0x85EBCA6B)
        x ^= x >> np.uint32(13)
        x = x * np.uint32(0xC2B2AE35)
        x ^= x >> np.uint32(16)
    return x.astype(np.float64) / 2147483648.0 - 1.0


def secs(t):
    return int(round(t * SR))


def midi_hz(m):
    return 440.0 * 2.0 ** ((np.asarray(m, dtype=np.float64) - 69.0) / 12.0)


def phase_of(freq, n):
    """Phase in cycles for a constant or per-sample frequency."""
    f = np.broadcast_to(np.asarray(freq, dtype=np.float64), (n,))
    ph = np.cumsum(f) / SR
    return ph - f / SR, f / SR


def _blep(t, dt):
    r = np.zeros_like(t)
    m = t < dt
    x = t[m] / dt[m]
    r[m] = x + x - x * x - 1.0
    m = t > 1.0 - dt
    x = (t[m] - 1.0) / dt[m]
    r[m] = x * x + x + x + 1.0
    return r


def saw(freq, n):
    ph, dt = phase_of(freq, n)
    t = ph % 1.0
    return 2.0 * t - 1.0 - _blep(t, np.maximum(dt, 1e-9))


def pulse(freq, n, duty=0.5):
    ph, dt = phase_of(freq, n)
    dt = np.maximum(dt, 1e-9)
    t1 = ph % 1.0
    t2 = (ph - duty) % 1.0
    a = 2.0 * t1 - 1.0 - _blep(t1, dt)
    b = 2.0 * t2 - 1.0 - _blep(t2, dt)
    return 0.5 * (a - b)


def tri(freq, n):
    ph, _ = phase_of(freq, n)
    return 4.0 * np.abs((ph + 0.25) % 1.0 - 0.5) - 1.0


def sine(freq, n):
    ph, _ = phase_of(freq, n)
    return np.sin(2.0 * np.pi * ph)


def fm(freq, n, ratio=2.0, index=2.0, index_decay=6.0):
    ph, _ = phase_of(freq, n)
    t = np.arange(n) / SR
    mod = index * np.exp(-index_decay * t) * np.sin(2.0 * np.pi * ph * ratio)
    return np.sin(2.0 * np.pi * ph + mod)


def sweep(f0, f1, n, curve="exp"):
    if n <= 1:
        return np.full(max(n, 1), float(f0))
    x = np.linspace(0.0, 1.0, n)
    if curve == "exp":
        return f0 * (f1 / f0) ** x
    return f0 + (f1 - f0) * x


def adsr(n, a=0.005, d=0.05, s=0.7, r=0.05, hold=None):
    """Envelope over n samples; the note is held for `hold` samples then released."""
    hold = n - secs(r) if hold is None else hold
    hold = max(1, min(hold, n))
    e = np.zeros(n)
    na, nd = max(1, secs(a)), max(1, secs(d))
    t = np.arange(hold)
    body = np.where(t < na, t / na, s + (1.0 - s) * np.exp(-(t - na) / nd * 3.0))
    e[:hold] = body
    level = body[-1]
    tail = n - hold
    if tail > 0:
        e[hold:] = level * np.exp(-np.arange(tail) / max(1, secs(r)) * 5.0)
    return e


def decay(n, tau, attack=0.002):
    t = np.arange(n) / SR
    a = np.minimum(1.0, t / max(attack, 1e-6))
    return a * np.exp(-t / tau)


def fft_filter(x, lo=None, hi=None, circular=True):
    """Brick-ish band filter with soft edges; circular so loops stay seamless."""
    n = len(x)
    pad = 0 if circular else min(n, SR // 4)
    y = np.concatenate([x, np.zeros(pad)]) if pad else x
    spectrum = np.fft.rfft(y)
    f = np.fft.rfftfreq(len(y), 1.0 / SR)
    g = np.ones_like(f)
    if lo:
        g *= 1.0 / (1.0 + (lo / np.maximum(f, 1e-3)) ** 4)
    if hi:
        g *= 1.0 / (1.0 + (f / hi) ** 4)
    out = np.fft.irfft(spectrum * g, len(y))
    return out[:n]


def onepole(x, coef):
    """Per-sample low-pass with a time-varying coefficient (short sounds only)."""
    c = np.broadcast_to(np.asarray(coef, dtype=np.float64), x.shape)
    y = np.empty_like(x)
    z = 0.0
    for i in range(len(x)):
        z += c[i] * (x[i] - z)
        y[i] = z
    return y


# ---- scales ----------------------------------------------------------------

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
    "mixolydian": [0, 2, 4, 5, 7, 9, 10],
    "phrygian": [0, 1, 3, 5, 7, 8, 10],
}
