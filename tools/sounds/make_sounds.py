#!/usr/bin/env python3
"""Makes the game's recorded sound clips at build time, into <out>/sounds/<Name>.ogg.

Raw material comes from Debian packages, never from the repository:
  - freedoom (BSD): the sound lumps of its WAD (DMX: 8-bit unsigned PCM after a small header),
    doors, stone, switches and creature noises, pitched down, filtered, reversed and layered
    until they belong in a nursery, a boiler room or a ward;
  - fluid-soundfont-gm (MIT) played by fluidsynth from MIDI files written here: a music box,
    choir and strings for the stingers, the home tune and a slow drone per chapter;
  - sox shapes the sound, vorbis-tools' oggenc writes mono 22.05 kHz Vorbis at low quality.

Every tool runs from an argument vector, never a shell line. A missing package is said in one
line and the clips that need it are left out (their recipes play); the script then exits 0
without its stamp, so the next build tries again. The output is the same bytes for the same
packages: sox runs repeatable without dither, oggenc with a fixed stream serial.

usage: make_sounds.py OUT_DIR
"""
import array
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
WAD = "/usr/share/games/doom/freedoom2.wad"
SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"
QUALITY = "2"
# A stinger's reverb tail is cut at 4.5 s, faded over its last 1.5 s.
STINGER_END = ["trim", "0", "4.5", "fade", "t", "0", "4.5", "1.5"]
# Raised with every change to a recipe below, so the stamp tells a stale set from a fresh one.
VERSION = "1"
# The tools found, by name (filled in by main).
TOOLS = {}


def run(args):
    args = [TOOLS.get(args[0], args[0])] + list(args[1:])
    done = subprocess.run(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=False)
    if done.returncode != 0:
        raise RuntimeError(f"{args[0]} failed ({done.returncode}): {done.stderr.decode(errors='replace').strip()}")


# --- freedoom's WAD ---------------------------------------------------------------------------

def read_lumps(path):
    with open(path, "rb") as f:
        data = f.read()
    ident, count, table = struct.unpack_from("<4sii", data, 0)
    if ident not in (b"IWAD", b"PWAD") or count < 0 or table < 0 or table + 16 * count > len(data):
        raise RuntimeError(f"{path} is not a WAD file")
    lumps = {}
    for i in range(count):
        pos, size, name = struct.unpack_from("<ii8s", data, table + 16 * i)
        if 0 <= pos and 0 <= size and pos + size <= len(data):
            lumps[name.rstrip(b"\0").decode("ascii", "replace")] = data[pos:pos + size]
    return lumps


def dmx_to_wav(lump, path):
    """A DMX sound lump: format 3, rate, sample count (16 pad bytes each side), 8-bit unsigned."""
    if len(lump) < 8:
        raise RuntimeError("sound lump too short")
    fmt, rate, count = struct.unpack_from("<HHI", lump, 0)
    if fmt != 3 or rate < 4000 or count > len(lump) - 8:
        raise RuntimeError("not a DMX sound")
    samples = lump[8:8 + count]
    if len(samples) > 32:
        samples = samples[16:-16]
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(1)
        w.setframerate(rate)
        w.writeframes(samples)


# --- MIDI for fluidsynth ----------------------------------------------------------------------

TICKS = 480  # per quarter note; the tempo is 60 per minute, so per second


def vlq(n):
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


