#!/usr/bin/python3
"""Writes src/sheet/style/DefaultPivotsStyles.xml, the built-in pivot table styles.

Run by hand from the repository root; the output is committed:
    /usr/bin/python3 tools/pivot_styles/make_default_pivot_styles.py

84 styles (Light, Medium, Dark 1-28), each with 10 to 13 elements. How many
styles use each element type is fixed below; PivotStyleDark1 is given element
by element, the others are shaded from one accent colour per style.
"""
import sys
from pathlib import Path

# Element type -> number of styles that define it.
COUNTS = {
    "firstSubtotalRow": 84, "headerRow": 84, "totalRow": 84,
    "firstRowSubheading": 77, "pageFieldLabels": 77, "wholeTable": 77,
    "secondRowSubheading": 70,
    "firstColumnStripe": 63, "secondSubtotalRow": 63,
    "firstRowStripe": 56,
    "pageFieldValues": 49,
    "firstSubtotalColumn": 35,
    "secondColumnStripe": 28, "secondRowStripe": 28, "firstColumn": 28,
    "secondColumnSubheading": 14, "firstColumnSubheading": 14, "firstHeaderCell": 14,
    "thirdColumnSubheading": 13,
    "thirdRowSubheading": 7,
}

# (font bold, font colour, fill, border sides {side: (style, colour)})
DARK1 = {
    "firstRowSubheading": (True, "FF000000", "FFD9D9D9", {"top": ("thin", "FFA6A6A6"), "bottom": ("thin", "FFA6A6A6")}),
    "firstSubtotalRow": (True, "FF000000", None, {"bottom": ("thin", "FFA6A6A6")}),
    "headerRow": (True, "FFFFFFFF", "FF7F7F7F", {"bottom": ("thin", "FFFFFFFF")}),
    "pageFieldLabels": (True, "FFFFFFFF", "FF7F7F7F", {}),
    "pageFieldValues": (False, "FFFFFFFF", "FF7F7F7F", {}),
    "secondColumnStripe": (None, None, None, {"left": ("thin", "FFD9D9D9"), "right": ("thin", "FFD9D9D9")}),
    "secondRowStripe": (None, None, "FFA6A6A6", {}),
    "secondRowSubheading": (True, "FF000000", None, {}),
    "totalRow": (True, "FFFFFFFF", "FF7F7F7F", {}),
    "wholeTable": (False, "FF000000", "FFC0C0C0", {}),
}

ACCENTS = [(0x40, 0x40, 0x40), (0x44, 0x72, 0xC4), (0xED, 0x7D, 0x31), (0xA5, 0xA5, 0xA5),
           (0xFF, 0xC0, 0x00), (0x5B, 0x9B, 0xD5), (0x70, 0xAD, 0x47)]


def names():
    out = []
    for family in ("Dark", "Light", "Medium"):
        out += ["PivotStyle%s%d" % (family, i) for i in range(1, 29)]
    return sorted(out, key=str.lower)


def argb(rgb):
    return "FF%02X%02X%02X" % rgb


def mix(rgb, towards, share):
    return tuple(int(round(c + (t - c) * share)) for c, t in zip(rgb, towards))


def assign(style_names):
    """Element types per style: Dark1 as given, the others balanced to the counts."""
    chosen = {name: set() for name in style_names}
    chosen["PivotStyleDark1"] = set(DARK1)
    others = [n for n in style_names if n != "PivotStyleDark1"]
    for kind, count in sorted(COUNTS.items(), key=lambda kv: (-kv[1], kv[0])):
        left = count - (1 if kind in DARK1 else 0)
        # The styles with the fewest elements so far take the next type.
        order = sorted(others, key=lambda n: (len(chosen[n]), (others.index(n) * 37 + len(kind)) % 83))
        for name in order[:left]:
            chosen[name].add(kind)
    return chosen


def look(name, kind):
    family = "Dark" if "Dark" in name else "Light" if "Light" in name else "Medium"
    number = int(name.rsplit(family, 1)[1])
    accent = ACCENTS[(number - 1) % 7]
    white, black = (255, 255, 255), (0, 0, 0)
    strong = mix(accent, black, 0.25) if family == "Dark" else accent
    pale = mix(accent, white, 0.8)
    line = ("thin", argb(mix(accent, white, 0.4)))
    heading = family != "Light" or number > 14
    if kind in ("headerRow", "totalRow", "pageFieldLabels"):
        return (True, argb(white) if heading else argb(black), argb(strong) if heading else None,
                {"bottom": ("medium" if kind == "headerRow" else "thin", argb(strong))})
    if kind == "wholeTable":
        fill = argb(mix(accent, white, 0.9)) if family != "Dark" else argb(mix(accent, black, 0.6))
        font = argb(white) if family == "Dark" else argb(black)
        return (False, font, fill, {"top": line, "bottom": line} if family == "Light" else {})
    if kind == "pageFieldValues":
        return (False, argb(black), argb(pale), {})
    if kind.endswith("Stripe"):
        side = {"left": line, "right": line} if "Column" in kind else {}
        return (None, None, None if side else argb(pale), side)
    if "Subtotal" in kind:
        return (True, argb(black), None, {"top": ("double" if kind.startswith("first") else "thin", argb(strong))})
    if kind in ("firstColumn", "firstHeaderCell"):
        return (True, argb(black), argb(pale), {})
    # Subheadings: bold, the first level on a pale fill.
    return (True, argb(black), argb(pale) if kind.startswith("first") else None, {})


def dxf_xml(spec):
    bold, font, fill, borders = spec
    parts = ["<dxf>"]
    if bold is not None or font:
        parts.append("<font>" + ("<b/>" if bold else "") +
                     ('<color rgb="%s"/>' % font if font else "") + "</font>")
    if fill:
        parts.append('<fill><patternFill patternType="solid"><fgColor rgb="%s"/><bgColor rgb="%s"/>'
                     "</patternFill></fill>" % (fill, fill))
    if borders:
        parts.append("<border>")
        for side in ("left", "right", "top", "bottom"):
            if side in borders:
                style, colour = borders[side]
                parts.append('<%s style="%s"><color rgb="%s"/></%s>' % (side, style, colour, side))
            else:
                parts.append("<%s/>" % side)
        parts.append("<diagonal/></border>")
    parts.append("</dxf>")
    return "".join(parts)


def main():
    style_names = names()
    chosen = assign(style_names)
    lines = ['<?xml version="1.0" encoding="UTF-8" standalone="yes"?>', "<root>"]
    for name in style_names:
        kinds = sorted(chosen[name])
        if not 10 <= len(kinds) <= 13:
            sys.exit("%s has %d elements" % (name, len(kinds)))
        lines.append('<tableStyle name="%s">' % name)
        for kind in kinds:
            spec = DARK1[kind] if name == "PivotStyleDark1" else look(name, kind)
            lines.append('<tableStyleElement type="%s">%s</tableStyleElement>' % (kind, dxf_xml(spec)))
        lines.append("</tableStyle>")
    lines.append("</root>")
    for kind, count in COUNTS.items():
        if sum(kind in chosen[n] for n in style_names) != count:
            sys.exit("wrong count for " + kind)
    out = Path(__file__).resolve().parents[2] / "src/sheet/style/DefaultPivotsStyles.xml"
    out.write_text("\n".join(lines) + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
