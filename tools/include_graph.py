#!/usr/bin/env python3
"""Folder-to-folder include graph of engine/ (and, with --all, game/ and app/).

Prints one line per edge, "from -> to (N includes)", then every cycle between folders, then
any include that goes against the layer order in docs/design.md. --dot FILE also writes the
graph for Graphviz. Exits 1 when there is a cycle or a wrong-way include.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

# Lowest first; a folder may include only folders before it in this list (and itself).
LAYERS = ["base", "store", "routine", "input", "scene", "tween", "data", "physics", "nav",
          "anim", "render", "audio", "ui", "sdk"]


def folder_of(path, tops):
    parts = path.split("/")
    if parts[0] == "engine" and len(parts) > 2:
        return parts[1]
    if parts[0] in tops and len(parts) > 1:
        return parts[0]
    return None


def edges(root, tops):
    found = {}
    for top in ["engine"] + tops:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root)
                src = folder_of(rel, tops)
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                for inc in INCLUDE.findall(text):
                    dst = folder_of(inc, tops)
                    if src and dst and dst != src:
                        found.setdefault((src, dst), []).append(f"{rel}: {inc}")
    return found


def cycles(graph):
    """Strongly connected components of two or more folders (Tarjan)."""
    index, low, stack, on, out = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--all", action="store_true", help="also game/ and app/")
    ap.add_argument("--dot", metavar="FILE", help="write a Graphviz file")
    ap.add_argument("--root", default=ROOT, help="the source tree (default: this script's)")
    ap.add_argument("-v", "--verbose", action="store_true", help="list the includes of each edge")
    ap.add_argument("--allow", action="append", default=[], metavar="FROM:TO",
                    help="an edge that does not fail the check (an include on its way out)")
    args = ap.parse_args()
    tops = ["game", "app"] if args.all else []
    found = edges(args.root, tops)
    graph = {}
    for (a, b) in found:
        graph.setdefault(a, set()).add(b)
        graph.setdefault(b, set())

    print("edges:")
    for (a, b) in sorted(found):
        print(f"  {a} -> {b} ({len(found[a, b])})")
        if args.verbose:
            for line in found[a, b]:
                print(f"      {line}")
    allowed = {tuple(a.split(":", 1)) for a in args.allow}
    checked = {a: {b for b in bs if (a, b) not in allowed} for a, bs in graph.items()}
    comps = cycles(checked)
    print("cycles:" + ("" if comps else " none"))
    for comp in comps:
        pairs = [f"{a}<->{b}" for a in comp for b in comp
                 if a < b and b in graph.get(a, ()) and a in graph.get(b, ())]
        print(f"  {{{', '.join(comp)}}}" + (f"  mutual: {', '.join(pairs)}" if pairs else ""))
    rank = {name: i for i, name in enumerate(LAYERS)}
    def wrong_way(a, b):
        if a in rank and b in rank:
            return rank[b] > rank[a]
        # Only the game and the programs sit above the engine, the programs above the game.
        return (a in rank and b in ("game", "app")) or (a == "game" and b == "app")

    upward = [(a, b) for (a, b) in sorted(found) if wrong_way(a, b) and (a, b) not in allowed]
    print("against the layer order:" + ("" if upward else " none"))
    if allowed:
        print("allowed for now: " + ", ".join(f"{a} -> {b}" for (a, b) in sorted(allowed)))
    for (a, b) in upward:
        print(f"  {a} -> {b}: " + "; ".join(found[a, b][:3]) + (" ..." if len(found[a, b]) > 3 else ""))

    engine_dir = os.path.join(args.root, "engine")
    unranked = sorted(d for d in os.listdir(engine_dir)
                      if os.path.isdir(os.path.join(engine_dir, d)) and d not in rank)
    if unranked:
        print("not in the layer order (LAYERS in this script): " + ", ".join(unranked))

    if args.dot:
        with open(args.dot, "w", encoding="utf-8") as f:
            f.write("digraph includes {\n  rankdir=BT;\n")
            bad = set(upward)
            for (a, b) in sorted(found):
                style = ' [color=red]' if (a, b) in bad else ""
                f.write(f'  "{a}" -> "{b}"{style};\n')
            f.write("}\n")
    return 1 if comps or upward or unranked else 0


if __name__ == "__main__":
    sys.exit(main())
