#!/usr/bin/env python3
"""Writes the prop pieces (content/pieces/props/) and content/assets/PropMaterials.json.

Run `python3 tools/props/dressing.py`, then the format-content target.
"""
import json, os, math
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'content')

def mat(name, color, emission=None, note=None):
    m = {"kind": "Material", "name": name, "colors": [{"name": "_Color", "value": color}]}
    if emission: m["colors"].append({"name": "_EmissionColor", "value": emission})
    return m

MATS = [
    mat("PropWood", "#5A4030"), mat("PropWoodDark", "#33251A"), mat("PropMetal", "#5A5E62"),
    mat("PropMetalDark", "#2A2D30"), mat("PropRust", "#6A3820"), mat("PropTileGreen", "#3C5C4A"),
    mat("PropTileWhite", "#A9B2B0"), mat("PropPaintGreen", "#2C3A30"), mat("PropDado", "#5E4C34"),
    mat("PropSkirting", "#1E1C18"), mat("PropCork", "#74522F"), mat("PropPaper", "#C4BEAA"),
    mat("PropPaperYellow", "#B2A466"), mat("PropPaperPink", "#B08A8A"),
    mat("PropExitPanel", "#0C5A22", "#0A6A28"), mat("PropStain", "#1C140C"), mat("PropStainRust", "#3A1C0C"),
    mat("PropRadiator", "#7E7C70"), mat("PropGuide", "#8C7A1E", "#1A1400"), mat("PropToyRed", "#A0302A"),
    mat("PropToyBlue", "#2C4C8C"), mat("PropToyYellow", "#B89A2A"), mat("PropToyGreen", "#3A7A3C"),
    mat("PropCotWhite", "#A6A296"), mat("PropBoiler", "#4C4038"), mat("PropPipe", "#6A5440"),
    mat("PropValveRed", "#8C1E1A"), mat("PropTank", "#3A4A40"), mat("PropCable", "#141414"),
    mat("PropSheet", "#A6ACA8"), mat("PropMattress", "#6E7E7E"), mat("PropBedFrame", "#6A7074"),
    mat("PropCabinet", "#8A8E84"), mat("PropDripBag", "#A8C0BC", "#101816"), mat("PropBottleBrown", "#5A3010"),
    mat("PropBottleWhite", "#BEBEB4"), mat("PropCurtain", "#56746E"), mat("PropClockFace", "#C6BEA6"),
    mat("PropBlack", "#0E0E0E"), mat("PropGauge", "#B8B4A0", "#101008"),
    mat("PropBulbWarm", "#FFE2B8", "#FFB870"), mat("PropBulbSodium", "#FFB060", "#FF8A20"),
    mat("PropBulbCold", "#E4ECF4", "#B8CCE0"), mat("PropBulbBlue", "#6AA8FF", "#2E70FF"),
    mat("PropBulbRed", "#FF6A5A", "#E02010"), mat("PropBulbGreen", "#7AFF8A", "#20C040"),
    mat("PropBulbYellow", "#FFE870", "#E0B810"),
]
MAT_NAMES = {m["name"] for m in MATS}

def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(data, f, indent=2)
        f.write('\n')

