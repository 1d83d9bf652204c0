#!/usr/bin/env python3
"""Synthesises the sound effects of the city's sound player into assets/sounds/NAME.wav.

Every clip is made here from tones, noise and envelopes (16-bit mono, 22050 Hz), with a fixed
random seed, so running the script again writes the same files byte for byte.

    python3 tools/make_sounds.py [--out DIR]   (writes DIR/sounds; DIR defaults to the assets)
"""

import math
import os
import random
import struct
import wave

from content import arguments

RATE = 22050
SEED = 20240611


def samples(seconds):
    return int(seconds * RATE)


def tone(freq, seconds, shape="sine", vibrato=0.0, vibrato_rate=0.0, glide_to=None):
    """A tone of `shape` whose pitch may glide linearly to `glide_to` and wobble by `vibrato`."""
    out = []
    phase = 0.0
    n = samples(seconds)
    for i in range(n):
        t = i / RATE
        f = freq if glide_to is None else freq + (glide_to - freq) * i / max(n - 1, 1)
        if vibrato:
            f *= 1 + vibrato * math.sin(2 * math.pi * vibrato_rate * t)
        phase += f / RATE
        p = phase % 1.0
        if shape == "sine":
            v = math.sin(2 * math.pi * p)
        elif shape == "square":
            v = 1.0 if p < 0.5 else -1.0
        elif shape == "saw":
            v = 2 * p - 1
        else:  # triangle
            v = 4 * abs(p - 0.5) - 1
        out.append(v)
    return out


def noise(seconds, rng, smooth=0.0):
    """White noise, or darker noise through a one-pole low-pass when `smooth` is near 1."""
    out = []
    last = 0.0
    for _ in range(samples(seconds)):
        last = smooth * last + (1 - smooth) * rng.uniform(-1, 1)
        out.append(last)
    peak = max(1e-9, max(abs(v) for v in out))
    return [v / peak for v in out]


def envelope(signal, attack=0.005, decay=None, release=0.01):
    """Linear attack, then an exponential decay (time constant `decay`) or a hold, and a
    release at the end so no clip ends on a click."""
    n = len(signal)
    a = max(1, samples(attack))
    r = max(1, samples(release))
    out = []
    for i, v in enumerate(signal):
        g = min(1.0, i / a)
        if decay:
            g *= math.exp(-(i / RATE) / decay)
        if i > n - r:
            g *= (n - i) / r
        out.append(v * g)
    return out


def mix(*parts):
    """Sums (gain, start seconds, signal) parts into one signal."""
    length = max(samples(start) + len(sig) for _, start, sig in parts)
    out = [0.0] * length
    for gain, start, sig in parts:
        offset = samples(start)
        for i, v in enumerate(sig):
            out[offset + i] += gain * v
    return out


def normalise(signal, peak=0.85):
    top = max(1e-9, max(abs(v) for v in signal))
    return [v * peak / top for v in signal]


def partials(freqs, seconds, decay):
    """Inharmonic struck-metal partials, the higher ones dying sooner."""
    parts = []
    for k, f in enumerate(freqs):
        parts.append((1.0 / (k + 1), 0, envelope(tone(f, seconds), 0.001, decay / (1 + 0.5 * k))))
    return mix(*parts)


def voice(pitch, seconds, rng):
    """A vowel-like call: a buzzing source shaped by two resonances, rising then falling."""
    source = tone(pitch, seconds, "saw", vibrato=0.03, vibrato_rate=5.5, glide_to=pitch * 0.8)
    out = []
    # Two two-pole resonators near the formants of an open "e-a".
    state = [[0.0, 0.0], [0.0, 0.0]]
    formants = [(700.0, 0.97), (1200.0, 0.95)]
    for v in source:
        y_total = 0.0
        for k, (f, r) in enumerate(formants):
            c = 2 * r * math.cos(2 * math.pi * f / RATE)
            y = v + c * state[k][0] - r * r * state[k][1]
            state[k][1], state[k][0] = state[k][0], y
            y_total += y
        out.append(y_total + 0.05 * rng.uniform(-1, 1))
    return envelope(out, attack=0.04, release=0.15)


def arpeggio(freqs, note, shape="triangle"):
    return mix(*[(1.0, k * note, envelope(tone(f, note * 1.6, shape), 0.005, note * 0.6))
                 for k, f in enumerate(freqs)])


