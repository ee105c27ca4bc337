#!/usr/bin/python3
"""Writes the icon-set pictures of conditional formats as SVG Tiny 1.2 files
and their Qt resource file (prefix /mfcsvg, each picture under its bare name).

Usage: generate_mfc_icons.py <repository root>. The output is committed.
"""

import os
import sys

COLOURS = {
    "VERT": ("#68A490", "#326F5B"),
    "JAUNE": ("#EAC282", "#A4802B"),
    "ROUGE": ("#D65532", "#A0391D"),
    "GRIS": ("#808080", "#646464"),
    "ROSE": ("#EDB2A3", "#AB8074"),
    "GRIS-Clair": ("#B1B1B1", "#717171"),
    "GRIS-Fonce": ("#505050", "#303030"),
    "BLEU": ("#4A7DB1", "#335F8C"),
}
EMPTY = COLOURS["GRIS-Clair"]
HOUSING = COLOURS["GRIS-Fonce"]

ARROW = "8,1 15,8 10.5,8 10.5,15 5.5,15 5.5,8 1,8"
ANGLES = {"haut": 0, "haut-droite": 45, "droite": 90, "bas-droite": 135, "bas": 180}


def shape(tag, colour, **attributes):
    fill, stroke = colour
    extra = " ".join('%s="%s"' % (k.replace("_", "-"), v) for k, v in attributes.items())
    return '<%s fill="%s" stroke="%s" stroke-width="1" %s/>' % (tag, fill, stroke, extra)


def svg(body):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.2" baseProfile="tiny" viewBox="0 0 16 16">\n'
            + "".join("  %s\n" % line for line in body) + "</svg>\n")


def arrow(direction, colour):
    return [shape("polygon", COLOURS[colour], points=ARROW,
                  transform="rotate(%d 8 8)" % ANGLES[direction])]


def circle(colour):
    return [shape("circle", COLOURS[colour], cx="8", cy="8", r="6.5")]


def traffic_light(colour):
    return [shape("rect", HOUSING, x="1.5", y="1.5", width="13", height="13", rx="3", ry="3"),
            shape("circle", COLOURS[colour], cx="8", cy="8", r="4.5")]


def flag(colour):
    return ['<line x1="3" y1="1" x2="3" y2="15" stroke="#303030" stroke-width="1.5"/>',
            shape("polygon", COLOURS[colour], points="3.5,1.5 14,5 3.5,8.5")]


def mark(kind, colour, with_circle):
    out = [shape("circle", COLOURS[colour], cx="8", cy="8", r="6.5")] if with_circle else []
    ink = "#FFFFFF" if with_circle else COLOURS[colour][1]
    width = "2" if with_circle else "3"
    if kind == "ok":
        out.append('<polyline points="4.5,8.5 7,11 11.5,5" fill="none" stroke="%s" stroke-width="%s"/>'
                   % (ink, width))
    elif kind == "attention":
        out.append('<line x1="8" y1="3.5" x2="8" y2="9.5" stroke="%s" stroke-width="%s"/>' % (ink, width))
        out.append('<line x1="8" y1="11" x2="8" y2="13" stroke="%s" stroke-width="%s"/>' % (ink, width))
    else:
        out.append('<line x1="5" y1="5" x2="11" y2="11" stroke="%s" stroke-width="%s"/>' % (ink, width))
        out.append('<line x1="11" y1="5" x2="5" y2="11" stroke="%s" stroke-width="%s"/>' % (ink, width))
    return out


def columns(percent):
    filled = {100: 4, 75: 3, 50: 2, 25: 1, 0: 0}[percent]
    out = []
    for i in range(4):
        height = 3 + 3 * i
        colour = COLOURS["BLEU"] if i < filled else EMPTY
        out.append(shape("rect", colour, x=str(1.5 + 3.5 * i), y=str(14.5 - height), width="2.5",
                         height=str(height)))
    return out


def quarters(percent):
    fill, stroke = HOUSING
    out = ['<circle cx="8" cy="8" r="6.5" fill="#FFFFFF" stroke="%s" stroke-width="1"/>' % stroke]
    if percent == 100:
        out.append('<circle cx="8" cy="8" r="6.5" fill="%s" stroke="%s" stroke-width="1"/>' % (fill, stroke))
    elif percent > 0:
        # The filled part runs clockwise from twelve o'clock.
        ends = {25: "14.5,8", 50: "8,14.5", 75: "1.5,8"}
        large = "1" if percent > 50 else "0"
        out.append('<path d="M8,8 L8,1.5 A6.5,6.5 0 %s,1 %s Z" fill="%s" stroke="%s" stroke-width="1"/>'
                   % (large, ends[percent], fill, stroke))
    return out