class Piece:
    """A prop: box rows (name, material, pos, scale[, rot]) and round parts."""
    def __init__(self, name, note):
        self.name, self.note, self.rows, self.objects = name, note, [], []
    def box(self, name, material, pos, scale, rot=None):
        assert material in MAT_NAMES, material
        r = [name, kind(material), [round(v, 3) for v in pos], [round(v, 3) for v in scale]]
        if rot: r.append(rot)
        self.rows.append(r)
        return self
    def mesh(self, name, mesh, material, pos, scale, rot=None):
        assert material in MAT_NAMES, material
        t = {"position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in scale]}
        if rot: t["rotation"] = rot
        self.objects.append({"name": name, "transform": t, "components": [
            {"type": "MeshRenderer", "mesh": mesh, "sharedMaterials": [material]}]})
        return self
    def raw(self, obj):
        self.objects.append(obj)
        return self
    def data(self):
        kinds = {}
        for r in self.rows:
            kinds[r[1]] = {"material": KIND_MAT[r[1]]}
        children = []
        if self.rows: children.append({"boxes": self.rows})
        children += self.objects
        return {"//": self.note, "boxKinds": dict(sorted(kinds.items())) if kinds else None,
                "objects": [{"name": self.name, "children": children}]}

KIND_MAT = {}
def kind(material):
    k = material[4].lower() + material[5:]
    KIND_MAT[k] = material
    return k

PIECES = {}
def piece(name, note):
    p = Piece(name, note)
    PIECES[name] = p
    return p

def legs(p, mat, w, d, h, t=0.04):
    for i, (sx, sz) in enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)]):
        p.box(f"Leg{i}", mat, [sx * (w / 2 - t / 2), h / 2, sz * (d / 2 - t / 2)], [t, h, t])

# Convention: a prop stands on y = 0 with its back to a wall at local -Z and its front to +Z.
p = piece("PropChair", "A school chair, seat 0.45 m high; its back to local -Z.")
legs(p, "PropMetal", 0.42, 0.42, 0.44, 0.03)
p.box("Seat", "PropWood", [0, 0.46, 0], [0.44, 0.04, 0.44]).box("Back", "PropWood", [0, 0.75, -0.2], [0.44, 0.3, 0.03])
p.box("BackPostL", "PropMetal", [-0.2, 0.62, -0.2], [0.03, 0.36, 0.03]).box("BackPostR", "PropMetal", [0.2, 0.62, -0.2], [0.03, 0.36, 0.03])

p = piece("PropTable", "A small table, top at 0.8 m: cards and toys rest on it.")
legs(p, "PropWoodDark", 1.0, 0.6, 0.77, 0.05)
p.box("Top", "PropWood", [0, 0.785, 0], [1.0, 0.03, 0.6]).box("Rail", "PropWoodDark", [0, 0.7, -0.27], [0.9, 0.1, 0.02])

p = piece("PropRadiator", "A cast-iron radiator on a wall, with its feed pipe.")
for i in range(5):
    p.box(f"Fin{i}", "PropRadiator", [-0.4 + i * 0.2, 0.48, -0.06], [0.1, 0.62, 0.08])
p.box("Top", "PropRadiator", [0, 0.81, -0.06], [1.0, 0.04, 0.09]).box("Foot", "PropRadiator", [0, 0.15, -0.06], [1.0, 0.04, 0.09])
p.mesh("Feed", "Cylinder", "PropPipe", [0.58, 0.42, -0.07], [0.05, 0.42, 0.05])

p = piece("PropPipeRun", "A pipe run 4 m long along local X under the ceiling, on brackets; scale X to lengthen it.")
p.mesh("Pipe", "Cylinder", "PropPipe", [0, 0, 0], [0.12, 2, 0.12], [0, 0, 90])
p.mesh("Thin", "Cylinder", "PropRust", [0, 0.16, 0.05], [0.06, 2, 0.06], [0, 0, 90])
for i, x in enumerate((-1.2, 1.2)):
    p.box(f"Bracket{i}", "PropMetalDark", [x, 0.12, -0.1], [0.05, 0.3, 0.1])

p = piece("PropClock", "A wall clock, its face to local +Z, stopped at ten to four.")
p.mesh("Rim", "Cylinder", "PropBlack", [0, 0, 0], [0.42, 0.025, 0.42], [90, 0, 0])
p.mesh("Face", "Cylinder", "PropClockFace", [0, 0, 0.02], [0.37, 0.01, 0.37], [90, 0, 0])
p.box("HourHand", "PropBlack", [0.05, 0.03, 0.04], [0.12, 0.02, 0.01], [0, 0, 30])
p.box("MinuteHand", "PropBlack", [-0.035, 0.07, 0.045], [0.015, 0.15, 0.01], [0, 0, 30])

