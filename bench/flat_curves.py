#!/usr/bin/env python3
"""How many primitive placements a scene draws as curved surfaces but flat.

Converts every model (*.ldr, *.mpd, *.dat) of the model folders and reads
the scene it writes. Every declaration of a file of the library's p/ folder
(p/48/ and p/8/ included) counts once for each time the model places it,
through every declaration down from the model's object. Such a placement is
"curved but flat" when its primitive has surfaces (it is declared), is none
of the rect, box, tri, empty, arm and stug primitives, and its declaration,
or one that it places, holds plain `triangle`s (a `smooth_triangle` or a
`mesh2` is not flat; an exact solid is not either).

Prints per model the placements and the share drawn flat, then the share
over every model and the primitives most often drawn flat.

    bench/flat_curves.py [quarn] [ldraw root] [model folders...]

Defaults: build/quarn, ../shared/ldraw beside the project, and that
library's models/ with ../shared/omr. QUARN_OPTIONS adds options to every
conversion (QUARN_OPTIONS=-p gives the figures without any exact solid).
Needs python3 (Debian package python3).
"""

import collections
import os
import re
import subprocess
import sys
import tempfile

project = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
quarn = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(project, "build", "quarn"))
root = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(project, "..", "shared", "ldraw"))
folders = sys.argv[3:] or [os.path.join(root, "models"), os.path.join(project, "..", "shared", "omr")]

# Primitives that are flat by their nature.
FLAT_FAMILIES = ("rect", "box", "tri", "empty", "arm", "stug")

REPLACEMENTS = {"-": "_dash_", ".": "_dot_", "&": "_and_", ":": "_colon_", "/": "_slash_",
                "\\": "_slash_", "~": "_tilde_", "#": "_crosshatch_", " ": "_space_", "_": "__"}


def identifier(name):
    """The scene's identifier of a file name (names of p/ are short)."""
    text = "_" if name[:1].isdigit() else ""
    for c in name:
        if c.isascii() and c.isalnum():
            text += c
        else:
            text += REPLACEMENTS.get(c, "_%02X_" % ord(c))
    return text


def primitive_names():
    """The identifier of every file under p/, with its name as a scene knows it."""
    found = {}
    p = next((os.path.join(root, d) for d in os.listdir(root) if d.lower() == "p"), None)
    if p is None:
        sys.exit("flat_curves.py: %s has no p/ folder" % root)
    for folder, _, files in os.walk(p):
        prefix = os.path.relpath(folder, p).replace(os.sep, "\\")
        prefix = "" if prefix == "." else prefix.lower() + "\\"
        for f in files:
            if f.lower().endswith(".dat"):
                name = prefix + f.lower()
                found[identifier(name)] = name
    return found


DECLARE = re.compile(r"^#declare (\w+) = ", re.M)
REFERENCE = re.compile(r"\bobject\s*\{\s*(\w+)")
PLAIN_TRIANGLE = re.compile(r"(?<!\w)triangle\s*\{")
TOP_OBJECT = re.compile(r"^object \{ (\w+)", re.M)


def read_scene(text):
    """Each declaration's references (in order, repeated) and whether it holds plain triangles."""
    declarations = {}
    starts = [(m.start(), m.group(1)) for m in DECLARE.finditer(text)]
    top = TOP_OBJECT.search(text)
    ends = [s for s, _ in starts[1:]] + [top.start() if top else len(text)]
    for (start, name), end in zip(starts, ends):
        body = text[start:end]
        declarations[name] = (REFERENCE.findall(body), bool(PLAIN_TRIANGLE.search(body)))
    return declarations, top.group(1) if top else None


def placements(declarations, top):
    """How often the model places each declaration, through every declaration."""
    count = collections.Counter({top: 1})
    # Every declaration comes before those that place it, the model's last.
    for name in reversed(list(declarations)):
        if count[name]:
            for child in declarations[name][0]:
                if child in declarations:
                    count[child] += count[name]
    return count


def flat_declarations(declarations):
    flat = {}
    for name, (children, plain) in declarations.items():
        flat[name] = plain or any(flat.get(c, False) for c in children)
    return flat


def is_curved(name):
    base = name.rsplit("\\", 1)[-1]
    return not base.startswith(FLAT_FAMILIES)


def convert(model, scene):
    options = os.environ.get("QUARN_OPTIONS", "").split()
    result = subprocess.run([quarn, "-o", *options, model, scene], env=dict(os.environ, LDRAWDIR=root),
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return result.returncode


def main():
    if not os.access(quarn, os.X_OK):
        sys.exit("flat_curves.py: no program at %s" % quarn)
    primitives = primitive_names()
    total = flat_total = 0
    flat_by_name = collections.Counter()
    failed = []
    print("quarn: %s\nlibrary: %s\n" % (quarn, root))
    print("%10s %10s %7s  %s" % ("placed", "flat", "share", "model"))
    with tempfile.TemporaryDirectory() as work:
        scene = os.path.join(work, "scene.pov")
        for folder in folders:
            folder = os.path.realpath(folder)
            for model in sorted(os.listdir(folder)):
                if not model.lower().endswith((".ldr", ".mpd", ".dat")):
                    continue
                label = os.path.basename(folder) + "/" + model
                if convert(os.path.join(folder, model), scene) != 0:
                    failed.append(label)
                    continue
                with open(scene, encoding="latin-1") as f:
                    declarations, top = read_scene(f.read())
                count = placements(declarations, top)
                flat = flat_declarations(declarations)
                placed = flat_placed = 0
                for ident, n in count.items():
                    name = primitives.get(ident)
                    if name is None:
                        continue
                    placed += n
                    if flat.get(ident) and is_curved(name):
                        flat_placed += n
                        flat_by_name[name] += n
                total += placed
                flat_total += flat_placed
                print("%10d %10d %6.2f%%  %s" % (placed, flat_placed, 100 * flat_placed / max(placed, 1), label))
    print("\nprimitive placements: %d, curved but flat: %d (%.2f%%)" %
          (total, flat_total, 100 * flat_total / max(total, 1)))
    print("primitives drawn flat: %d" % len(flat_by_name))
    for name, n in flat_by_name.most_common(30):
        print("%10d  %s" % (n, name))
    if failed:
        print("not converted:\n" + "".join("  %s\n" % f for f in failed), end="")


if __name__ == "__main__":
    main()