class Midi:
    def __init__(self):
        self.events = []  # (seconds, order, bytes)

    def at(self, t, data, order=1):
        self.events.append((t, order, bytes(data)))

    def program(self, ch, prog, volume=100, reverb=100):
        self.at(0, [0xC0 | ch, prog], 0)
        self.at(0, [0xB0 | ch, 7, volume], 0)
        self.at(0, [0xB0 | ch, 91, reverb], 0)
        self.at(0, [0xB0 | ch, 93, 0], 0)

    def note(self, ch, key, start, length, velocity=80):
        self.at(start, [0x90 | ch, key, velocity], 1)
        self.at(start + length, [0x80 | ch, key, 0], 0)

    def expression(self, ch, start, length, v0, v1, steps=24):
        for i in range(steps + 1):
            self.at(start + length * i / steps, [0xB0 | ch, 11, round(v0 + (v1 - v0) * i / steps)], 0)

    def write(self, path, end):
        self.at(end, [0xB0, 121, 0], 2)  # a last event holds the render open for the tails
        track = bytearray(b"\x00\xFF\x51\x03\x0F\x42\x40")  # 1,000,000 us per quarter
        last = 0
        for t, _, data in sorted(self.events, key=lambda e: (e[0], e[1])):
            tick = round(t * TICKS)
            track += vlq(tick - last) + data
            last = tick
        track += b"\x00\xFF\x2F\x00"
        with open(path, "wb") as f:
            f.write(b"MThd" + struct.pack(">IHHH", 6, 0, 1, TICKS))
            f.write(b"MTrk" + struct.pack(">I", len(track)) + track)


# --- the makers -------------------------------------------------------------------------------

class Maker:
    def __init__(self, tmp, out):
        self.tmp, self.out = tmp, out
        self.lumps = None
        self.n = 0

    def temp(self, stem):
        self.n += 1
        return os.path.join(self.tmp, f"{self.n:03d}_{stem}.wav")

    def lump(self, name):
        path = os.path.join(self.tmp, name + ".wav")
        if not os.path.exists(path):
            dmx_to_wav(self.lumps[name], path)
        return path

    def sox(self, inputs, effects, mix=False, stem="s"):
        """inputs run through sox's effects into a mono 16-bit file at the clip rate."""
        out = self.temp(stem)
        run(["sox", "-R", "-D", "-V1"] + (["-m"] if mix else []) + list(inputs) +
            ["-r", str(RATE), "-c", "1", "-b", "16", out] + list(effects))
        return out

    def fx(self, lump, effects):
        return self.sox([self.lump(lump)], effects, stem=lump)

    def synth(self, midi, end, stem="m"):
        mid = os.path.join(self.tmp, f"{stem}.mid")
        midi.write(mid, end)
        raw = self.temp(stem + "_fs")
        run(["fluidsynth", "-n", "-i", "-q", "-R", "1", "-C", "0", "-g", "0.7", "-r", str(RATE),
             "-T", "wav", "-F", raw, SOUNDFONT, mid])
        return self.sox([raw], ["remix", "1-2"], stem=stem)

    def loop(self, wav, length, fade):
        """A seamless loop: the `fade` seconds after `length` are laid over its start."""
        with wave.open(wav, "rb") as w:
            data = array.array("h", w.readframes(w.getnframes()))
        n, x = round(length * RATE), round(fade * RATE)
        if len(data) < n + x:
            data.extend([0] * (n + x - len(data)))
        out = array.array("h", data[:n])
        for i in range(x):
            a = i / x
            out[i] = max(-32768, min(32767, round(out[i] * a + data[n + i] * (1 - a))))
        path = self.temp("loop")
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(out.tobytes())
        return path

    def encode(self, name, wav, level=-1.0):
        final = self.sox([wav], ["gain", "-n", str(level)], stem=name)
        target = os.path.join(self.out, name + ".ogg")
        run(["oggenc", "-Q", "-q", QUALITY, "-s", "1", "-o", target + ".part", final])
        os.replace(target + ".part", target)


def footstep(m, name, layers, level):
    """Two footfalls 0.4 s apart in a 0.8 s loop, the second a touch lower and softer."""
    falls = []
    for cents, gain in ((0, 0), (-60, -2)):
        parts = [m.fx(lump, ["trim", "0", str(trim)] + fx + ["pitch", str(cents), "fade", "t", "0.003", str(trim), "0.06",
                                                              "gain", str(gain)]) for lump, trim, fx in layers]
        fall = m.sox(parts, ["pad", "0", "0.4", "trim", "0", "0.4"], mix=len(parts) > 1, stem="fall")
        falls.append(fall)
    m.encode(name, m.sox(falls, ["trim", "0", "0.8"], stem=name), level)