p = piece("PropNoticeBoard", "A cork notice board with pinned papers, its face to local +Z; centre 1.7 m high.")
p.box("Frame", "PropWoodDark", [0, 1.7, 0.01], [1.3, 0.9, 0.03]).box("Cork", "PropCork", [0, 1.7, 0.03], [1.2, 0.8, 0.02])
for i, (x, y, m, rz) in enumerate([(-0.4, 1.85, "PropPaper", 4), (-0.1, 1.6, "PropPaperYellow", -6),
                                   (0.22, 1.82, "PropPaper", 2), (0.42, 1.52, "PropPaperPink", 9), (-0.38, 1.5, "PropPaper", -3)]):
    p.box(f"Paper{i}", m, [x, y, 0.045], [0.21, 0.28, 0.005], [0, 0, rz])

p = piece("PropExitSign", "A lit EXIT sign, read from local +Z.")
p.box("Panel", "PropExitPanel", [0, 0, 0], [0.62, 0.24, 0.05])
p.raw({"name": "Text", "transform": {"position": [0, 0, 0.03], "rotation": [0, 180, 0]}, "components": [
    {"type": "TextMesh", "characterSize": 0.17, "color": "#E8FFE8", "anchor": "MiddleCenter"},
    {"type": "TextKey", "key": "SIGN_Exit"}]})

p = piece("PropStain", "Dark grime on the floor, two overlapping patches.")
p.box("Patch0", "PropStain", [0, 0.004, 0], [1.1, 0.008, 0.7], [0, 20, 0]).box("Patch1", "PropStain", [0.35, 0.006, 0.25], [0.5, 0.008, 0.45], [0, -15, 0])

p = piece("PropRustStain", "A rust streak down a wall under a pipe, on the wall at local -Z.")
p.box("Streak", "PropStainRust", [0, 1.8, -0.01], [0.35, 1.6, 0.01]).box("Drip", "PropStainRust", [0.08, 0.9, -0.01], [0.12, 0.6, 0.01])

p = piece("PropDoorFrame", "A door frame round a 4 m wide, 3.5 m high opening in a wall along local X.")
p.box("PostL", "PropWoodDark", [-2.05, 1.75, 0], [0.12, 3.5, 0.32]).box("PostR", "PropWoodDark", [2.05, 1.75, 0], [0.12, 3.5, 0.32])
p.box("Head", "PropWoodDark", [0, 3.55, 0], [4.22, 0.12, 0.32])

p = piece("PropChevron", "A worn floor chevron pointing to local +Z.")
p.box("Left", "PropGuide", [-0.17, 0.004, 0], [0.5, 0.008, 0.1], [0, 35, 0]).box("Right", "PropGuide", [0.17, 0.004, 0], [0.5, 0.008, 0.1], [0, -35, 0])

p = piece("PropCeilingLamp", "A hanging lamp: shade, warm bulb and its light; 3.6 m up. Dressing tints and ranges the light.")
p.box("Shade", "PropMetalDark", [0, 0.12, 0], [0.7, 0.1, 0.7]).box("Bulb", "PropBulbWarm", [0, 0.04, 0], [0.42, 0.06, 0.42])
p.box("Cord", "PropBlack", [0, 0.3, 0], [0.02, 0.3, 0.02])
p.raw({"name": "Light", "components": [{"type": "Light", "lightType": "Point", "color": "#FFC890", "intensity": 1.8, "range": 7}]})

