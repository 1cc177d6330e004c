#!/usr/bin/env python3
"""Writes the props and the dressing pieces of the chapter maps (content/pieces/chapter<n>/Dressing*.json).

The wall trim follows the walls of each map's Geometry, so run it again after walls move, then the
format-content target.
"""
import json, os, sys
sys.path.insert(0, os.path.dirname(__file__))
import props
ROOT = props.ROOT

TRIM = {  # (name, material, bottom, height, thickness)
    1: [("Wainscot", "PropTileGreen", 0.0, 1.1, 0.03), ("Dado", "PropDado", 1.1, 0.06, 0.05), ("Skirting", "PropSkirting", 0.0, 0.15, 0.045)],
    2: [("Paint", "PropPaintGreen", 0.0, 1.2, 0.02), ("Skirting", "PropSkirting", 0.0, 0.12, 0.045)],
    3: [("Tiles", "PropTileWhite", 0.0, 1.4, 0.03), ("Dado", "PropTileGreen", 1.4, 0.05, 0.045), ("Skirting", "PropSkirting", 0.0, 0.12, 0.045)],
}

def geometry(n):
    d = json.load(open(f'{ROOT}/templates/maps/Chapter{n}.json'))
    kinds = d['boxKinds']
    g = [c for c in d['objects'][0]['children'] if c.get('name') == 'Geometry'][0]
    rows = [r for c in g['children'] if 'boxes' in c for r in c['boxes']]
    floors = [r for r in rows if r[0].startswith('Floor')]
    walls = [r for r in rows if r[1] in ('wall',) and r[2][1] - r[3][1] / 2 < 0.1 and r[3][1] >= 3.9]
    return floors, walls

def inside(floor, x, z, pad=0.0):
    (cx, _, cz), (sx, _, sz) = floor[2], floor[3]
    return abs(x - cx) <= sx / 2 + pad and abs(z - cz) <= sz / 2 + pad

def trim_rows(n, floor, walls):
    """Trim along every wall face that bounds `floor`."""
    rows = []
    (fx, _, fz), (fsx, _, fsz) = floor[2], floor[3]
    for w in walls:
        (cx, _, cz), (sx, _, sz) = w[2], w[3]
        alongX = sx > sz
        if alongX:
            lo, hi = max(cx - sx / 2, fx - fsx / 2), min(cx + sx / 2, fx + fsx / 2)
            if hi - lo < 0.3: continue
            for side in (-1, 1):
                face = cz + side * sz / 2
                if not inside(floor, (lo + hi) / 2, face + side * 0.3): continue
                for name, m, b, h, t in TRIM[n]:
                    rows.append([f"{name}{w[0]}{'N' if side > 0 else 'S'}", props.kind(m), [round((lo + hi) / 2, 3), round(b + h / 2, 3), round(face + side * t / 2, 3)], [round(hi - lo, 3), h, t]])
        else:
            lo, hi = max(cz - sz / 2, fz - fsz / 2), min(cz + sz / 2, fz + fsz / 2)
            if hi - lo < 0.3: continue
            for side in (-1, 1):
                face = cx + side * sx / 2
                if not inside(floor, face + side * 0.3, (lo + hi) / 2): continue
                for name, m, b, h, t in TRIM[n]:
                    rows.append([f"{name}{w[0]}{'E' if side > 0 else 'W'}", props.kind(m), [round(face + side * t / 2, 3), round(b + h / 2, 3), round((lo + hi) / 2, 3)], [t, h, round(hi - lo, 3)]])
    return rows

LAMPS = []  # (position, range) of every point lamp of the chapter being written

def map_lamps(n):
    """The lamps the map itself places (lamp pieces with their range overrides)."""
    d = json.load(open(f'{ROOT}/templates/maps/Chapter{n}.json'))
    out = []
    def walk(o):
        if 'include' in o and o['include'].endswith('/Lamp'):
            rng = o.get('overrides', {}).get(':Light.range', 12)
            out.append((o['transform']['position'], rng))
        for c in o.get('children', []):
            if 'boxes' not in c: walk(c)
    walk(d['objects'][0])
    return out

