#!/usr/bin/env python3
"""Draws the HUD icon atlas: one PNG holding every picture tools/icons/icons.json lists, plus a
JSON of where each sits (x, y, width, height in pixels from the bottom-left, as Sprite rects are).

The pictures come from the game-icons set (installed by tools/setup.sh under tools/icons/node_modules)
and are rasterised by rsvg-convert in one pass over a single SVG sheet. Without the set or the
rasteriser the atlas is drawn as plain coloured squares, one per cell, so the HUD still tells its
counters apart; the reason is printed once.

Files are rewritten only when their bytes change, so running on every build costs nothing
downstream. Usage: make_atlas.py LIST ICON_SET_DIR OUT_DIR
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def parse_colour(text):
    text = text.lstrip("#")
    if len(text) not in (6, 8):
        raise ValueError("colour #%s is not #RRGGBB or #RRGGBBAA" % text)
    rgba = [int(text[i:i + 2], 16) for i in range(0, len(text), 2)]
    return tuple(rgba + [255] * (4 - len(rgba)))


def png_bytes(width, height, rows):
    """RGBA8 PNG from rows of bytes, top row first; fixed compression so output is repeatable."""
    raw = b"".join(b"\x00" + row for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def layout(listing):
    cell, columns = int(listing["cell"]), int(listing["columns"])
    names = [entry["sprite"] for entry in listing["icons"]]
    if len(set(names)) != len(names):
        raise ValueError("a sprite is listed twice in the atlas")
    # Sprites drawn alike share one cell.
    cells, sprites_of = [], {}
    for entry in listing["icons"]:
        look = (entry["icon"], entry.get("fill", ""), entry.get("rotate", 0))
        if look not in sprites_of:
            sprites_of[look] = []
            cells.append((look, entry))
        sprites_of[look].append(entry["sprite"])
    rows = (len(cells) + columns - 1) // columns
    width, height = cell * columns, cell * rows
    placed, rects = [], {}
    for i, (look, entry) in enumerate(cells):
        col, row = i % columns, i // columns
        # x, y of the cell's top-left in the image; the rect counts from the bottom-left.
        placed.append((entry, col * cell, row * cell))
        for sprite in sprites_of[look]:
            rects[sprite] = [col * cell, height - (row + 1) * cell, cell, cell]
    return cell, width, height, placed, rects


def squares(width, height, cell, placed):
    inset = cell // 8
    rows = [bytearray(width * 4) for _ in range(height)]
    for entry, left, top in placed:
        colour = bytes(parse_colour(entry["square"]))
        for y in range(top + inset, top + cell - inset):
            rows[y][(left + inset) * 4:(left + cell - inset) * 4] = colour * (cell - 2 * inset)
    return png_bytes(width, height, [bytes(r) for r in rows])


def svg_sheet(listing, icon_set, width, height, cell, placed):
    size = int(icon_set.get("width", 512))
    # A margin around each picture so the outline, drawn half outside the shape, stays in its cell.
    margin = size // 16
    view = size + 2 * margin
    stroke = 2.0 * float(listing["outlinePixels"]) * view / cell
    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">' %
             (width, height, width, height)]
    for entry, left, top in placed:
        if not entry["icon"]:
            continue
        picture = icon_set["icons"].get(entry["icon"])
        if picture is None:
            raise KeyError("the icon set has no picture '%s' (for %s)" % (entry["icon"], entry["sprite"]))
        fill = entry.get("fill", listing["fill"])
        parts.append('<svg x="%d" y="%d" width="%d" height="%d" viewBox="%d %d %d %d">' %
                     (left, top, cell, cell, -margin, -margin, view, view))
        if entry.get("rotate", 0):
            parts.append('<g transform="rotate(%g %g %g)">' % (entry["rotate"], size / 2, size / 2))
        # Stroke painted under the fill leaves a dark edge outside the shape and dark lines in its gaps.
        parts.append('<g color="%s" stroke="%s" stroke-width="%.3f" stroke-linejoin="round" paint-order="stroke">%s</g>' %
                     (fill, listing["outline"], stroke, picture["body"]))
        parts.append("</g></svg>" if entry.get("rotate", 0) else "</svg>")
    parts.append("</svg>")
    return "".join(parts)


def rasterise(svg_text):
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "atlas.svg")
        with open(source, "w", encoding="utf-8") as f:
            f.write(svg_text)
        return subprocess.run(["rsvg-convert", "--format=png", source], check=True, capture_output=True).stdout


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 4:
        print("usage: make_atlas.py LIST ICON_SET_DIR OUT_DIR", file=sys.stderr)
        return 2
    list_path, set_dir, out_dir = argv[1:]
    with open(list_path, encoding="utf-8") as f:
        listing = json.load(f)
    cell, width, height, placed, rects = layout(listing)

    set_file = os.path.join(set_dir, "icons.json")
    source, why = "squares", ""
    if not os.path.isfile(set_file):
        why = "the icon set @iconify-json/game-icons is not installed (run tools/setup.sh)"
    elif shutil.which("rsvg-convert") is None:
        why = "rsvg-convert (Debian's librsvg2-bin) is not installed (run tools/setup.sh)"
    image = None
    if not why:
        try:
            with open(set_file, encoding="utf-8") as f:
                icon_set = json.load(f)
            with open(os.path.join(set_dir, "package.json"), encoding="utf-8") as f:
                version = json.load(f)["version"]
            sheet = svg_sheet(listing, icon_set, width, height, cell, placed)
        except (OSError, ValueError, KeyError, TypeError) as e:
            # A picture our list names but the set lacks is our fault and stops the build; a
            # damaged installation of the set only costs the pictures.
            if isinstance(e, KeyError) and "icon set has no picture" in str(e):
                raise
            why = "the installed icon set is unreadable (%s: %s; run tools/setup.sh again)" % (type(e).__name__, e)
        else:
            try:
                image = rasterise(sheet)
                source = "@iconify-json/game-icons " + version
            except (OSError, subprocess.CalledProcessError) as e:
                why = "rsvg-convert failed (%s)" % e
    if image is None:
        image = squares(width, height, cell, placed)

    os.makedirs(out_dir, exist_ok=True)
    write_if_changed(os.path.join(out_dir, "Icons.png"), image)
    # One rect a line, in list order, so the file reads beside icons.json.
    lines = ['  "%s": %s' % (name, json.dumps(rect)) for name, rect in rects.items()]
    text = ('{"width": %d, "height": %d, "cell": %d, "source": %s, "rects": {\n%s\n}}\n' %
            (width, height, cell, json.dumps(source), ",\n".join(lines)))
    write_if_changed(os.path.join(out_dir, "Icons.json"), text.encode("utf-8"))
    if why:
        print("icons: %s; the atlas holds plain squares" % why)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