for colour, bulb in (("Blue", "PropBulbBlue"), ("Red", "PropBulbRed"), ("Green", "PropBulbGreen"), ("Yellow", "PropBulbYellow")):
    hexes = {"Blue": "#3C7CFF", "Red": "#FF3020", "Green": "#30E050", "Yellow": "#FFD020"}
    p = piece(f"PropWayLamp{colour}", f"A caged {colour.lower()} lamp over the way forward, in the key colour of that door.")
    p.box("Cage", "PropMetalDark", [0, 0.1, 0], [0.3, 0.04, 0.3]).box("Bulb", bulb, [0, 0, 0], [0.22, 0.16, 0.22])
    p.raw({"name": "Light", "components": [{"type": "Light", "lightType": "Point", "color": hexes[colour], "intensity": 1.4, "range": 3}]})

# Chapter 1
p = piece("PropToyShelf", "A low toy shelf, 1.2 m wide, with a few toys on it.")
p.box("SideL", "PropWood", [-0.59, 0.6, 0], [0.03, 1.2, 0.34]).box("SideR", "PropWood", [0.59, 0.6, 0], [0.03, 1.2, 0.34])
p.box("Back", "PropWoodDark", [0, 0.6, -0.16], [1.2, 1.2, 0.02])
for i, y in enumerate((0.05, 0.45, 0.85, 1.19)):
    p.box(f"Shelf{i}", "PropWood", [0, y, 0], [1.16, 0.03, 0.32])
p.box("Block0", "PropToyRed", [-0.35, 0.55, 0], [0.16, 0.16, 0.16]).box("Block1", "PropToyBlue", [-0.15, 0.55, 0.02], [0.16, 0.16, 0.16], [0, 20, 0])
p.box("Book0", "PropToyYellow", [0.3, 0.96, 0], [0.04, 0.2, 0.24]).box("Book1", "PropToyGreen", [0.36, 0.95, 0], [0.04, 0.18, 0.24], [0, 0, -12])
p.mesh("Ball", "Sphere", "PropToyRed", [0.25, 0.2, 0.02], [0.26, 0.26, 0.26])

p = piece("PropCot", "A child's cot with slatted sides, 1.2 m long along local X.")
legs(p, "PropCotWhite", 1.24, 0.64, 0.95, 0.05)
p.box("Base", "PropCotWhite", [0, 0.35, 0], [1.2, 0.04, 0.6]).box("Mattress", "PropSheet", [0, 0.41, 0], [1.14, 0.08, 0.56])
p.box("RailFront", "PropCotWhite", [0, 0.92, 0.3], [1.2, 0.04, 0.04]).box("RailBack", "PropCotWhite", [0, 0.92, -0.3], [1.2, 0.04, 0.04])
for i in range(4):
    x = -0.45 + i * 0.3
    p.box(f"SlatF{i}", "PropCotWhite", [x, 0.64, 0.3], [0.025, 0.52, 0.025]).box(f"SlatB{i}", "PropCotWhite", [x, 0.64, -0.3], [0.025, 0.52, 0.025])
p.box("Blanket", "PropToyBlue", [0.2, 0.47, 0.05], [0.6, 0.04, 0.5], [0, 8, 0])

p = piece("PropBlocks", "Alphabet blocks left on the floor.")
for i, (x, y, z, m, r) in enumerate([(0, 0.08, 0, "PropToyRed", 10), (0.2, 0.08, 0.05, "PropToyBlue", -20),
                                       (0.1, 0.24, 0.02, "PropToyYellow", 35), (-0.25, 0.08, 0.22, "PropToyGreen", 50)]):
    p.box(f"Block{i}", m, [x, y, z], [0.16, 0.16, 0.16], [0, r, 0])

