#!/usr/bin/python3
"""Fails on any #include in src/ that goes up a layer, on a library folder
whose root holds more than ROOT_LIMIT source files, and on a .cpp that defines
members of a class declared in another folder.

Between libraries the layers are the ks_layer(...) lines of src/CMakeLists.txt:
a library may include its own headers and those of the libraries it depends on,
directly or through them. Inside the spreadsheet library its folders are ordered
(SHEET_ORDER, lowest first): a folder may include its own headers and those of
the folders before it.

A source file at a library's root is a concept: a header and the source of the
same name count once, so that a class is one file whatever its split. Beyond the
limit, concepts go into a subfolder each (app/shell/, qst/patterns/).

In the libraries of LADDER_LIBRARIES the folders form a ladder: a folder (the
library's root counts as one) includes only folders below it, so no two of them
include each other, directly or around a loop of folders.

A class's members are defined in the folder of the header that declares it, so
that a reader finds a class in one room. The cases where a member needs a higher
folder than its class are named in MEMBER_EXCEPTIONS with the reason.

Usage: check_layers.py <repository root>. Prints one line per upward include,
"path:line: ...", and per crowded root, and exits 1 when there is any.
"""

import os
import re
import sys

# Lowest first. A folder not listed here is an error, so a new folder has to
# take its place in the order before it can hold code.
SHEET_ORDER = [
    "value",     # addresses, ranges, A1 text, values and their text, serial dates, vocabulary
    "numfmt",    # number formats and culture settings
    "style",     # cell styles, colours, the style cache
    "io",        # element-level XML of styles and colours
    "formula",   # formula language: tokenizer, compiler, printer, references, function table
    "drawing",   # drawings and images anchored to cells
    "store",     # cell map, cell store and the pivot cell records it owns, merges, header
                 # models and the zoom they scale by; how the objects in cells reach their sheet
    "rules",     # conditionings, validation, hyperlinks, lock rules: objects kept in cells
    "condfmt",   # conditional formats
    "workbook",  # sheets, workbook, recalculation, defined names, value manager, data sources,
                 # the conditionings manager, and the bases of the pivot tables and caches
    "pivot",     # pivot tables and caches, laid out into their sheet's cell store
    "calc",      # formula evaluation and the worksheet functions, reading cells through sheets
    "chart",     # charts, which their sheet holds and calls as drawings
    "clipboard", # copy and paste: clipboard formats, their readers, the clipboard manager
]

# Deliberate upward includes: (including file or folder, included file or
# folder) -> reason. Paths are under src/; a folder ends with "/".
EXCEPTIONS = {}

# Members defined away from their class: (defining .cpp under src/, class) ->
# reason. Each needs a folder above its class's (SHEET_ORDER) or belongs to a
# concept kept beside its own subfolder.
MEMBER_EXCEPTIONS = {
    ("sheet/workbook/cell.cpp", "Cell"):
        "a cell reads its sheet, workbook and number formats; the value folder only names it",
    ("sheet/workbook/cell_input.cpp", "Cell"):
        "typed input is compiled against the sheet's names and recalculated by the workbook",
    ("sheet/workbook/cell.cpp", "CNumberFormatTable"):
        "formatCellValue formats a cell of a sheet, which the numfmt folder cannot see",
    ("sheet/calc/formula_evaluator.cpp", "CFormula"):
        "CFormula::evaluate runs the worksheet functions of calc/, above the formula language",
    ("sheet/workbook/cell_store_shift.cpp", "CCellStore"):
        "row and column shifts move sheet objects and record structural edits of the workbook",
    ("sheet/workbook/sheet.cpp", "RangeRef"):
        "toString and the clipping read the sheet the reference points into",
    ("sheet/workbook/sheet_drawings.cpp", "CBaseImage"):
        "cloneTo places the copy on a sheet",
    ("sheet/workbook/sheet_conditional_format_index.cpp", "CSheetConditionalFormats"):
        "the index of conditional formats follows the sheet's cells and the workbook's styles",
    ("sheet/workbook/sheet_conditional_format_index.cpp", "CConditionalFormattingBlock"):
        "the index of conditional formats follows the sheet's cells and the workbook's styles",
    ("sheet/workbook/sheet_conditional_format_index.cpp", "CWorkbookConditionalFormats"):
        "the index of conditional formats follows the sheet's cells and the workbook's styles",
    ("sheet/io/differential_style_xml.cpp", "CDifferentialStyle"):
        "the XML form of a style lives with the other style XML in io/",
    ("sheet/rules/conditioning.cpp", "ConditioningListOwned"):
        "the cell store owns conditioning lists that only rules/ can destroy",
    ("sheet/pivot/pivot_field_filter.cpp", "CPivotCellInfo"):
        "the filter field and hint of a pivot cell record read the pivot table",
    ("sheet/pivot/pivot_cache_definition.cpp", "CWorkbook"):
        "the workbook finds its pivot caches by id, a pivot concept",
    ("sheet/clipboard/workbook_clipboard.cpp", "CWorkbook"):
        "clearing and importing cells go through the clipboard manager, above the workbook",
    ("qst/components/qst_attachment.cpp", "CQstWorkbook"):
        "the workbook's attachment hooks are kept with the attachment component",
    ("qst/components/qst_hyperlink.cpp", "CQstWorkbook"):
        "the workbook's hyperlink hook is kept with the hyperlink component",
    ("qst/components/qst_hyperlink.cpp", "CQstCellInfo"):
        "a cell's hyperlink is kept with the hyperlink component",
    ("qst/package/qst_export.cpp", "CQstSheet"):
        "the package export of a sheet is kept with the package writer",
}

