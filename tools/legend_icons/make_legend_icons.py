#!/usr/bin/env python3
"""Draws the small icons of the top bar, the home page and the icon index.

Each icon is a plain shape in a colour of its family with a short mark, so that
the legend rows stay apart at 32 pixels. Writes resources/legend/*.svg and
src/app/legend_icons.qrc; run from the repository root and commit the output.
"""
import os

OUT = "resources/legend"
QRC = "src/app/legend_icons.qrc"

BLUE, GREEN, RED, ORANGE, GREY, PURPLE, TEAL = "#20afd0", "#3aa655", "#d9403a", "#f0a030", "#8a8a8a", "#7a5cc0", "#2a8c8c"


def shape(kind, color):
    if kind == "circle":
        return f'<circle cx="12" cy="12" r="10" fill="{color}"/>'
    if kind == "square":
        return f'<rect x="2" y="2" width="20" height="20" rx="4" fill="{color}"/>'
    if kind == "mail":
        return (f'<rect x="2" y="5" width="20" height="14" rx="2" fill="{color}"/>'
                '<path d="M3 6 L12 13 L21 6" stroke="white" stroke-width="1.5" fill="none"/>')
    if kind == "doc":
        return f'<path d="M5 2 H15 L20 7 V22 H5 Z" fill="{color}"/>'
    raise ValueError(kind)


def mark(text):
    size = 9 if len(text) <= 2 else 7
    y = 15 if len(text) <= 2 else 14.5
    return (f'<text x="12" y="{y}" font-family="sans-serif" font-size="{size}" font-weight="bold" '
            f'fill="white" text-anchor="middle">{text}</text>')


def svg(body):
    return f'<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">{body}</svg>\n'


PATHS = {
    "check": '<path d="M7 12 L11 16 L17 8" stroke="white" stroke-width="2.5" fill="none" stroke-linecap="round"/>',
    "cross": '<path d="M8 8 L16 16 M16 8 L8 16" stroke="white" stroke-width="2.5" stroke-linecap="round"/>',
    "bars": '<path d="M4 6 H20 M4 12 H20 M4 18 H20" stroke="white" stroke-width="2.5" stroke-linecap="round"/>',
    "plus": '<path d="M12 7 V17 M7 12 H17" stroke="white" stroke-width="2.5" stroke-linecap="round"/>',
    "arrow": '<path d="M6 12 H17 M13 8 L17 12 L13 16" stroke="white" stroke-width="2.5" fill="none" stroke-linecap="round"/>',
    "dash": '<path d="M7 12 H17" stroke="white" stroke-width="2.5" stroke-linecap="round"/>',
}

# (resource prefix, name) -> (shape, colour, mark text or path key)
ICONS = {
    ("icons", "bar_solid_white"): None,
    ("images", "refresh_alert"): None,
    ("svgicons", "create-new-project-white"): ("none", "white", "plus"),
    ("svgicons", "actions"): ("square", BLUE, "A"),
    ("svgicons", "messages"): ("mail", BLUE, ""),
    # action types
    ("svgicons", "publication-action-for-data-management"): ("square", BLUE, "LC"),
    ("svgicons", "integration-action"): ("square", TEAL, "IN"),
    ("svgicons", "excel-based-publication-action"): ("square", GREEN, "XR"),
    ("svgicons", "messaging-action"): ("square", ORANGE, "FU"),
    ("svgicons", "close-action"): ("square", RED, "CL"),
    ("svgicons", "sql-action"): ("square", GREY, "SQL"),
    ("svgicons", "qstx-based-publication-action"): ("square", PURPLE, "QR"),
    ("svgicons", "publication-action-for-dashboarding"): ("square", BLUE, "LR"),
    ("svgicons", "action-combined"): ("square", TEAL, "CB"),
    ("svgicons", "action-creation-compte"): ("square", GREEN, "CU"),
    ("svgicons", "action-remove-rights"): ("square", RED, "RR"),
    ("svgicons", "lock_unlock_qst"): ("square", GREY, "OC"),
    # message types
    ("svgicons", "publication-1"): ("mail", BLUE, ""),
    ("svgicons", "first-answer"): ("circle", GREEN, "1"),
    ("svgicons", "new-answer"): ("circle", GREEN, "N"),
    ("svgicons", "campaign-is-locked"): ("circle", RED, "L"),
    ("svgicons", "campaign-is-closed"): ("circle", GREY, "C"),
    ("svgicons", "follow-up"): ("circle", ORANGE, "F"),
    ("svgicons", "xls-send"): ("circle", GREEN, "X"),
    ("svgicons", "answer-denied"): ("circle", RED, "cross"),
    ("svgicons", "answer-invalidated-2"): ("circle", ORANGE, "cross"),
    ("svgicons", "save-draft"): ("doc", GREY, "D"),
    # action statuses
    ("svgicons", "action_success"): ("circle", GREEN, "check"),
    ("svgicons", "action_error"): ("circle", RED, "cross"),
    ("svgicons", "action_warning"): ("circle", ORANGE, "!"),
    ("svgicons", "action_not_executed"): ("circle", GREY, "dash"),
    ("svgicons", "action_partial"): ("circle", ORANGE, "½"),
    ("svgicons", "action_pending"): ("circle", GREY, "…"),
    ("svgicons", "action_in_progress"): ("circle", BLUE, "arrow"),
    ("svgicons", "action_prepared"): ("circle", TEAL, "P"),
    ("svgicons", "action_diagnostic"): ("circle", PURPLE, "D"),
    # conversation and others
    ("images", "mail-respondent"): ("mail", GREY, ""),
    ("svgicons", "document-blue"): ("doc", BLUE, ""),
    ("svgicons", "edit-2"): ("circle", BLUE, "E"),
    ("svgicons", "OpenToValidate"): ("doc", GREEN, "V"),
    ("svgicons", "OpenToEdit"): ("doc", ORANGE, "E"),
    ("svgicons", "show_entity_users"): ("circle", TEAL, "U"),
    ("svgicons", "send"): ("circle", BLUE, "arrow"),
    ("svgicons", "group_rights"): ("square", PURPLE, "G"),
    ("svgicons", "model_filters"): ("square", TEAL, "MF"),
}


def body(spec):
    kind, color, text = spec
    out = "" if kind == "none" else shape(kind, color)
    if text in PATHS:
        path = PATHS[text]
        if kind == "none":
            path = path.replace('stroke="white"', f'stroke="{color}"')
        return out + path
    return out + (mark(text) if text else "")


def special(name):
    if name == "bar_solid_white":
        return PATHS["bars"]
    # the refresh arrow with an alert dot
    return ('<path d="M19 8 A8 8 0 1 0 20 13" stroke="white" stroke-width="2.5" fill="none" stroke-linecap="round"/>'
            '<circle cx="18" cy="18" r="5" fill="#d9403a"/>'
            '<path d="M18 15 V18.5 M18 20.5 V21" stroke="white" stroke-width="1.8" stroke-linecap="round"/>')


def main():
    os.makedirs(OUT, exist_ok=True)
    groups = {}
    for (prefix, name), spec in sorted(ICONS.items()):
        content = svg(special(name) if spec is None else body(spec))
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(content)
        groups.setdefault(prefix, []).append(name)
    lines = ["<RCC>"]
    for prefix in sorted(groups):
        lines.append(f'    <qresource prefix="/{prefix}">')
        for name in groups[prefix]:
            lines.append(f'        <file alias="{name}">../../{OUT}/{name}.svg</file>')
        lines.append("    </qresource>")
    lines.append("</RCC>")
    with open(QRC, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