# Chapter 2
p = piece("PropBoiler", "A boiler: a 1.3 m drum on a plinth with a flue, a gauge and a valve; a solid box.")
p.box("Plinth", "PropMetalDark", [0, 0.1, 0], [1.6, 0.2, 1.6])
p.mesh("Drum", "Cylinder", "PropBoiler", [0, 1.2, 0], [1.3, 1.0, 1.3])
p.mesh("Cap", "Sphere", "PropBoiler", [0, 2.2, 0], [1.3, 0.4, 1.3])
p.mesh("Flue", "Cylinder", "PropRust", [0, 3.1, 0], [0.3, 0.9, 0.3])
p.mesh("Gauge", "Cylinder", "PropGauge", [0, 1.6, 0.66], [0.22, 0.02, 0.22], [90, 0, 0])
p.box("Band0", "PropRust", [0, 0.6, 0], [1.34, 0.06, 1.34]).box("Band1", "PropRust", [0, 1.8, 0], [1.34, 0.06, 1.34])
p.raw({"name": "Block", "transform": {"position": [0, 1.2, 0]}, "components": [{"type": "BoxCollider", "size": [1.6, 2.4, 1.6], "navigationStatic": True}]})

p = piece("PropValve", "A red valve wheel on a pipe stub from the wall at local -Z.")
p.mesh("Stub", "Cylinder", "PropPipe", [0, 0, -0.12], [0.1, 0.12, 0.1], [90, 0, 0])
p.mesh("Wheel", "Cylinder", "PropValveRed", [0, 0, 0.02], [0.34, 0.02, 0.34], [90, 0, 0])
p.box("SpokeA", "PropValveRed", [0, 0, 0.04], [0.3, 0.03, 0.02]).box("SpokeB", "PropValveRed", [0, 0, 0.04], [0.03, 0.3, 0.02])

p = piece("PropPipeBundle", "Three pipes side by side along local X, 4 m long, on a rack; scale X to lengthen.")
for i, (z, m, d) in enumerate([(0, "PropPipe", 0.16), (0.22, "PropRust", 0.12), (0.42, "PropMetal", 0.1)]):
    p.mesh(f"Pipe{i}", "Cylinder", m, [0, 0, z], [d, 2, d], [0, 0, 90])
for i, x in enumerate((-1.2, 1.2)):
    p.box(f"Rack{i}", "PropMetalDark", [x, -0.1, 0.2], [0.06, 0.04, 0.6])

p = piece("PropTank", "A horizontal tank on two cradles, 2.4 m long along local X; a solid box.")
p.mesh("Shell", "Cylinder", "PropTank", [0, 0.85, 0], [1.2, 1.2, 1.2], [0, 0, 90])
p.mesh("EndL", "Sphere", "PropTank", [-1.2, 0.85, 0], [0.3, 1.2, 1.2]).mesh("EndR", "Sphere", "PropTank", [1.2, 0.85, 0], [0.3, 1.2, 1.2])
p.box("CradleL", "PropMetalDark", [-0.7, 0.2, 0], [0.12, 0.4, 1.0]).box("CradleR", "PropMetalDark", [0.7, 0.2, 0], [0.12, 0.4, 1.0])
p.box("Rust", "PropRust", [0.3, 0.5, 0.5], [0.8, 0.2, 0.1])
p.raw({"name": "Block", "transform": {"position": [0, 0.75, 0]}, "components": [{"type": "BoxCollider", "size": [2.8, 1.5, 1.2], "navigationStatic": True}]})

p = piece("PropCableTray", "A cable tray under the ceiling, 4 m along local X, with sagging cables; scale X to lengthen.")
p.box("Tray", "PropMetal", [0, 0, 0], [4, 0.03, 0.4]).box("LipA", "PropMetal", [0, 0.04, 0.19], [4, 0.08, 0.02])
for i, z in enumerate((-0.08, 0.07)):
    p.box(f"Cable{i}", "PropCable", [0, 0.035, z], [4, 0.04, 0.05])
p.box("Sag", "PropCable", [0.8, -0.14, 0.0], [1.2, 0.04, 0.04], [0, 0, 12])