ROOT_LIMIT = 10

# Library folders (under src/) whose subfolders may not include each other in a
# loop: a family's base sits below the folders of its members, its factory above.
LADDER_LIBRARIES = ["admin", "actions"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CLASS_DECL = re.compile(r"^\s*(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^;{]*)?\{?\s*$", re.M)
# A definition at the start of a line: [return type] [Outer::]Class::member(
MEMBER_DEF = re.compile(r"^(?![\s#/])(?:[\w:<>,\*& ]+?[\s\*&])?(?:\w+::)*?(\w+)::~?(?:\w+|operator[^(\s]*)\s*\(", re.M)


def matches(path, pattern):
    return path.startswith(pattern) if pattern.endswith("/") else path == pattern


def excepted(rel, target):
    return any(matches(rel, mine) and matches(target, theirs) for mine, theirs in EXCEPTIONS)


def parse_layers(cmake_text):
    """Library name -> (folder, direct dependencies) from the ks_layer lines."""
    layers = {}
    for m in re.finditer(r"^ks_layer\(([^)]*)\)", cmake_text, re.M):
        words = m.group(1).split()
        target, folder = words[0], words[1]
        deps, mode = [], None
        for w in words[2:]:
            if w in ("DEPS", "PRIVATE_DEPS", "QT", "PRIVATE_QT", "EXCLUDE"):
                mode = w
            elif mode in ("DEPS", "PRIVATE_DEPS"):
                deps.append(w)
        layers[target] = (folder, deps)
    return layers


def closure(layers):
    """Library -> every library it may include: itself and what lies below it."""
    result = {}

    def visit(lib, seen):
        if lib in result:
            return result[lib]
        if lib in seen:
            raise SystemExit("cycle in the layer table at " + lib)
        below = {lib}
        for dep in layers.get(lib, ("", []))[1]:
            below |= visit(dep, seen | {lib})
        result[lib] = below
        return below

    for lib in layers:
        visit(lib, set())
    return result


def library_of(path, folders):
    """The library whose folder is the longest prefix of a path under src/."""
    best = None
    for folder, lib in folders.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best[0]):
                best = (folder, lib)
    return best[1] if best else None


def sheet_folder(path):
    parts = path.split("/")
    if len(parts) < 3 or parts[0] != "sheet":
        return None
    return parts[1]


def crowded_roots(src, folders):
    """One line per library folder with more than ROOT_LIMIT files at its root."""
    problems = []
    for folder in sorted(folders):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        concepts = {os.path.splitext(name)[0] for name in os.listdir(path)
                    if name.endswith((".h", ".cpp")) and os.path.isfile(os.path.join(path, name))}
        if len(concepts) > ROOT_LIMIT:
            problems.append("src/%s/: %d source files at the library's root, at most %d; "
                            "put the others in a subfolder per concept"
                            % (folder, len(concepts), ROOT_LIMIT))
    return problems


def class_folders(src):
    """Class name -> the folders (under src/) of the headers that declare it."""
    homes = {}
    for dirpath, _, files in os.walk(src):
        for name in files:
            if name.endswith(".h"):
                with open(os.path.join(dirpath, name), encoding="utf-8") as f:
                    for m in CLASS_DECL.finditer(f.read()):
                        homes.setdefault(m.group(1), set()).add(os.path.relpath(dirpath, src))
    return homes


def defined_classes(text):
    """Classes whose members a source defines (not calls: the parameter list is
    followed by a body or an initializer list)."""
    found = set()
    for m in MEMBER_DEF.finditer(text):
        depth, i = 0, m.end() - 1
        while i < len(text):
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
            if depth == 0:
                break
        tail = re.match(r"[\s\w&]*(?:->[^{;]*)?([{:;=])", text[i:])
        if tail and tail.group(1) in "{:":
            found.add(m.group(1))
    return found