STAR = "8,1 10.1,5.6 15,6.1 11.3,9.4 12.4,14.3 8,11.8 3.6,14.3 4.7,9.4 1,6.1 5.9,5.6"


def star(kind):
    gold = ("#EAC282", "#A4802B")
    if kind == "pleine":
        return [shape("polygon", gold, points=STAR)]
    if kind == "vide":
        return [shape("polygon", ("#FFFFFF", gold[1]), points=STAR)]
    return [shape("polygon", ("#FFFFFF", gold[1]), points=STAR),
            shape("polygon", gold, points="8,1 8,11.8 3.6,14.3 4.7,9.4 1,6.1 5.9,5.6")]


def boxes(percent):
    filled = {100: 4, 75: 3, 50: 2, 25: 1, 0: 0}[percent]
    cells = [(1.5, 1.5), (8.5, 1.5), (1.5, 8.5), (8.5, 8.5)]
    out = []
    for i, (x, y) in enumerate(cells):
        colour = COLOURS["BLEU"] if i < filled else EMPTY
        out.append(shape("rect", colour, x=str(x), y=str(y), width="6", height="6"))
    return out


def pictures():
    out = {}
    for direction in ANGLES:
        for colour in ("VERT", "JAUNE", "ROUGE", "GRIS"):
            out["Dir-FLECH-%s-%s" % (direction, colour)] = arrow(direction, colour)
    for colour in ("VERT", "JAUNE", "ROUGE"):
        out["Ind-DRAPEAU-" + colour] = flag(colour)
        out["For-FEU-" + colour] = traffic_light(colour)
    for colour in ("VERT", "JAUNE", "ROUGE", "ROSE", "GRIS-Clair", "GRIS-Fonce"):
        out["For-CERCLE-" + colour] = circle(colour)
    out["For-TRIANGLE-JAUNE"] = [shape("polygon", COLOURS["JAUNE"], points="8,1.5 14.5,14 1.5,14")]
    out["For-LOSANGE-ROUGE"] = [shape("polygon", COLOURS["ROUGE"], points="8,1 15,8 8,15 1,8")]
    for kind, colour in (("ok", "VERT"), ("attention", "JAUNE"), ("X", "ROUGE")):
        out["Ind-CERCLE-%s-%s" % (kind, colour)] = mark(kind, colour, True)
        out["Ind-SIGNE-%s-%s" % (kind, colour)] = mark(kind, colour, False)
    for percent in (100, 75, 50, 25, 0):
        out["ConAcc-COLONES-%03d" % percent] = columns(percent)
        out["ConAcc-CERCLE-%03d" % percent] = quarters(percent)
        out["ConAcc-CUBE-%03d" % percent] = boxes(percent)
    out["ConAcc-ETOILE-01-pleine"] = star("pleine")
    out["ConAcc-ETOILE-02-moitie"] = star("moitie")
    out["ConAcc-ETOILE-03-vide"] = star("vide")
    out["Dir-TRIANGLE-haut-VERT"] = [shape("polygon", COLOURS["VERT"], points="8,3 14,12 2,12")]
    out["Dir-BARRE-interdit-JAUNE"] = [shape("rect", COLOURS["JAUNE"], x="2", y="6", width="12", height="4")]
    out["Dir-triangle-bas-ROUGE"] = [shape("polygon", COLOURS["ROUGE"], points="2,4 14,4 8,13")]
    return out


# Only the pictures the icon sets use.
USED = {
    "Dir-FLECH-haut-VERT", "Dir-FLECH-droite-JAUNE", "Dir-FLECH-bas-ROUGE", "Dir-FLECH-haut-GRIS",
    "Dir-FLECH-droite-GRIS", "Dir-FLECH-bas-GRIS", "Dir-FLECH-haut-droite-JAUNE", "Dir-FLECH-bas-droite-JAUNE",
    "Dir-FLECH-haut-droite-GRIS", "Dir-FLECH-bas-droite-GRIS",
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    folder = os.path.join(root, "src", "sheet", "condfmt")
    os.makedirs(os.path.join(folder, "mfcsvg"), exist_ok=True)
    names = []
    for name, body in sorted(pictures().items()):
        if name.startswith("Dir-FLECH") and name not in USED:
            continue
        names.append(name)
        with open(os.path.join(folder, "mfcsvg", name + ".svg"), "w") as out:
            out.write(svg(body))
    with open(os.path.join(folder, "mfc_icons.qrc"), "w") as out:
        out.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n<qresource prefix="/mfcsvg">\n')
        for name in names:
            out.write('    <file alias="%s">mfcsvg/%s.svg</file>\n' % (name, name))
        out.write("</qresource>\n</RCC>\n")
    print("%d pictures" % len(names))


if __name__ == "__main__":
    main()