def lamps_reaching(lo, hi):
    n = 0
    for p, r in LAMPS:
        d2 = sum((min(max(p[i], lo[i]), hi[i]) - p[i]) ** 2 for i in range(3))
        n += d2 < r * r
    return n

def pieces_needed(lo, hi, along, margin=0.05):
    """The fewest equal pieces of the box lo..hi along `along` that no more than two lamps reach each."""
    length = hi[along] - lo[along]
    for n in range(1, 40):
        step = length / n
        ok = True
        for i in range(n):
            a, b = list(lo), list(hi)
            a[along], b[along] = lo[along] + step * i - margin, lo[along] + step * (i + 1) + margin
            if lamps_reaching(a, b) > 2: ok = False; break
        if ok: return n
    return 40

def split(rows):
    """Long strips cut into as few pieces as keep each piece within the reach of two lamps."""
    out = []
    for r in rows:
        name, k, (x, y, z), (sx, sy, sz) = r[:4]
        along = 0 if sx >= sz else 2
        length = sx if along == 0 else sz
        lo = [x - sx / 2, y - sy / 2, z - sz / 2]; hi = [x + sx / 2, y + sy / 2, z + sz / 2]
        n = pieces_needed(lo, hi, along)
        if n == 1:
            out.append(r)
            continue
        step = length / n
        for i in range(n):
            c = [x, y, z]
            c[along] = round((x if along == 0 else z) - length / 2 + step * (i + 0.5), 3)
            size = [round(step, 3), sy, sz] if along == 0 else [sx, sy, round(step, 3)]
            out.append([f"{name}_{i}", k, c, size])
    return out

RUNS = []

def runs(piece, name, x0, x1, y, z, rot=0, most=None):
    """A pipe or tray piece (4 m long at scale 1) laid from x0 to x1, cut where lamps require."""
    entry = {"piece": piece, "name": name, "x0": min(x0, x1), "x1": max(x0, x1), "y": y, "z": z}
    RUNS.append(entry)
    return [entry]