def strayed_members(src):
    """One line per .cpp defining members of a class declared in another folder."""
    homes = class_folders(src)
    problems, used = [], set()
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(".cpp"):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, src)
            with open(full, encoding="utf-8") as f:
                classes = defined_classes(f.read())
            for cls in sorted(classes):
                folders = homes.get(cls)
                if not folders or os.path.dirname(rel) in folders:
                    continue
                if (rel, cls) in MEMBER_EXCEPTIONS:
                    used.add((rel, cls))
                    continue
                problems.append("src/%s: defines members of %s, declared in src/%s/; define them there"
                                % (rel, cls, sorted(folders)[0]))
    for (rel, cls), reason in MEMBER_EXCEPTIONS.items():
        if (rel, cls) not in used:
            problems.append("the member exception for %s in src/%s no longer applies (%s)" % (cls, rel, reason))
    return problems


def folder_of(path, library):
    """The first folder below the library's folder, "" for its root."""
    rest = path[len(library) + 1:].split("/")
    return rest[0] if len(rest) > 1 else ""


def include_loops(src, library):
    """One line per loop of folders of the library that include each other."""
    edges = {}  # folder -> {included folder: first "path:line"}
    for dirpath, _, files in os.walk(os.path.join(src, library)):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            rel = os.path.relpath(os.path.join(dirpath, name), src)
            mine = folder_of(rel, library)
            with open(os.path.join(src, rel), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or not m.group(1).startswith(library + "/"):
                        continue
                    theirs = folder_of(m.group(1), library)
                    if theirs != mine:
                        edges.setdefault(mine, {}).setdefault(theirs, "src/%s:%d" % (rel, number))
    # Strongly connected components (Tarjan), each loop reported once.
    index, low, stack, on_stack, loops = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, {})):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1:
                loops.append(sorted(component))

    for node in sorted(set(edges) | {t for targets in edges.values() for t in targets}):
        if node not in index:
            visit(node)
    problems = []
    for component in loops:
        names = ["%s/%s" % (library, c) if c else library + " (root)" for c in component]
        lines = sorted(edges[a][b] for a in component for b in edges.get(a, {}) if b in component)
        problems.append("src/%s/: the folders %s include each other (%s); each folder may include only "
                        "folders below it" % (library, ", ".join(names), ", ".join(lines)))
    return problems


def check(root):
    src = os.path.join(root, "src")
    with open(os.path.join(src, "CMakeLists.txt"), encoding="utf-8") as f:
        layers = parse_layers(f.read())
    below = closure(layers)
    folders = {folder: lib for lib, (folder, _) in layers.items()}
    problems = crowded_roots(src, folders) + strayed_members(src)
    for library in LADDER_LIBRARIES:
        problems += include_loops(src, library)
    for dirpath, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            full = os.path.join(dirpath, name)
            rel = os.path.relpath(full, src)
            if rel == "main.cpp":
                continue  # the composition root sits above every library
            lib = library_of(rel, folders)
            with open(full, encoding="utf-8") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target = m.group(1)
                if not os.path.isfile(os.path.join(src, target)):
                    continue  # generated (ui_*.h) or relative to the file's folder
                where = "src/%s:%d" % (rel, number)
                if excepted(rel, target):
                    continue
                other = library_of(target, folders)
                if lib is None or other is None:
                    problems.append("%s: %s is outside every library of src/CMakeLists.txt" % (where, target))
                    continue
                if other not in below[lib]:
                    problems.append("%s: %s (%s) includes %s of %s, which is not below it"
                                    % (where, rel, lib, target, other))
                    continue
                if lib == other == "ks_sheet":
                    mine, theirs = sheet_folder(rel), sheet_folder(target)
                    for folder in (mine, theirs):
                        if folder not in SHEET_ORDER:
                            problems.append("%s: sheet folder %r has no place in the folder order"
                                            % (where, folder))
                    if mine in SHEET_ORDER and theirs in SHEET_ORDER and \
                            SHEET_ORDER.index(theirs) > SHEET_ORDER.index(mine):
                        problems.append("%s: sheet/%s includes %s, from the higher folder sheet/%s"
                                        % (where, mine, target, theirs))
    for (rel, target), reason in EXCEPTIONS.items():
        for path in (rel, target):
            if not os.path.exists(os.path.join(src, path)):
                problems.append("the exception for %s -> %s names %s, which no longer exists (%s)"
                                % (rel, target, path, reason))
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s)" % len(problems))
        return 1
    print("layer rule holds")
    return 0


if __name__ == "__main__":
    sys.exit(main())
