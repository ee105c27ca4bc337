#!/usr/bin/env python3
"""Writes the icons and sector pictures of the manager pages (our own drawings).

Usage: tools/page_icons/make_page_icons.py   (from the repository root)
The output is committed under resources/; run again after changing a drawing.
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")


def svg(size, body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 24 24">%s</svg>\n'
            % (size, size, body))


def stroke(colour, width=1.8):
    return 'fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (colour, width)


def dashboard(c):
    return svg(24, '<rect x="3" y="3" width="18" height="18" rx="2" %s/>'
                   '<path d="M7 16v-4M12 16V8M17 16v-6" %s/>' % (stroke(c), stroke(c)))


def campaign(c):
    return svg(24, '<path d="M6 3h9l4 4v14H6z" %s/><path d="M9 11h7M9 15h7M9 7h4" %s/>' % (stroke(c), stroke(c)))


ICONS = {
    "svgicons/dashboard-grey.svg": dashboard("#676767"),
    "svgicons/dashboard-white.svg": dashboard("#ffffff"),
    "svgicons/dcp-without-dspd-grey.svg": campaign("#676767"),
    "svgicons/dcp-without-dspd-white.svg": campaign("#ffffff"),
    "svgicons/publication-1.svg": svg(24, '<path d="M4 12l16-8-5 16-3-6z" %s/>' % stroke("#ffffff")),
    "svgicons/document-blue.svg": svg(24, '<path d="M6 3h9l4 4v14H6z" %s/><path d="M15 3v4h4" %s/>'
                                      % (stroke("#ffffff"), stroke("#ffffff"))),
    "svgicons/edit-action.svg": svg(24, '<path d="M4 20l4-1 11-11-3-3L5 16z" %s/>' % stroke("#20afd0")),
    "svgicons/delete-template.svg": svg(24, '<path d="M5 7h14M9 7V4h6v3M7 7l1 13h8l1-13" %s/>' % stroke("#c00000")),
    "svgicons/messages.svg": svg(48, '<rect x="3" y="5" width="18" height="14" rx="2" %s/><path d="M3 7l9 6 9-6" %s/>'
                                 % (stroke("#20afd0", 1.4), stroke("#20afd0", 1.4))),
    "svgicons/actions.svg": svg(48, '<circle cx="12" cy="12" r="9" %s/><path d="M10 8l6 4-6 4z" fill="#20afd0"/>'
                                % stroke("#20afd0", 1.4)),
    "svgicons/template.svg": svg(48, '<rect x="4" y="3" width="16" height="18" rx="2" %s/><path d="M8 8h8M8 12h8M8 16h5" %s/>'
                                 % (stroke("#20afd0", 1.4), stroke("#20afd0", 1.4))),
    "svgicons/create-new-project-white.svg": svg(24, '<circle cx="12" cy="12" r="9" %s/><path d="M12 8v8M8 12h8" %s/>'
                                                 % (stroke("#ffffff"), stroke("#ffffff"))),
    "svgicons/closed_document.svg": svg(24, '<rect x="5" y="11" width="14" height="10" rx="2" %s/><path d="M8 11V8a4 4 0 0 1 8 0v3" %s/>'
                                        % (stroke("#676767"), stroke("#676767"))),
    "svgicons/last-publication-date.svg": svg(24, '<rect x="3" y="5" width="18" height="16" rx="2" %s/><path d="M3 10h18M8 3v4M16 3v4" %s/>'
                                              % (stroke("#20afd0"), stroke("#20afd0"))),
    "svgicons/last-integration-date.svg": svg(24, '<ellipse cx="12" cy="6" rx="8" ry="3" %s/><path d="M4 6v12c0 1.7 3.6 3 8 3s8-1.3 8-3V6M4 12c0 1.7 3.6 3 8 3s8-1.3 8-3" %s/>'
                                              % (stroke("#20afd0"), stroke("#20afd0"))),
    "svgicons/integration-action.svg": svg(24, '<ellipse cx="12" cy="6" rx="8" ry="3" %s/><path d="M4 6v12c0 1.7 3.6 3 8 3s8-1.3 8-3V6" %s/>'
                                           % (stroke("#ffffff"), stroke("#ffffff"))),
    "svgicons/follow-up.svg": svg(24, '<path d="M4 6h16v12H4z" %s/><path d="M4 6l8 7 8-7" %s/>' % (stroke("#ffffff"), stroke("#ffffff"))),
    "svgicons/run-action.svg": svg(24, '<path d="M8 5l11 7-11 7z" %s/>' % stroke("#ffffff")),
    "svgicons/publications.svg": svg(24, '<rect x="3" y="3" width="7" height="7" rx="1" %s/><rect x="14" y="3" width="7" height="7" rx="1" %s/>'
                                     '<rect x="3" y="14" width="7" height="7" rx="1" %s/><rect x="14" y="14" width="7" height="7" rx="1" %s/>'
                                     % ((stroke("#ffffff"),) * 4)),
    "icons/view_blocks.svg": svg(24, '<rect x="4" y="4" width="7" height="7" fill="#676767"/><rect x="13" y="4" width="7" height="7" fill="#676767"/>'
                                 '<rect x="4" y="13" width="7" height="7" fill="#676767"/><rect x="13" y="13" width="7" height="7" fill="#676767"/>'),
    "icons/view_list.svg": svg(24, '<path d="M4 6h16M4 12h16M4 18h16" %s/>' % stroke("#676767", 2.5)),
    # The preview page's Execute and Cancel.
    "svgicons/validate.svg": svg(24, '<circle cx="12" cy="12" r="9" %s/><path d="M7.5 12.5l3 3 6-6.5" %s/>'
                                 % (stroke("#2e9e4f"), stroke("#2e9e4f", 2.4))),
    "svgicons/invalidate.svg": svg(24, '<circle cx="12" cy="12" r="9" %s/><path d="M8.5 8.5l7 7M15.5 8.5l-7 7" %s/>'
                                   % (stroke("#c00000"), stroke("#c00000", 2.4))),
}

# Sector pictures: a colour band with a simple emblem, 240 x 80.
SECTORS = [
    ("default", "#9aa7ad", '<circle cx="120" cy="40" r="18" fill="none" stroke="white" stroke-width="4"/>'),
    ("audit", "#5b7fa6", '<circle cx="114" cy="36" r="14" fill="none" stroke="white" stroke-width="4"/><path d="M124 46l14 14" stroke="white" stroke-width="5"/>'),
    ("consulting", "#6e8f5d", '<path d="M100 30h40v20h-26l-10 8v-8h-4z" fill="none" stroke="white" stroke-width="4"/>'),
    ("finance", "#c49a2c", '<path d="M102 58V40M114 58V30M126 58V36M138 58V22" stroke="white" stroke-width="6"/>'),
    ("hr", "#b5647a", '<circle cx="110" cy="32" r="8" fill="white"/><circle cx="132" cy="32" r="8" fill="white"/><path d="M96 58a14 14 0 0 1 28 0M118 58a14 14 0 0 1 28 0" fill="white"/>'),
    ("it", "#3d6e8f", '<rect x="100" y="24" width="40" height="26" rx="2" fill="none" stroke="white" stroke-width="4"/><path d="M110 58h20" stroke="white" stroke-width="4"/>'),
    ("legal", "#7a6a8f", '<path d="M120 20v40M104 30h32M104 30l-8 16h16zM136 30l-8 16h16z" fill="none" stroke="white" stroke-width="3"/>'),
    ("logistics", "#8f6a3d", '<rect x="96" y="30" width="30" height="20" fill="white"/><path d="M126 36h12l6 8v6h-18z" fill="white"/>'),
    ("marketing", "#d0692d", '<path d="M100 34h10l22-10v32l-22-10h-10z" fill="white"/>'),
    ("project_management", "#20afd0", '<path d="M100 28h40M100 40h28M100 52h34" stroke="white" stroke-width="6"/>'),
    ("purchase", "#4f8f7a", '<path d="M98 26h8l6 24h24l4-16h-30" fill="none" stroke="white" stroke-width="4"/><circle cx="114" cy="56" r="3" fill="white"/><circle cx="132" cy="56" r="3" fill="white"/>'),
    ("quality", "#a9a23d", '<path d="M120 20l6 13 14 2-10 10 2 14-12-7-12 7 2-14-10-10 14-2z" fill="white"/>'),
    ("rd", "#6a5dab", '<path d="M112 22h16M116 22v14l-12 20h32l-12-20V22" fill="none" stroke="white" stroke-width="4"/>'),
    ("sales", "#3d8f4f", '<path d="M98 54l14-14 10 8 18-20" fill="none" stroke="white" stroke-width="5"/>'),
    ("global_management", "#34495e", '<circle cx="120" cy="40" r="18" fill="none" stroke="white" stroke-width="3"/><path d="M102 40h36M120 22c-8 10-8 26 0 36M120 22c8 10 8 26 0 36" fill="none" stroke="white" stroke-width="3"/>'),
    ("production", "#8f3d3d", '<circle cx="120" cy="40" r="10" fill="none" stroke="white" stroke-width="6"/><path d="M120 20v6M120 54v6M100 40h6M134 40h6" stroke="white" stroke-width="6"/>'),
    ("rse", "#4caf50", '<path d="M104 56c0-20 14-32 34-34 0 22-12 34-34 34zM104 56l18-18" fill="none" stroke="white" stroke-width="4"/>'),
]


def main():
    for path, text in ICONS.items():
        full = os.path.join(ROOT, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
    os.makedirs(os.path.join(ROOT, "projectsimages"), exist_ok=True)
    for name, colour, emblem in SECTORS:
        with open(os.path.join(ROOT, "projectsimages", name + ".svg"), "w") as f:
            f.write('<svg xmlns="http://www.w3.org/2000/svg" width="240" height="80" viewBox="0 0 240 80">'
                    '<rect width="240" height="80" fill="%s"/>%s</svg>\n' % (colour, emblem))


if __name__ == "__main__":
    main()