def lay_runs(items):
    out = []
    for it in items:
        if not (isinstance(it, dict) and "x0" in it):
            out.append(it)
            continue
        lo, hi = [it["x0"], it["y"] - 0.3, it["z"] - 0.3], [it["x1"], it["y"] + 0.3, it["z"] + 0.6]
        n = max(pieces_needed(lo, hi, 0, 0.1), int(-(-(it["x1"] - it["x0"]) // 12)))
        step = (it["x1"] - it["x0"]) / n
        for i in range(n):
            out.append(inc(it["piece"], f"{it['name']}{i}", [round(it["x0"] + step * (i + 0.5), 3), it["y"], it["z"]], 0, [round(step / 4, 3), 1, 1]))
    return out

def inc(piece, name, pos, rot=0, scale=None, overrides=None):
    t = {"position": [round(v, 3) for v in pos]}
    if rot: t["rotation"] = [0, rot, 0] if not isinstance(rot, list) else rot
    if scale: t["scale"] = scale
    e = {"include": f"pieces/props/{piece}", "name": name, "transform": t}
    if overrides: e["overrides"] = overrides
    return e

def light(name, pos, color, rng, intensity=1.8):
    return {"name": name, "transform": {"position": pos},
            "components": [{"type": "Light", "lightType": "Point", "color": color, "intensity": intensity, "range": rng}]}

def lamp(name, pos, color, rng, intensity=1.8):
    return inc("PropCeilingLamp", name, pos, overrides={"Light:Light.color": color, "Light:Light.range": rng, "Light:Light.intensity": intensity})

def stripe(name, x0, x1, z, mat="PropGuide"):
    return [name, props.kind(mat), [round((x0 + x1) / 2, 3), 0.004, z], [round(abs(x1 - x0), 3), 0.008, 0.1]]

WARM, SODIUM, COLD = "#FFC890", "#FF9A3C", "#D8E4F0"
W, E, S, N = 90, -90, 0, 180  # rotation that turns a prop's front away from a wall on the west/east/south/north

ROOMS = {1: {}, 2: {}, 3: {}}

def room(n, name, floors, note, items, rows=()):
    ROOMS[n][name] = (floors, note, items, list(rows))

# ---------------- Chapter 1: nursery wing, running along -X ----------------
room(1, "StartLift", ["Floor1"], "The start lift: a small lamp, grime and an arrow out.", [
    lamp("Lamp", [2, 3.6, 0], WARM, 3.5, 0.9),
    inc("PropStain", "Stain0", [3, 0, 1], 30), inc("PropChevron", "Chevron0", [0.8, 0, 0], E)])
room(1, "Reception", ["Floor6"], "Reception: a waiting corner, a toy shelf, the tables the card, the remote and a toy lie on, and the blue light over the blue door.", [
    light("LampGlow", [-7, 3.6, 0], WARM, 6.5),
    inc("PropWayLampBlue", "WayLamp", [-13.2, 3.85, 0]),
    inc("PropDoorFrame", "BlueDoorFrame", [-14, 0, 0], 90, [1, 1, 0.8]),
    inc("PropTable", "CardTable", [-7, 0, 4.3]), inc("PropTable", "RemoteTable", [-10, 0, -5.0]),
    inc("PropTable", "ToyTable", [-4, 0, -4.5]),
    inc("PropChair", "Chair0", [-2.4, 0, 5.45], N), inc("PropChair", "Chair1", [-3.1, 0, 5.45], N), inc("PropChair", "Chair2", [-7.9, 0, 3.7], 20),
    inc("PropCot", "Cot0", [-11.5, 0, 5.35]), inc("PropToyShelf", "ToyShelf0", [-1.6, 0, -5.68]),
    inc("PropBlocks", "Blocks0", [-3, 0, 2.8]), inc("PropNoticeBoard", "Notices", [-7, 0, -5.87]),
    inc("PropRadiator", "Radiator0", [-12.2, 0, -5.8]), inc("PropClock", "Clock", [-7, 3.0, 5.88], N),
    inc("PropStain", "Stain0", [-5, 0, -1.6], 10), inc("PropStain", "Stain1", [-11, 0, 2.2], 70),
    inc("PropChevron", "Chevron0", [-10.5, 0, 0], E), inc("PropChevron", "Chevron1", [-12.3, 0, 0], E)])
room(1, "Corridor", ["Floor16"], "The cabinet corridor: pipes overhead, the tables of the red card and a toy.", [
    light("LampGlow", [-21, 3.6, 0], WARM, 6),
    inc("PropDoorFrame", "ClassDoorFrame", [-28, 0, 0], 90, [1, 1, 0.8]),
    inc("PropTable", "CardTable", [-25, 0, -1.45]), inc("PropTable", "ToyTable", [-17.5, 0, 1.45]),
    *runs("PropPipeRun", "Pipes", -27.4, -14.6, 3.72, 1.72), inc("PropRadiator", "Radiator0", [-18.4, 0, -1.8]),
    inc("PropNoticeBoard", "Notices", [-23.6, 0, 1.87], N), inc("PropStain", "Stain0", [-23, 0, 0.9], 40),
    inc("PropRustStain", "Rust0", [-15.5, 0, 1.9], N)])
room(1, "Classroom", ["Floor20"], "Classroom 3: the pupils' chairs at the three desks, toy shelves, a radiator and a clock.", [
    light("LampGlow", [-36, 3.6, 0], WARM, 7.5),
    inc("PropChair", "Chair0", [-40, 0, 4.85]), inc("PropChair", "Chair1", [-36, 0, 4.85]), inc("PropChair", "Chair2", [-32, 0, 4.85]),
    inc("PropToyShelf", "ToyShelf0", [-31, 0, -6.68]), inc("PropToyShelf", "ToyShelf1", [-41, 0, -6.68]),
    inc("PropBlocks", "Blocks0", [-33, 0, -4], 30), inc("PropBlocks", "Blocks1", [-39.5, 0, 2], -40),
    inc("PropNoticeBoard", "Drawings", [-33.4, 0, -6.87]), inc("PropClock", "Clock", [-30, 3.0, 6.88], N),
    inc("PropRadiator", "Radiator0", [-42, 0, 6.8], N), inc("PropStain", "Stain0", [-37, 0, -2], 60)])
room(1, "GateHall", ["Floor30"], "The gate hall: cots against the walls, a radiator, pipes and a clock.", [
    light("LampGlow", [-52, 3.6, 0], WARM, 7.5),
    inc("PropCot", "Cot0", [-48, 0, -6.3]), inc("PropCot", "Cot1", [-48, 0, 6.3], N), inc("PropCot", "Cot2", [-53.5, 0, 6.3], N),
    inc("PropRadiator", "Radiator0", [-55, 0, -6.8]), *runs("PropPipeRun", "Pipes", -59.6, -44.4, 3.72, -6.7),
    inc("PropClock", "Clock", [-51, 3.0, -6.88]), inc("PropBlocks", "Blocks0", [-46, 0, 3], 15),
    inc("PropStain", "Stain0", [-50, 0, -2.5], -30), inc("PropChevron", "Chevron0", [-57, 0, 0], E)])
room(1, "CardRooms", ["Floor41", "Floor43"], "The two rooms behind the gates: the tables the cards, the hand and the toys lie on.", [
    light("LampGlowS", [-64, 3.6, -4.5], WARM, 4.5), light("LampGlowN", [-64, 3.6, 4.5], WARM, 4.5),
    inc("PropTable", "GreenTable", [-66, 0, -3.0]), inc("PropTable", "HandTable", [-66, 0, -5.5]),
    inc("PropTable", "ToyTableS", [-63, 0, -6.05]), inc("PropTable", "YellowTable", [-66, 0, 3.5]),
    inc("PropTable", "ToyTableN", [-63, 0, 6.05]), inc("PropCot", "Cot0", [-66.4, 0, 6.3], N),
    inc("PropRadiator", "Radiator0", [-67.8, 0, -4.2], W), inc("PropChair", "Chair0", [-64.8, 0, 4.2], 200),
    inc("PropStain", "Stain0", [-62, 0, -3.5]), inc("PropBlocks", "Blocks0", [-61.5, 0, 3.2])])
room(1, "MonsterCorridor", ["Floor49", "Floor55"], "The large monster's corridor and its room: a guide stripe, pipes, the green light over the green door.", [
    light("LampGlow", [-72, 3.6, 0], WARM, 7), light("RoomGlow", [-75, 3.6, 6], WARM, 5),
    inc("PropWayLampGreen", "WayLamp", [-83.2, 3.85, 0]),
    inc("PropDoorFrame", "GreenDoorFrame", [-84, 0, 0], 90, [1, 1, 0.8]),
    *runs("PropPipeRun", "Pipes", -83.6, -60.4, 3.72, -1.72),
    inc("PropRadiator", "Radiator0", [-64.5, 0, -1.8]), inc("PropNoticeBoard", "Notices", [-79, 0, -1.87]),
    inc("PropStain", "Stain0", [-79, 0, 1], 15), inc("PropStain", "Stain1", [-68, 0, -0.8], 80),
    inc("PropChevron", "Chevron0", [-63.5, 0, 0], E), inc("PropChevron", "Chevron1", [-70, 0, 0], E), inc("PropChevron", "Chevron2", [-78, 0, 0], E),
    inc("PropCot", "Cot0", [-78.5, 0, 9.3], N), inc("PropCot", "Cot1", [-71.5, 0, 9.3], N),
    inc("PropBlocks", "Blocks0", [-72, 0, 4.5], 20), inc("PropStain", "Stain2", [-76.5, 0, 4], 50)],
    [stripe("GuideStripe", -83.8, -60.2, -1.5)])
room(1, "KeyCorridor", ["Floor60"], "The key-card corridor: chairs of a waiting row, the yellow light over the yellow door, pipes.", [
    light("LampGlow", [-97, 3.6, 0], WARM, 5.5),
    inc("PropWayLampYellow", "WayLamp", [-91.2, 3.85, 0]),
    inc("PropDoorFrame", "ToyDoorFrame", [-104, 0, 0], 90, [1, 1, 0.8]),
    inc("PropChair", "Chair0", [-86, 0, 1.6], N), inc("PropChair", "Chair1", [-86.7, 0, 1.6], N), inc("PropChair", "Chair2", [-88.2, 0, 1.6], 170),
    *runs("PropPipeRun", "Pipes", -104, -84, 3.72, 1.72), inc("PropRadiator", "Radiator0", [-97, 0, -1.8]),
    inc("PropStain", "Stain0", [-89, 0, -0.7], 25), inc("PropChevron", "Chevron0", [-96, 0, 0], E), inc("PropChevron", "Chevron1", [-100, 0, 0], E)],
    [stripe("GuideStripe", -103.8, -84.2, -1.5)])
room(1, "LiftHall", ["Floor65", "Floor77"], "The lift hall and the blue monster's room: cots, shelves, the EXIT sign by the lift.", [
    light("LampGlow", [-112, 3.6, 0], WARM, 7.5), lamp("RoomLamp", [-111, 3.6, 13], WARM, 5.5),
    inc("PropExitSign", "ExitSign", [-119.85, 2.9, -2.6], W),
    inc("PropCot", "Cot0", [-107, 0, -6.3]), inc("PropCot", "Cot1", [-117.5, 0, -6.3]),
    inc("PropToyShelf", "ToyShelf0", [-112, 0, -6.68]), inc("PropRadiator", "Radiator0", [-117.5, 0, 6.8], N),
    inc("PropNoticeBoard", "Notices", [-108.5, 0, -6.87]), inc("PropClock", "Clock", [-104.12, 3.0, 3.6], W),
    inc("PropStain", "Stain0", [-114, 0, 2.5], 45), inc("PropStain", "Stain1", [-109, 0, -3], -20),
    inc("PropChevron", "Chevron0", [-116, 0, 0], E),
    inc("PropCot", "Cot2", [-114.8, 0, 17.3], N), inc("PropCot", "Cot3", [-107.2, 0, 17.3], N),
    inc("PropBlocks", "Blocks0", [-110, 0, 10], 60), inc("PropStain", "Stain2", [-112, 0, 15], 10)])

# ---------------- Chapter 2: boiler rooms, running along +X ----------------
room(2, "StartRoom", ["Floor1"], "The first boiler room: a boiler, a tank, pipes and a valve.", [
    inc("PropBoiler", "Boiler0", [2, 0, -3.5]), inc("PropTank", "Tank0", [6, 0, 4.0]),
    *runs("PropPipeBundle", "Pipes", 0.4, 9.6, 3.55, -4.5), inc("PropValve", "Valve0", [0.12, 1.4, 2], W),
    inc("PropStain", "Stain0", [5, 0, -1.5], 35), inc("PropRustStain", "Rust0", [4, 0, -4.9]),
    inc("PropChevron", "Chevron0", [8.5, 0, 0], W)])
room(2, "DarkRooms", ["Floor9"], "The dark rooms: tanks along the south wall, valves, cable trays and the blue light over the blue door.", [
    inc("PropWayLampBlue", "WayLamp", [27.2, 3.85, 0]),
    inc("PropTank", "Tank0", [15, 0, -4.2]), inc("PropTank", "Tank1", [21, 0, -4.2]),
    *runs("PropCableTray", "Cables", 10.6, 27.4, 3.75, 3.8), *runs("PropPipeBundle", "Pipes", 10.6, 27.4, 3.2, -4.55),
    inc("PropValve", "Valve0", [18, 1.3, -4.88]), inc("PropValve", "Valve1", [25.5, 1.4, -4.88]),
    inc("PropStain", "Stain0", [17, 0, 1.5], -10), inc("PropStain", "Stain1", [25, 0, -2], 60), inc("PropRustStain", "Rust0", [12, 0, 4.9], N),
    inc("PropChevron", "Chevron0", [26, 0, 0], W)])
room(2, "WireRoom", ["Floor16", "Floor24"], "The wire room and its alcove: a boiler, cable trays, pipes.", [
    inc("PropBoiler", "Boiler0", [40.2, 0, 3.7]), *runs("PropCableTray", "Cables", 28.6, 41.4, 3.75, -3.5),
    inc("PropCableTray", "AlcoveCables", [36, 3.75, -7], 90, [0.9, 1, 1]),
    *runs("PropPipeBundle", "Pipes", 28.6, 41.4, 3.55, 4.0), inc("PropValve", "Valve0", [29, 1.3, -4.88]),
    inc("PropStain", "Stain0", [33, 0, -2.5], 20), inc("PropRustStain", "Rust0", [39.5, 0, -4.9]),
    inc("PropChevron", "Chevron0", [40, 0, 0], W)])
room(2, "Below", ["Floor29"], "The room below: pipes, a tank between the tables, valves and the red light over the red door.", [
    inc("PropWayLampRed", "WayLamp", [59.2, 3.85, 0]),
    inc("PropTank", "Tank0", [51, 0, 4.2]), *runs("PropPipeBundle", "Pipes", 42.6, 59.4, 3.55, 4.0),
    *runs("PropCableTray", "Cables", 42.6, 59.4, 3.75, -3.8), inc("PropValve", "Valve0", [44, 1.3, 4.88], N),
    inc("PropStain", "Stain0", [49, 0, 0.8], 50), inc("PropStain", "Stain1", [57, 0, -1.2], -30), inc("PropRustStain", "Rust0", [54, 0, -4.9])])
room(2, "ChaseCorridor", ["Floor36", "Floor41"], "The chase corridor: pipes and cables overhead, a guide stripe and chevrons along the run.", [
    *runs("PropPipeBundle", "Pipes", 60.8, 99.2, 3.7, -1.55), *runs("PropCableTray", "Cables", 70.2, 99.8, 3.78, 1.5),
    inc("PropStain", "Stain0", [68, 0, 0.6], 10), inc("PropStain", "Stain1", [86, 0, -0.5], 70), inc("PropStain", "Stain2", [97, 0, 0.8], -40),
    inc("PropRustStain", "Rust0", [75, 0, -1.9]), inc("PropChevron", "Chevron0", [74, 0, 0], W), inc("PropChevron", "Chevron1", [86, 0, 0], W),
    inc("PropChevron", "Chevron2", [92, 0, 0], W), inc("PropValve", "Valve0", [72, 1.4, 7.88], N)],
    [stripe("GuideStripe", 60.2, 99.8, -1.5)])
room(2, "Landing", ["Floor49"], "The landing: a tank and valves.", [
    inc("PropTank", "Tank0", [106, 0, 4.2]), *runs("PropPipeBundle", "Pipes", 100.4, 111.6, 3.55, -4.5),
    inc("PropValve", "Valve0", [108, 1.3, -4.88]), inc("PropStain", "Stain0", [103, 0, -2], 30), inc("PropChevron", "Chevron0", [110, 0, 0], W),
    inc("PropDoorFrame", "DoorFrameIn", [100, 0, 0], 90, [1, 0.97, 0.8]), inc("PropDoorFrame", "DoorFrameOut", [112, 0, 0], 90, [1.47, 0.97, 0.8])])
room(2, "SnailHall", ["Floor56"], "The snail hall: pipes and cable trays overhead, grime on the floor.", [
    *runs("PropPipeBundle", "Pipes", 112.6, 149.4, 3.7, -2.55), *runs("PropCableTray", "Cables", 112.6, 149.4, 3.78, 2.3),
    inc("PropStain", "Stain0", [120, 0, 1.2], 10), inc("PropStain", "Stain1", [133, 0, -1.4], -50), inc("PropStain", "Stain2", [144, 0, 0.5], 25),
    inc("PropRustStain", "Rust0", [126, 0, 2.9], N)],
    [stripe("GuideStripe", 112.2, 149.8, 2.4)])
room(2, "PaperRoom", ["Floor62"], "The paper room: a boiler, a tank, a notice board and a clock.", [
    inc("PropBoiler", "Boiler0", [138.2, 0, -13.2]), inc("PropTank", "Tank0", [145.8, 0, -13.9]),
    inc("PropNoticeBoard", "Notices", [147.87, 0, -7], E), inc("PropClock", "Clock", [136.12, 3.0, -8], W),
    inc("PropStain", "Stain0", [140, 0, -6], 30), inc("PropValve", "Valve0", [136.12, 1.3, -11], W)])

# ---------------- Chapter 3: the ward, running along +X ----------------
room(3, "StartWard", ["FloorStart"], "The first ward: beds, cabinets, a drip stand, medicine and a curtain.", [
    inc("PropBed", "Bed0", [2.5, 0, -6.82]), inc("PropBed", "Bed1", [6.5, 0, -6.82]),
    inc("PropBedsideCabinet", "Cabinet0", [4.5, 0, -7.6]), inc("PropDripStand", "Drip0", [8, 0, -6.6]),
    inc("PropCurtain", "Curtain0", [4.5, 0, -5.3]), inc("PropMedicineShelf", "Medicine0", [6, 0, 7.85], N),
    inc("PropBed", "Bed2", [9.5, 0, 6.82], N), inc("PropStain", "Stain0", [5, 0, 2.5], 20), inc("PropChevron", "Chevron0", [10.5, 0, 0], W),
    inc("PropDoorFrame", "DoorFrame", [12, 0, 0], 90, [1, 1, 0.8])])
room(3, "BirdPens", ["FloorBirds"], "The bird pens: curtains on rails, drip stands and medicine along the walls.", [
    inc("PropCurtain", "Curtain0", [14.5, 0, 7.7], N), inc("PropCurtain", "Curtain1", [33.5, 0, 7.7], N),
    inc("PropMedicineShelf", "Medicine0", [28, 0, 7.85], N), inc("PropDripStand", "Drip0", [13, 0, 6.8]),
    inc("PropBedsideCabinet", "Cabinet0", [12.6, 0, -7.5], W), inc("PropStain", "Stain0", [28, 0, 2], -30), inc("PropChevron", "Chevron0", [33, 0, 0], W)])
room(3, "Passage", ["FloorPassage"], "The passage to the wing: a lamp, a medicine shelf and grime.", [
    lamp("Lamp", [24, 3.6, 13], COLD, 5, 1.0),
    inc("PropMedicineShelf", "Medicine0", [22.12, 0, 15], W), inc("PropStain", "Stain0", [24.5, 0, 16], 40)])
room(3, "Wing", ["FloorWing"], "The wing of the monsters: beds against the south wall, curtains, cabinets.", [
    inc("PropBed", "Bed0", [18.5, 0, 21.12]), inc("PropBed", "Bed1", [29.5, 0, 21.12]),
    inc("PropBedsideCabinet", "Cabinet0", [17.3, 0, 20.4]), inc("PropBedsideCabinet", "Cabinet1", [30.7, 0, 20.4]),
    inc("PropCurtain", "Curtain0", [24, 0, 31.7], N), inc("PropDripStand", "Drip0", [12.8, 0, 31.2]),
    inc("PropStain", "Stain0", [22, 0, 27], 30), inc("PropStain", "Stain1", [31, 0, 25], -60)])
room(3, "CodeRoom", ["FloorCode"], "The code room: a bed, a cabinet, medicine and a drip stand.", [
    inc("PropBed", "Bed0", [46.5, 0, 6.82], N), inc("PropBedsideCabinet", "Cabinet0", [45.2, 0, 7.55], N),
    inc("PropMedicineShelf", "Medicine0", [40.5, 0, 7.85], N), inc("PropDripStand", "Drip0", [47.2, 0, 4.9]),
    inc("PropCurtain", "Curtain0", [40.5, 0, -7.7]), inc("PropStain", "Stain0", [41, 0, 2.5], 70), inc("PropChevron", "Chevron0", [46.5, 0, 0], W),
    inc("PropDoorFrame", "DoorFrame", [48, 0, 0], 90, [0.75, 1, 0.8])])
room(3, "RocketRoom", ["FloorRocket"], "The rocket room: a bed pushed aside, a drip stand, grime.", [
    inc("PropBed", "Bed0", [50, 0, -6.82]), inc("PropDripStand", "Drip0", [51.3, 0, -6.2]),
    inc("PropMedicineShelf", "Medicine0", [57.5, 0, 7.85], N), inc("PropStain", "Stain0", [52, 0, -1.5], 15), inc("PropChevron", "Chevron0", [58.5, 0, 0], W),
    inc("PropDoorFrame", "DoorFrame", [60, 0, 0], 90, [1, 1, 0.8])])
room(3, "Ward", ["FloorWard"], "The big ward: cabinets and curtains between the sleepers' beds, drip stands, medicine, the EXIT sign by the lift.", [
    inc("PropExitSign", "ExitSign", [83.85, 2.9, -2.4], E),
    inc("PropBedsideCabinet", "CabinetS0", [66, 0, -7.5]), inc("PropBedsideCabinet", "CabinetS1", [74, 0, -7.5]),
    inc("PropBedsideCabinet", "CabinetN0", [70, 0, 7.5], N), inc("PropBedsideCabinet", "CabinetN1", [78, 0, 7.5], N),
    inc("PropCurtain", "CurtainS0", [70, 0, -6.4], 90, [0.75, 1, 1]), inc("PropCurtain", "CurtainN0", [66, 0, 6.4], 90, [0.75, 1, 1]),
    inc("PropCurtain", "CurtainN1", [74, 0, 6.4], 90, [0.75, 1, 1]),
    inc("PropDripStand", "Drip0", [65.2, 0, -4.5]), inc("PropDripStand", "Drip1", [77.2, 0, 4.5]),
    inc("PropMedicineShelf", "Medicine0", [61, 0, 7.85], N), inc("PropStain", "Stain0", [74, 0, 1.5], 40), inc("PropChevron", "Chevron0", [82.5, 0, 0], W)])

def main():
    out = {}
    for n, rooms in ROOMS.items():
        floors, walls = geometry(n)
        byname = {f[0]: f for f in floors}
        covered = set()
        LAMPS[:] = map_lamps(n)
        for fl, note, items, rows in rooms.values():
            for it in items:
                if not isinstance(it, dict): continue
                if it.get("include", "").endswith("PropCeilingLamp"):
                    LAMPS.append((it["transform"]["position"], it["overrides"]["Light:Light.range"]))
                elif it.get("include", "").startswith("pieces/props/PropWayLamp"):
                    LAMPS.append((it["transform"]["position"], 3))
                elif any(c.get("type") == "Light" for c in it.get("components", [])):
                    LAMPS.append((it["transform"]["position"], it["components"][0]["range"]))
        for name, (fl, note, items, rows) in rooms.items():
            items = lay_runs(items)
            trim = []
            for f in fl:
                covered.add(f)
                trim += trim_rows(n, byname[f], walls)
            allrows = split(trim + rows)
            kinds = {k: {"material": props.KIND_MAT[k]} for k in sorted({r[1] for r in allrows})}
            children = [{"name": "Trim", "children": [{"boxes": allrows}]}] if allrows else []
            children += items
            data = {"//": note, "boxKinds": kinds, "objects": [{"name": f"Dressing{name}", "children": children}]}
            if not kinds: del data["boxKinds"]
            props.write(f"pieces/chapter{n}/Dressing{name}.json", data)
            out.setdefault(n, []).append(name)
        missing = set(byname) - covered
        if missing: print(f"chapter {n}: floors without dressing: {sorted(missing)}")

if __name__ == '__main__':
    props.main()
    main()
