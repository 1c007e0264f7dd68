# The music: a bar sequencer that turns a short description of each track
# (key, scale, tempo, chord progressions, song form) into a score of lead,
# counter-line, arpeggio, pad, bass and drums for General MIDI instruments.
# audio_render.py plays the score through a SoundFont into a seamless loop.
from audio_synth import SCALES, Dice

# Rhythms of one bar in sixteenth steps: (start, length).
RHYTHMS = [
    [(0, 4), (4, 2), (6, 2), (8, 4), (12, 4)],
    [(0, 3), (3, 3), (6, 2), (8, 2), (10, 2), (12, 4)],
    [(0, 2), (2, 2), (4, 4), (8, 6), (14, 2)],
    [(0, 6), (6, 2), (8, 4), (12, 2), (14, 2)],
    [(0, 4), (4, 4), (8, 8)],
    [(0, 2), (2, 2), (4, 2), (6, 2), (8, 4), (12, 4)],
    [(2, 2), (4, 2), (6, 4), (10, 2), (12, 4)],
    [(0, 3), (3, 5), (8, 3), (11, 5)],
]
CADENCES = [
    [(0, 4), (4, 4), (8, 8)],
    [(0, 2), (2, 2), (4, 12)],
    [(0, 6), (6, 10)],
    [(0, 16)],
]
STEPS = [-2, -1, -1, 1, 1, 2, 0, 3, -3, 1, -1]

BASS = {
    "drive": [(i * 2, 2, 12 if i % 2 else 0) for i in range(8)],
    "pulse": [(i * 2, 2, 0) for i in range(7)] + [(14, 2, 7)],
    "gallop": [(0, 2, 0), (3, 1, 0), (4, 2, 12), (6, 1, 0), (7, 1, 0), (8, 2, 0),
               (11, 1, 0), (12, 2, 7), (14, 2, 12)],
    "half": [(0, 8, 0), (8, 8, 7)],
    "walk": [(0, 4, 0), (4, 4, 7), (8, 4, 12), (12, 4, 7)],
    "synco": [(0, 3, 0), (3, 3, 0), (6, 2, 12), (8, 3, 0), (11, 3, 0), (14, 2, 7)],
    "march": [(0, 4, 0), (4, 4, 7), (8, 4, 0), (12, 2, 7), (14, 2, 12)],
}

# kick, snare, hat: x = hit, o = soft hit, O = open hat.
DRUMS = {
    "rock": ("x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x."),
    "drive": ("x...x...x...x...", "....x.......x..o", ".xx.xxO..xx.xxO."),
    "boss": ("x..x..x.x..x..x.", "....x..o....x.xo", "xxxxxxxxxxxxxxxx"),
    "calm": ("x.......x.......", "........x.......", "x...x...x...x..."),
    "soft": ("x...............", "................", "..x...x...x...xO"),
    "march": ("x.......x.......", "x..ox.o.x.oox.xx", "x.x.x.x.x.x.x.x."),
    "half": ("x.........x.....", "........x.......", "x.x.x.x.x.x.x.x."),
    "none": ("................", "................", "................"),
}
FILL = "....x.x.xoxoxxxx"

# MIDI channel, pan (0..127), channel volume and reverb send of each part.
# Counter-line and arpeggio sit either side of the lead, so the mix is wide.
PARTS = {
    "lead": (0, 64, 112, 40),
    "counter": (1, 38, 88, 45),
    "arp": (2, 92, 80, 50),
    "pad": (3, 64, 74, 70),
    "bass": (4, 64, 108, 12),
    "drums": (9, 64, 112, 30),
}
DRUM_KEYS = {"kick": 36, "snare": 38, "hat": 42, "ohat": 46, "crash": 49}

# What each kind of section plays.
ROLES = {
    "intro": dict(lead=False, counter=False, arp=True, pad=True, drums="half", fill=True),
    "A": dict(lead=True, counter=False, arp=False, pad=True, drums=None, fill=True),
    "B": dict(lead=True, counter=True, arp=True, pad=True, drums=None, fill=True),
    "C": dict(lead=True, counter=False, arp=True, pad=False, drums=None, fill=True),
    "break": dict(lead=True, counter=False, arp=True, pad=True, drums="soft", fill=True),
}

