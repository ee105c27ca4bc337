#!/usr/bin/python3
"""Fails on any place in src/ that takes the current session to send with it.

A command goes with the logon its page, card or dialog was read or opened under
(a KSUI::LogonScope taken then, or the page's own logon), never with whichever
session is current when it is sent: another account may have signed in between.
Copying the current session (CSessionManager::sessionCopy()) or reading it
through the manager's pointer (CSessionManager::instance()->session(), or the
same through a variable holding the manager) is therefore kept to the few files
of ALLOWED, each with the reason it may. The manager pages send with
pageSession(), and the shell's pages with vaultSession(): the session of the
logon their cache reads for, which is empty while another logon waits to take
their place.

Usage: check_session_use.py <repository root>. Prints one line per place,
"path:line: ...", and exits 1 when there is any outside ALLOWED.
    check_session_use.py --self-test: shows on a throwaway tree that a dialog
    written the old way fails and one that takes a scope passes.
"""

import os
import re
import sys
import tempfile

# Files allowed to copy or read the current session, with why.
ALLOWED = {
    # The session manager: it holds the session and checks it on its own timer.
    "src/protocol/session/session_manager.h": "declares the copy and the pointer",
    "src/protocol/session/session_manager.cpp": "the status check of the current session",
    # The status check a command runs when asked whether the current session is alive.
    "src/protocol/command/ks_command.cpp": "checkSession() asks about the current session",
    # The logon's own scope: where a page, card or dialog takes its logon when it opens,
    # and where a page finds the session of its cache's logon.
    "src/app/dialogs/logon_dialogs.cpp": "LogonScope takes the logon at opening",
    # The shell: it signs in and out, builds the new logon's cache and shows who is signed in.
    "src/app/ks_application.cpp": "the shell builds the new logon's cache",
    "src/app/shell/ks_main_window.cpp": "the shell names the current server and signs out",
    "src/app/shell/banner.cpp": "the banner shows the account signed in now",
    "src/app/login/login_page.cpp": "the sign-in reads the users of the session it just opened",
    "src/app/pages/instance_page.cpp": "shows its Home button only while someone is signed in",
    # The answer page keeps its own logon, taken when the questionnaire opens.
    "src/answer/page/answer_page.cpp": "the page takes its own logon",
    "src/answer/page/answer_send_commands.cpp": "a questionnaire opened under no logon has none of its own",
    # Whether anyone is signed in, and their mail address, for a questionnaire's own checks;
    # nothing is sent with it.
    "src/answer/page/answer_page_install.cpp": "a questionnaire's formulas ask who is signed in",
    "src/answer/transport/address_validation.cpp": "the return address of whoever is signed in",
    "src/answer/transport/answer_sender.cpp": "an offline send needs a checked address when no one is signed in",
}

COPY = re.compile(r"\bsessionCopy\s*\(\s*\)")
MANAGER = r"CSessionManager\s*::\s*instance\s*\(\s*\)"
# A variable that holds the manager: "CSessionManager* m", "auto* m = CSessionManager::instance()".
ALIAS = re.compile(r"\bCSessionManager\s*[*&]\s*(?:const\s+)?(\w+)|\b(\w+)\s*=\s*\*?\s*" + MANAGER)
POINTER = r"\s*(?:->|\.)\s*session\s*\(\s*\)"


def pointer_pattern(text):
    """The manager's session() through instance() or through any variable that holds it."""
    names = sorted({a or b for a, b in ALIAS.findall(text)} - {"", "instance"})
    receivers = [MANAGER] + [r"\b" + re.escape(name) for name in names]
    return re.compile("(?:" + "|".join(receivers) + ")" + POINTER)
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
            pointer = pointer_pattern(text)
            for number, line in enumerate(text.split("\n"), 1):
                if COPY.search(line) or pointer.search(line):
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
    # The GUI thread's pointer form, straight and through a variable holding the manager.
    old_pointer = ("void OldCard::remove()\n{\n"
                   "    command.exec(*CSessionManager::instance()->session(), false, -1);\n}\n"
                   "void OldCard::lock()\n{\n    CSessionManager* sessions = CSessionManager::instance();\n"
                   "    command.exec(*sessions->session(), false, -1);\n}\n")
    scoped = ("// sessionCopy() or CSessionManager::instance()->session() would be the current session\n"
              "void NewDialog::save()\n{\n    if (m_logon.isCurrent())\n"
              "        command.exec(m_logon.session(), false, -1);\n"
              "    const QString name = m_vault->session()->login;\n}\n")
    expected = [("src/admin/sample/old_dialog.cpp", 3), ("src/admin/sample/old_pointer.cpp", 3),
                ("src/admin/sample/old_pointer.cpp", 8)]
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
        with open(os.path.join(folder, "old_pointer.cpp"), "w") as f:
            f.write(old_pointer)
        if sorted(p[:2] for p in places(root)) != expected:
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
