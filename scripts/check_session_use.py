#!/usr/bin/python3
"""Fails on any place in src/ that takes the current session to send with it.

A command goes with the logon its page, card or dialog was read or opened under
(a KSUI::LogonScope taken then, or the page's own logon), never with whichever
session is current when it is sent: another account may have signed in between.
Copying the current session (CSessionManager::sessionCopy()) is therefore kept
to the few files of ALLOWED, each with the reason it may. The manager pages send
with pageSession(), the session of the logon their cache reads for, which is
empty while another logon waits to take their place.

Usage: check_session_use.py <repository root>. Prints one line per place,
"path:line: ...", and exits 1 when there is any outside ALLOWED.
    check_session_use.py --self-test: shows on a throwaway tree that a dialog
    written the old way fails and one that takes a scope passes.
"""

import os
import re
import sys
import tempfile

# Files allowed to copy the current session, with why.
ALLOWED = {
    # The session manager: it holds the session and checks it on its own timer.
    "src/protocol/session/session_manager.h": "declares the copy",
    "src/protocol/session/session_manager.cpp": "the status check of the current session",
    # The status check a command runs when asked whether the current session is alive.
    "src/protocol/command/ks_command.cpp": "checkSession() asks about the current session",
    # The logon's own scope: where a page, card or dialog takes its logon when it opens.
    "src/app/dialogs/logon_dialogs.cpp": "LogonScope takes the logon at opening",
    # The shell: it builds the cache of the logon that took effect and names its server.
    "src/app/ks_application.cpp": "the shell builds the new logon's cache",
    "src/app/shell/ks_main_window.cpp": "the shell names the current server in an error",
    # The answer page keeps its own logon, taken when the questionnaire opens.
    "src/answer/page/answer_page.cpp": "the page takes its own logon",
    "src/answer/page/answer_send_commands.cpp": "a questionnaire opened under no logon has none of its own",
    # The manager pages' session: the current one only while it is their cache's logon.
    "src/pages/page_common.cpp": "pageSession() checks it against the pages' cache",
}

PATTERN = re.compile(r"\bsessionCopy\s*\(\s*\)")
EXTENSIONS = (".h", ".cpp")


def strip_comments(text):
    """Blanks comments and string literals, keeping the lines where they are."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append('""')
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def places(root):
    """Every use outside ALLOWED, as (path, line, text)."""
    found = []
    src = os.path.join(root, "src")
    for folder, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(EXTENSIONS):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in ALLOWED:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                text = strip_comments(f.read())
            for number, line in enumerate(text.split("\n"), 1):
                if PATTERN.search(line):
                    found.append((rel, number, line.strip()))
    return found


def check(root):
    found = places(root)
    for rel, number, line in found:
        print("%s:%d: takes the current session to send; use the logon it was opened under: %s"
              % (rel, number, line))
    return 1 if found else 0


def self_test():
    old_way = ("void OldDialog::save()\n{\n"
               "    command.exec(CSessionManager::instance()->sessionCopy(), false, -1);\n}\n")
    scoped = ("// sessionCopy() would be the current session\n"
              "void NewDialog::save()\n{\n    if (m_logon.isCurrent())\n"
              "        command.exec(m_logon.session(), false, -1);\n}\n")
    with tempfile.TemporaryDirectory() as root:
        folder = os.path.join(root, "src", "admin", "sample")
        os.makedirs(folder)
        with open(os.path.join(folder, "new_dialog.cpp"), "w") as f:
            f.write(scoped)
        if places(root):
            print("self-test: a dialog that sends under its scope was refused")
            return 1
        with open(os.path.join(folder, "old_dialog.cpp"), "w") as f:
            f.write(old_way)
        if [p[:2] for p in places(root)] != [("src/admin/sample/old_dialog.cpp", 3)]:
            print("self-test: a dialog that sends with the current session was let through")
            return 1
    return 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    return check(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