# General MIDI programs (from 0) for each mood's parts.
MOODS = {
    "drive": dict(lead=30, counter=29, arp=27, pad=48, bass=34, drums="rock", bass_line="drive",
                  arp_pat=[0, 1, 2, 3], lead_oct=5),
    "drive2": dict(lead=29, counter=61, arp=45, pad=50, bass=38, drums="drive", bass_line="synco",
                   arp_pat=[0, 2, 1, 3], lead_oct=5),
    "boss": dict(lead=30, counter=61, arp=45, pad=48, bass=34, drums="boss", bass_line="gallop",
                 arp_pat=[0, 1, 2, 3, 2, 1], lead_oct=5),
    "calm": dict(lead=60, counter=9, arp=46, pad=48, bass=32, drums="calm", bass_line="walk",
                 arp_pat=[0, 1, 2, 1], lead_oct=5),
    "gentle": dict(lead=73, counter=11, arp=46, pad=49, bass=32, drums="soft", bass_line="half",
                   arp_pat=[0, 1, 2, 3], lead_oct=5),
    "fanfare": dict(lead=56, counter=60, arp=9, pad=61, bass=58, drums="march", bass_line="march",
                    arp_pat=[0, 1, 2, 3], lead_oct=5),
}


class Track:
    def __init__(self, key, scale, bpm, seed, mood, sections, form, bar_seconds=None):
        self.key, self.scale, self.seed, self.mood = key, SCALES[scale], seed, MOODS[mood]
        self.bar = bar_seconds if bar_seconds else 240.0 / bpm
        self.step = self.bar / 16.0
        self.sections = sections  # name -> (role, chords, drums override or None)
        self.bars = []
        for entry in form:
            name, lo, hi = entry if isinstance(entry, tuple) else (entry, 0, None)
            count = len(sections[name][1])
            self.bars += [(name, i) for i in range(lo, count if hi is None else hi)]
        self.seconds = self.bar * len(self.bars)
        self.melodies = {}
        self.steps = 16 * len(self.bars)

    # -- harmony
    def degree_midi(self, deg, octave):
        return self.key + 12 * (octave - 4) + 12 * (deg // 7) + self.scale[deg % 7]

    def chord_tones(self, root):
        return [root, root + 2, root + 4]

    # -- melody: a two-bar motif, repeated and varied, with cadences
    def melody(self, name):
        if name in self.melodies:
            return self.melodies[name]
        chords = self.sections[name][1]
        d = Dice(self.seed * 131 + sum(ord(c) * (i + 7) for i, c in enumerate(name)))
        motif = [d.pick(RHYTHMS), d.pick(RHYTHMS)]
        contour = [[d.pick(STEPS) for _ in r] for r in motif]
        cur = 7 + chords[0] % 7 + 2 * d.below(2)
        bars = []
        for b, chord in enumerate(chords):
            phrase, half = divmod(b, 2)
            last = b == len(chords) - 1
            if last or (phrase % 4 == 3 and half == 1):
                rhythm, steps = d.pick(CADENCES), None
            elif phrase % 2 == 1 and half == 1:
                rhythm = d.pick(RHYTHMS)
                steps = [d.pick(STEPS) for _ in rhythm]
            else:
                rhythm, steps = motif[half], contour[half]
            notes = []
            tones = self.chord_tones(chord % 7)
            for i, (st, ln) in enumerate(rhythm):
                if steps is None:
                    cand = cur + (0 if i == len(rhythm) - 1 else d.pick([-1, 1, 0]))
                else:
                    cand = cur + steps[i]
                if st in (0, 8) or ln >= 4 or (steps is None and i == len(rhythm) - 1):
                    cand = min((t + 7 * o for t in tones for o in range(0, 4)),
                               key=lambda x: (abs(x - cand), x))
                while cand > 16:
                    cand -= 7
                while cand < 4:
                    cand += 7
                cur = cand
                notes.append((st, ln, cand))
            bars.append(notes)
        self.melodies[name] = bars
        return bars

    # -- score: notes as (part, start step, length in steps, key, velocity)
    def score(self):
        m = self.mood
        notes = []
        prev_name = None
        for b, (name, i) in enumerate(self.bars):
            role_name, chords, drums_over = self.sections[name]
            role = ROLES[role_name]
            s0 = b * 16
            chord = chords[i]
            root = chord % 7 + 7 * (chord // 7)
            tones = [self.degree_midi(root + k, 4) for k in (0, 2, 4)]
            bass_root = self.degree_midi(root, 2)
            if bass_root > self.key - 12 + 7:
                bass_root -= 12
            for st, ln, iv in BASS[m["bass_line"]]:
                notes.append(("bass", s0 + st, ln * 0.85, bass_root + iv, 104 if st % 4 == 0 else 92))
            if role["pad"]:
                for t in tones:
                    notes.append(("pad", s0, 16, t, 72))
            if role["arp"]:
                pat = m["arp_pat"]
                arp_tones = tones + [tones[0] + 12]
                for st in range(16):
                    notes.append(("arp", s0 + st, 0.7, arp_tones[pat[st % len(pat)]] + 12, 84 if st % 4 == 0 else 68))
            if role["lead"]:
                for st, ln, deg in self.melody(name)[i]:
                    notes.append(("lead", s0 + st, ln * 0.92, self.degree_midi(deg, m["lead_oct"] - 1), 104))
                    if role["counter"]:
                        notes.append(("counter", s0 + st, ln * 0.92, self.degree_midi(deg - 2, m["lead_oct"] - 1), 88))
            pattern = drums_over or role["drums"] or m["drums"]
            ks, ss, hs = DRUMS[pattern]
            if role["fill"] and i == len(chords) - 1 and pattern not in ("none", "soft"):
                ss = FILL
            for st in range(16):
                if ks[st] in "xo":
                    notes.append(("drums", s0 + st, 1, DRUM_KEYS["kick"], 118 if ks[st] == "x" else 80))
                if ss[st] in "xo":
                    notes.append(("drums", s0 + st, 1, DRUM_KEYS["snare"], 108 if ss[st] == "x" else 62))
                if hs[st] == "x":
                    notes.append(("drums", s0 + st, 1, DRUM_KEYS["hat"], 80 if st % 4 == 0 else 62))
                elif hs[st] == "O":
                    notes.append(("drums", s0 + st, 2, DRUM_KEYS["ohat"], 76))
            if name != prev_name and i == 0 and role_name != "intro" and pattern != "none":
                notes.append(("drums", s0, 4, DRUM_KEYS["crash"], 100))
            prev_name = name
        return notes


# Progressions of eight bars, scale degrees from 0.
MINOR_A = [0, 5, 2, 6, 0, 5, 3, 4]
MINOR_B = [5, 6, 0, 0, 5, 6, 4, 4]
MINOR_C = [3, 4, 0, 5, 3, 4, 4, 4]
MINOR_D = [0, 0, 5, 5, 3, 3, 4, 4]
MINOR_E = [0, 3, 5, 4, 0, 3, 4, 4]
MAJOR_A = [0, 4, 5, 3, 0, 4, 3, 4]
MAJOR_B = [3, 4, 2, 5, 3, 4, 0, 0]
MAJOR_C = [5, 3, 0, 4, 5, 3, 4, 4]


def _standard(prog_a, prog_b, prog_c, intro_drums="half"):
    return {
        "intro": ("intro", prog_a[:2], intro_drums),
        "A": ("A", prog_a, None),
        "A2": ("B", prog_a, None),
        "B": ("B", prog_b, None),
        "C": ("C", prog_c, None),
        "K": ("break", prog_c, None),
    }


def tracks():
    """Every music file with its track; lengths follow from the forms."""
    t = {}
    # Title: calm and heroic.
    t["Music/title.ogg"] = Track(62, "major", 96, 11, "calm",
                                 _standard(MAJOR_A, MAJOR_B, MAJOR_C, "soft"),
                                 ["intro", "A", "B", "A2"])
    # Stage 1 jumps from 32..48 s to 49.9 s: ten bars of 1.79 s apart, and bar 27
    # repeats bar 17, so the jump lands on the same beat of the same music.
    t["Music/music1.ogg"] = Track(64, "dorian", 0, 21, "drive",
                                  _standard(MINOR_A, MINOR_B, MINOR_E),
                                  ["intro", "A", "A2", "B", ("A2", 6, 8), "C"],
                                  bar_seconds=1.79)
    t["Music/music2.ogg"] = Track(57, "minor", 148, 22, "drive2",
                                  _standard(MINOR_D, MINOR_C, MINOR_A),
                                  ["intro", "A", "A2", "B", "K", "C"])
    t["Music/music3.mp3"] = Track(66, "minor", 138, 23, "drive",
                                  _standard(MINOR_E, MINOR_A, MINOR_B),
                                  ["intro", "A", "B", "A2", "K", "C"])
    t["Music/music4.mp3"] = Track(60, "harmonic", 158, 24, "drive2",
                                  _standard(MINOR_A, MINOR_D, MINOR_C),
                                  ["intro", "A", "A2", "B", "C", "K", "B"])
    # Stage 5 jumps from 209.6..215 s back to 121.7 s: 48 bars of 1.83125 s apart;
    # bars 114.. repeat bars 66.. so the jump is seamless.
    s5 = _standard(MINOR_B, MINOR_E, MINOR_C)
    s5.update({"D": ("C", MINOR_D, None), "E": ("A", MINOR_A, None), "E2": ("B", MINOR_A, None),
               "F": ("B", MINOR_C, None), "G": ("break", MINOR_E, None)})
    t["Music/music5.mp3"] = Track(67, "dorian", 0, 25, "drive",
                                  s5,
                                  ["intro", "A", "A2", "B", "K", "C", "A", "A2", "D",
                                   "E", "E2", "F", "G", "C", "A2", ("E", 0, 6)],
                                  bar_seconds=1.83125)
    t["Music/music6.mp3"] = Track(59, "minor", 168, 26, "drive2",
                                  _standard(MINOR_C, MINOR_A, MINOR_D),
                                  ["intro", "A", "A2", "B", "C", "K", "A2"])
    bosses = [(64, "harmonic", 160), (62, "phrygian", 166), (65, "minor", 156),
              (61, "harmonic", 172), (63, "minor", 164), (58, "harmonic", 176)]
    progs = [(MINOR_D, MINOR_A, MINOR_C), (MINOR_A, MINOR_E, MINOR_B), (MINOR_E, MINOR_D, MINOR_A),
             (MINOR_C, MINOR_A, MINOR_D), (MINOR_B, MINOR_D, MINOR_E), (MINOR_D, MINOR_C, MINOR_B)]
    for k, ((key, scale, bpm), pr) in enumerate(zip(bosses, progs), start=1):
        t["Music/music%dboss.mp3" % k] = Track(key, scale, bpm, 30 + k, "boss", _standard(*pr),
                                               ["intro", "A", "A2", "B", "C", "A2"])
    t["Music/finalboss.mp3"] = Track(62, "harmonic", 180, 40, "boss",
                                     _standard(MINOR_A, MINOR_C, MINOR_D),
                                     ["intro", "A", "A2", "B", "K", "C", "A2"])
    t["Music/ZRV.ogg"] = Track(63, "harmonic", 164, 41, "boss",
                               _standard(MINOR_E, MINOR_B, MINOR_A),
                               ["intro", "A", "B", "A2", "C", "K", "B"])
    t["Music/staff.mp3"] = Track(65, "major", 84, 42, "gentle",
                                 _standard(MAJOR_C, MAJOR_A, MAJOR_B, "soft"),
                                 ["intro", "A", "B", "A2"])
    clear = {"F": ("B", [0, 3, 4, 0], "march"), "V": ("break", [3, 0], "soft")}
    t["Music/Stage Clear.ogg"] = Track(70, "major", 120, 43, "fanfare", clear, ["F", "V"])
    return t