def make_freedoom(m):
    room = ["reverb", "35", "50", "60"]
    far = ["reverb", "80", "50", "100", "100", "20"]
    # Doors
    m.encode("DoorOpen", m.fx("DSDOROPN", ["pitch", "-400", "lowpass", "2500"] + room))
    m.encode("OpenDoor", m.sox([m.fx("DSDOROPN", ["pitch", "-900", "lowpass", "1600"]),
                                m.fx("DSSTNMOV", ["repeat", "4", "pitch", "-700", "lowpass", "900"])],
                               room, mix=True))
    m.encode("OpenDoorKey", m.sox([m.fx("DSSWTCHN", ["pitch", "-200", "trim", "0", "0.3"]),
                                   m.fx("DSBDOPN", ["pitch", "-300", "lowpass", "3000"])], room))
    m.encode("OpenDoorNotKey", m.fx("DSBDOPN", ["pitch", "-500", "lowpass", "2600"] + room))
    m.encode("NotOpenDoorKey", m.fx("DSDBCLS", ["pitch", "-700", "lowpass", "1400"] + room), -3)
    m.encode("CabinetOpen", m.fx("DSDBOPN", ["pitch", "-250", "highpass", "250"] + room), -3)
    m.encode("SwitchOn", m.fx("DSSWTCHX", ["pitch", "-300"] + room), -3)
    m.encode("OpenRoad", m.sox([m.fx("DSSTNMOV", ["repeat", "5", "pitch", "-500", "lowpass", "1500"]),
                                m.fx("DSPSTART", ["pitch", "-400", "lowpass", "1200"])], room, mix=True))
    # The large monster far off, through walls: low, dark, wet with the hall.
    m.encode("ThudraNoise1", m.fx("DSBGACT", ["pitch", "-900", "lowpass", "700"] + far), -4)
    m.encode("ThudraNoise2", m.fx("DSHOOF", ["pitch", "-800", "lowpass", "500", "pad", "0", "0.5", "repeat", "1"] + far), -4)
    m.encode("ThudraNoise3", m.fx("DSDMACT", ["reverse", "pitch", "-1100", "lowpass", "600"] + far), -4)
    # Presence loops, heard near a monster: breathing that starts and ends in silence, so it loops.
    m.encode("PresenceGrowl", m.sox([m.fx("DSBGACT", ["pitch", "-1000", "lowpass", "900"]),
                                     m.fx("DSBGACT", ["reverse", "pitch", "-1200", "lowpass", "600", "pad", "1.2"])],
                                    ["tremolo", "0.7", "40", "pad", "0.2", "0.6", "fade", "t", "0.3", "0", "0.5"],
                                    mix=True))
    m.encode("PresenceBreath", m.sox([m.fx("DSDMACT", ["pitch", "-600", "highpass", "200", "lowpass", "2400"]),
                                      m.fx("DSDMACT", ["reverse", "pitch", "-700", "highpass", "200", "lowpass", "1800",
                                                       "pad", "1.4"])],
                                     ["pad", "0.2", "0.8", "fade", "t", "0.3", "0", "0.6"], mix=True))
    # Footsteps, one loop per kind of floor.
    footstep(m, "StepConcrete", [("DSPUNCH", 0.14, ["pitch", "-700", "lowpass", "1100"])], -3)
    footstep(m, "StepLino", [("DSPUNCH", 0.12, ["pitch", "-300", "highpass", "180", "lowpass", "2600"])], -5)
    footstep(m, "StepTiles", [("DSPUNCH", 0.12, ["pitch", "-500", "lowpass", "1800"]),
                              ("DSTINK", 0.08, ["pitch", "-900", "lowpass", "5000", "gain", "-8"])], -4)
    footstep(m, "StepGrating", [("DSMETAL", 0.2, ["pitch", "-500", "lowpass", "4000"]),
                                ("DSPUNCH", 0.12, ["pitch", "-800", "lowpass", "900", "gain", "-4"])], -4)
    footstep(m, "StepWard", [("DSPUNCH", 0.12, ["pitch", "-100", "highpass", "300", "lowpass", "3500",
                                                "reverb", "30", "50", "40"])], -6)
    footstep(m, "StepWood", [("DSDBCLS", 0.14, ["pitch", "-500", "lowpass", "1500"])], -4)


