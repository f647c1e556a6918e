#!/usr/bin/python3
"""Writes bumps.ma, the casting example: a flat ground of 4 x 4 quads with a
material ("ground", the low-resolution mesh a normal map is cast onto) and,
over the same 10 x 10 square, a detailed ground of 45 x 45 quads whose height
is 0.4 sin(2 pi x / 5) sin(2 pi z / 5) ("groundDetail", the high-resolution
mesh the normals are cast from). Both lie in the x-z plane facing +y, with
texture coordinates u = (x + 5) / 10 and v = (5 - z) / 10. Run it to make the
file again; it always gives the same bytes."""

import math
import os

SIZE = 10.0
AMPLITUDE = 0.4
WAVELENGTH = 5.0


def height(x, z):
    return AMPLITUDE * math.sin(2 * math.pi * x / WAVELENGTH) * math.sin(2 * math.pi * z / WAVELENGTH)


def number(value):
    text = "%.4f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def wrapped(words, per_line=12):
    lines = []
    for start in range(0, len(words), per_line):
        lines.append("\t\t " + " ".join(words[start:start + per_line]))
    return "\n".join(lines)


def grid_mesh(name, quads, lift):
    """A transform and its mesh shape of quads x quads faces, every edge
    smooth, as Maya saves a mesh: points, edges, then faces with signed edge
    numbers and their UVs."""
    points, uvs = [], []
    for row in range(quads + 1):
        for column in range(quads + 1):
            u, v = column / quads, row / quads
            x, z = u * SIZE - SIZE / 2, SIZE / 2 - v * SIZE
            points += [number(x), number(lift(x, z)), number(z)]
            uvs += [number(u), number(v)]
    edges, ends = {}, []

    def edge(a, b):
        key = (min(a, b), max(a, b))
        if key not in edges:
            edges[key] = (len(ends) // 3, a)
            ends.extend([str(a), str(b), "1"])
        number_, start = edges[key]
        return str(number_) if start == a else str(-1 - number_)

    faces = []
    for row in range(quads):
        for column in range(quads):
            a = row * (quads + 1) + column
            b, c, d = a + 1, a + quads + 2, a + quads + 1
            faces.append("\t\tf 4 %s %s %s %s" % (edge(a, b), edge(b, c), edge(c, d), edge(d, a)))
            faces.append("\t\tmu 0 4 %d %d %d %d" % (a, b, c, d))
    count = (quads + 1) ** 2
    shape = name + "Shape"
    return "\n".join([
        'createNode transform -n "%s";' % name,
        'createNode mesh -n "%s" -p "|%s";' % (shape, name),
        '\tsetAttr -k off ".v";',
        '\tsetAttr ".uvst[0].uvsn" -type "string" "map1";',
        '\tsetAttr -s %d ".uvst[0].uvsp[0:%d]" -type "float2"\n%s;' % (count, count - 1, wrapped(uvs)),
        '\tsetAttr ".cuvs" -type "string" "map1";',
        '\tsetAttr -s %d ".vt[0:%d]"\n%s;' % (count, count - 1, wrapped(points)),
        '\tsetAttr -s %d ".ed[0:%d]"\n%s;' % (len(edges), len(edges) - 1, wrapped(ends)),
        '\tsetAttr -s %d ".fc[0:%d]" -type "polyFaces"\n%s;' % (quads * quads, quads * quads - 1,
                                                             "\n".join(faces)),
    ])


def main():
    text = "\n".join([
        "//Maya ASCII 2018 scene",
        "//Name: bumps.ma",
        "// The casting example, written by make_bumps.py: a flat ground of 4 x 4",
        "// quads with the material groundMat, and over it a detailed ground of",
        "// 45 x 45 quads rising and falling by 0.4 sin(2 pi x / 5) sin(2 pi z / 5).",
        'requires maya "2018";',
        "currentUnit -l centimeter -a degree -t film;",
        'upAxis -ax "y";',
        grid_mesh("ground", 4, lambda x, z: 0.0),
        grid_mesh("groundDetail", 45, height),
        'createNode lambert -n "groundMat";',
        'createNode shadingEngine -n "groundMatSG";',
        'connectAttr "groundMat.oc" "groundMatSG.ss";',
        'connectAttr "|ground|groundShape.iog" "groundMatSG.dsm" -na;',
        "// End of bumps.ma",
        "",
    ])
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bumps.ma")
    with open(path, "w", newline="\n") as scene:
        scene.write(text)


if __name__ == "__main__":
    main()