def build(rng):
    clips = {}
    # Loops: whole cycles of every note length, faded at both ends.
    bass = [110.0, 110.0, 146.8, 130.8]
    melody = [440.0, 523.3, 659.3, 587.3, 523.3, 440.0, 392.0, 440.0]
    parts = []
    for k, f in enumerate(bass):
        parts.append((0.5, k * 0.5, envelope(tone(f, 0.5, "triangle"), 0.02, None, 0.05)))
    for k, f in enumerate(melody):
        parts.append((0.25, k * 0.25, envelope(tone(f, 0.25), 0.01, 0.12, 0.02)))
    clips["bg_music"] = mix(*parts)
    clips["loading"] = mix(*[(1.0, k * 0.25, envelope(tone(660.0, 0.12), 0.005, 0.05))
                             for k in range(4)], (0.0, 0, [0.0] * samples(1.0)))

    clips["button_click"] = envelope(tone(2400.0, 0.05, "square"), 0.0005, 0.008)
    roar = tone(90.0, 1.5, "saw", vibrato=0.08, vibrato_rate=7, glide_to=60.0)
    clips["dinosaur_roar"] = envelope(
        mix((1.0, 0, roar), (0.6, 0, noise(1.5, rng, 0.9))), 0.12, 0.9, 0.2)
    clips["level_failed"] = arpeggio([523.3, 440.0, 349.2, 261.6], 0.22, "square")
    clips["level_complete"] = arpeggio([523.3, 659.3, 784.0, 1046.5], 0.2)
    clips["horn"] = envelope(mix((1.0, 0, tone(400.0, 0.6, "square")),
                                 (0.8, 0, tone(500.0, 0.6, "square"))), 0.01, None, 0.05)

    creak = envelope(tone(180.0, 0.6, "saw", vibrato=0.2, vibrato_rate=13), 0.05, 0.4)
    thud = envelope(mix((1.0, 0, tone(70.0, 0.4, glide_to=40.0)), (0.5, 0, noise(0.4, rng, 0.95))),
                    0.002, 0.12)
    clips["tree_fall"] = mix((0.6, 0, creak), (1.0, 0.6, thud))

    crash_noise = envelope(noise(1.0, rng), 0.001, 0.25)
    ring = partials([310.0, 743.0, 1190.0, 1720.0], 1.0, 0.4)
    clips["car_crash"] = mix((1.0, 0, crash_noise), (0.5, 0, ring))

    rumble = envelope(noise(1.6, rng, 0.985), 0.03, 0.6)
    debris = mix(*[(0.4, 0.1 + 0.13 * k, envelope(noise(0.08, rng, 0.6), 0.001, 0.02))
                   for k in range(8)])
    clips["house_collapse"] = mix((1.0, 0, rumble), (1.0, 0, debris))

    clips["brick_wall"] = mix(*[(1.0 - 0.12 * k, 0.06 * k,
                                 envelope(noise(0.1, rng, 0.8), 0.001, 0.03)) for k in range(6)])
    clips["mailbox"] = partials([520.0, 1310.0, 2110.0], 0.3, 0.1)
    rattle = mix(*[(0.3, 0.05 * k, envelope(noise(0.03, rng, 0.3), 0.001, 0.01))
                   for k in range(8)])
    clips["metal_fence"] = mix((1.0, 0, partials([440.0, 1020.0, 1650.0], 0.5, 0.15)),
                               (1.0, 0, rattle))
    clips["street_lights"] = mix(*[(0.6, 0.04 * k, partials([2600.0 + 400 * k, 4100.0], 0.2, 0.05))
                                   for k in range(4)])
    clips["barrel"] = envelope(mix((1.0, 0, tone(120.0, 0.5, glide_to=90.0)),
                                   (0.4, 0, tone(240.0, 0.5))), 0.002, 0.15)
    clips["wooden"] = mix((1.0, 0, envelope(tone(330.0, 0.3, "triangle"), 0.001, 0.04)),
                          (0.4, 0, envelope(noise(0.3, rng, 0.7), 0.001, 0.02)))
    hiss = envelope(noise(1.0, rng), 0.05, None, 0.3)
    boom = envelope(mix((1.0, 0, tone(55.0, 0.7, glide_to=35.0)), (0.8, 0, noise(0.7, rng, 0.97))),
                    0.002, 0.25)
    clips["gas_cylinder"] = mix((0.3, 0, hiss), (1.0, 0.3, boom))
    clips["pole"] = mix((1.0, 0, partials([260.0, 690.0, 1330.0], 0.6, 0.2)),
                        (0.7, 0, envelope(noise(0.1, rng, 0.9), 0.001, 0.03)))
    clips["help_male"] = voice(125.0, 0.8, rng)
    clips["help_female"] = voice(230.0, 0.8, rng)
    return clips


def write(path, signal):
    data = b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, v)) * 32767)))
                    for v in normalise(signal))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data)


def main():
    sounds = arguments(__doc__).out / "sounds"
    os.makedirs(sounds, exist_ok=True)
    total = 0
    for name, signal in sorted(build(random.Random(SEED)).items()):
        path = os.path.join(sounds, name + ".wav")
        write(path, signal)
        total += os.path.getsize(path)
        print(f"{path}: {len(signal) / RATE:.2f} s")
    print(f"{total} bytes in all")


if __name__ == "__main__":
    main()