def make_music(m):
    # Home: a music box in A minor that loses its way, over low strings. 14 s, looped.
    mid = Midi()
    mid.program(0, 10, 90, 110)   # music box
    mid.program(1, 48, 55, 120)   # strings
    tune = [(69, 0.5), (72, 0.5), (76, 1.0), (75, 0.5), (72, 0.5), (69, 1.0), (68, 1.0), (64, 1.5), (65, 0.5),
            (69, 0.5), (72, 0.5), (76, 1.0), (77, 0.5), (76, 0.5), (70, 2.0), (69, 2.5)]
    t = 0.0
    for key, length in tune:
        mid.note(0, key, t, length * 1.6, 70)
        t += length
    mid.note(1, 45, 0, 7.2, 60)
    mid.note(1, 52, 0, 7.2, 50)
    mid.note(1, 46, 7, 7.2, 60)
    mid.note(1, 53, 7, 7.2, 50)
    m.encode("MusicHome", m.loop(m.synth(mid, 18, "home"), 14, 3), -3)

    # A drone per chapter: 24 s loops of held chords that breathe in and out.
    def drone(name, voices, extra=None):
        mid = Midi()
        for ch, (prog, vol, notes) in enumerate(voices):
            mid.program(ch, prog, vol, 127)
            for key, start, length in notes:
                mid.note(ch, key, start, length, 70)
            mid.expression(ch, 0, 12, 60, 120)
            mid.expression(ch, 12, 12, 120, 60)
            mid.expression(ch, 24, 4, 60, 110)
        if extra:
            extra(mid)
        wav = m.synth(mid, 30, name)
        wav = m.sox([wav], ["lowpass", "3000", "reverb", "60", "50", "100"], stem=name)
        m.encode(name, m.loop(wav, 24, 4), -6)

    # The nursery: low strings a fifth apart and, now and then, two music-box notes far away.
    def nursery_box(mid):
        mid.program(5, 10, 45, 127)
        for key, start in ((81, 3.0), (80, 3.8), (76, 13.0), (75, 13.9), (81, 27.0)):
            mid.note(5, key, start, 2.5, 45)
    drone("Drone1", [(48, 80, [(38, 0, 28.5), (45, 0, 28.5)]),
                     (49, 50, [(50, 6, 10), (51, 16, 12.5)])], nursery_box)
    # The boilers: contrabass and tremolo cellos on a tritone, very low.
    drone("Drone2", [(43, 100, [(28, 0, 28.5), (34, 0, 28.5)]),
                     (44, 60, [(40, 4, 9), (46, 14, 14.5)]),
                     (48, 50, [(23, 0, 28.5)])])
    # The ward: a thin choir a semitone apart over a cold low pad.
    drone("Drone3", [(52, 70, [(76, 2, 11), (77, 8, 12), (76, 18, 10.5)]),
                     (89, 70, [(33, 0, 28.5), (40, 0, 28.5)]),
                     (48, 40, [(57, 10, 18.5)])])

    # Stingers for the scares.
    mid = Midi()   # a chase starts: a brass and string stab, then tremolo strings climbing
    mid.program(0, 48, 120, 90)
    mid.program(1, 61, 110, 90)
    mid.program(2, 44, 110, 100)
    mid.program(3, 47, 127, 80)
    for key in (36, 42, 48, 49, 55):
        mid.note(0, key, 0, 0.5, 120)
        mid.note(1, key, 0, 0.35, 120)
    mid.note(3, 36, 0, 1.0, 127)
    for i, key in enumerate((60, 61, 63, 64, 66, 67)):
        mid.note(2, key, 0.4 + 0.3 * i, 0.35, 90 + 5 * i)
    m.encode("StingerChase", m.sox([m.synth(mid, 3.2, "chase")], STINGER_END, stem="chase"), -1)

    mid = Midi()   # a monster is seen: a choir cluster swelling from nothing, cut off
    mid.program(0, 52, 120, 127)
    mid.program(1, 49, 100, 127)
    for key in (62, 63, 68, 69):
        mid.note(0, key, 0, 2.0, 100)
    for key in (38, 44):
        mid.note(1, key, 0, 2.0, 100)
    for ch in (0, 1):
        mid.expression(ch, 0, 1.9, 5, 127)
    m.encode("StingerSeen", m.sox([m.synth(mid, 3.0, "seen")], STINGER_END, stem="seen"), -2)

    mid = Midi()   # the kill camera: everything at once, a cluster hit with the drum
    for ch, prog in enumerate((48, 61, 52, 47, 57)):
        mid.program(ch, prog, 127, 110)
    for key in (24, 36, 37, 43, 48, 49, 54, 60, 61, 66):
        for ch in (0, 1, 2):
            mid.note(ch, key, 0, 1.4, 127)
    mid.note(3, 36, 0, 1.5, 127)
    mid.note(3, 31, 0.02, 1.5, 127)
    mid.note(4, 42, 0, 1.0, 127)
    m.encode("StingerKill", m.sox([m.synth(mid, 3.5, "kill")], ["overdrive", "6", "lowpass", "5000"] + STINGER_END, stem="kill"), -1)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    out = os.path.join(sys.argv[1], "sounds")
    stamp = os.path.join(out, "sounds.stamp")
    os.makedirs(out, exist_ok=True)
    # SHIVERHALL_SOUND_TOOLS_PATH stands in for PATH when the tools are looked for (the test of a
    # machine without them).
    search = os.environ.get("SHIVERHALL_SOUND_TOOLS_PATH")
    tools = {t: shutil.which(t, path=search) for t in ("sox", "oggenc", "fluidsynth")}
    TOOLS.update({t: p for t, p in tools.items() if p})
    missing = []
    if not (tools["sox"] and tools["oggenc"]):
        missing.append("sox and oggenc (packages sox, vorbis-tools)")
    have_wad = os.path.isfile(WAD)
    have_font = os.path.isfile(SOUNDFONT) and tools["fluidsynth"]
    if not have_wad:
        missing.append("freedoom's sounds (package freedoom)")
    if not have_font:
        missing.append("fluidsynth with its General MIDI font (packages fluidsynth, fluid-soundfont-gm)")
    if os.path.exists(stamp):
        os.remove(stamp)
    done = []
    with tempfile.TemporaryDirectory(prefix="shiverhall-sounds-") as tmp:
        m = Maker(tmp, out)
        if tools["sox"] and tools["oggenc"]:
            if have_wad:
                m.lumps = read_lumps(WAD)
                make_freedoom(m)
                done.append("freedoom")
            if have_font:
                make_music(m)
                done.append("fluidsynth")
    clips = sorted(f for f in os.listdir(out) if f.endswith(".ogg"))
    size = sum(os.path.getsize(os.path.join(out, f)) for f in clips)
    if missing:
        print(f"make_sounds: no {'; no '.join(missing)}: those clips keep their recipes ({len(clips)} made)")
        return 0
    with open(stamp, "w") as f:
        f.write(f"{VERSION} {len(clips)} clips {size} bytes\n")
    print(f"make_sounds: {len(clips)} clips, {size // 1024} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