# Chapter 3
p = piece("PropBed", "A ward bed, 2.1 m long along local Z, its head at local -Z.")
legs(p, "PropBedFrame", 0.95, 2.05, 0.45, 0.05)
p.box("Frame", "PropBedFrame", [0, 0.45, 0], [0.95, 0.06, 2.05]).box("Mattress", "PropMattress", [0, 0.54, 0], [0.9, 0.12, 2.0])
p.box("Sheet", "PropSheet", [0, 0.61, 0.25], [0.94, 0.04, 1.4]).box("Pillow", "PropSheet", [0, 0.64, -0.8], [0.6, 0.1, 0.34])
p.box("Head", "PropBedFrame", [0, 0.8, -1.02], [0.95, 0.7, 0.04]).box("Foot", "PropBedFrame", [0, 0.65, 1.02], [0.95, 0.4, 0.04])

p = piece("PropBedsideCabinet", "A bedside cabinet with a drawer and a glass on top.")
p.box("Body", "PropCabinet", [0, 0.4, 0], [0.45, 0.8, 0.42]).box("Drawer", "PropMetal", [0, 0.62, 0.215], [0.38, 0.16, 0.01])
p.box("Knob", "PropBlack", [0, 0.62, 0.23], [0.06, 0.03, 0.02])
p.mesh("Glass", "Cylinder", "PropBottleWhite", [0.1, 0.87, 0.05], [0.07, 0.07, 0.07])

p = piece("PropDripStand", "A drip stand: a wheeled foot, a pole and a hanging bag.")
p.box("FootA", "PropMetal", [0, 0.03, 0], [0.5, 0.04, 0.05]).box("FootB", "PropMetal", [0, 0.03, 0], [0.05, 0.04, 0.5])
p.mesh("Pole", "Cylinder", "PropMetal", [0, 0.95, 0], [0.03, 0.95, 0.03])
p.box("Hook", "PropMetal", [0.07, 1.88, 0], [0.16, 0.02, 0.02])
p.box("Bag", "PropDripBag", [0.13, 1.7, 0], [0.12, 0.26, 0.04]).box("Line", "PropBottleWhite", [0.13, 1.3, 0], [0.01, 0.55, 0.01])

p = piece("PropMedicineShelf", "A wall shelf of medicine bottles, its back to local -Z; shelves at 1.2 and 1.6 m.")
p.box("Back", "PropCabinet", [0, 1.45, -0.12], [1.2, 0.9, 0.02])
for i, y in enumerate((1.05, 1.45, 1.85)):
    p.box(f"Shelf{i}", "PropCabinet", [0, y, 0], [1.2, 0.03, 0.26])
for i, (x, y, m, h) in enumerate([(-0.45, 1.07, "PropBottleBrown", 0.1), (-0.3, 1.07, "PropBottleWhite", 0.08),
                                  (-0.1, 1.07, "PropBottleBrown", 0.12), (0.2, 1.07, "PropBottleWhite", 0.09),
                                  (-0.35, 1.47, "PropBottleWhite", 0.11), (0.05, 1.47, "PropBottleBrown", 0.08),
                                  (0.3, 1.47, "PropBottleBrown", 0.1), (0.45, 1.47, "PropBottleWhite", 0.07)]):
    p.mesh(f"Bottle{i}", "Cylinder", m, [x, y + h, 0], [0.08, h, 0.08])

p = piece("PropCurtain", "A ward curtain on a ceiling rail, 2.4 m along local X, hanging in folds.")
p.box("Rail", "PropMetal", [0, 3.0, 0], [2.5, 0.04, 0.04])
for i in range(6):
    p.box(f"Fold{i}", "PropCurtain", [-1.0 + i * 0.4, 1.75, 0.05 if i % 2 else -0.05], [0.42, 2.4, 0.03], [0, 14 if i % 2 else -14, 0])

def main():
    write("assets/PropMaterials.json", {"//": "Flat-coloured materials of the box-built props and their lamps.", "assets": MATS})
    for name, p in PIECES.items():
        d = p.data()
        if d["boxKinds"] is None: del d["boxKinds"]
        write(f"pieces/props/{name}.json", d)

if __name__ == '__main__':
    main()
