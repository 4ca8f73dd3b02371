"""Checks the layering of the sources and prints each fault; exits 1 when there is one.

1. The folders include each other only downwards: every #include "folder/..." of a source file
   must name its own folder or one of the folders its layer may use. Test files, benchmarks,
   fuzzers and end-to-end tools may use every layer; nothing else may use testing/.
2. Only system/ talks to the operating system: a POSIX header (<unistd.h>, <termios.h>,
   <sys/...>, <fcntl.h>, <poll.h>, <signal.h>, <dirent.h>, <pty.h> ...) is included only by the
   files of system/'s POSIX implementation (system/posix/), a Windows header (<windows.h>,
   <io.h>, <direct.h> ...) only by those of its Windows implementation (system/windows/). Test
   code (tests, testing/, bench/, fuzz/, e2e/) may include them to set up what it tests against:
   ptys, child processes, file permissions, limits, open handles. Such set-up that more than one
   test needs belongs in a helper in testing/.
3. Every folder that holds sources is known here."""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# What each layer may include besides itself; base/ lies below all of them.
ALLOWED = {
    "base": set(),
    "system": {"base"},
    "template": {"system", "base"},
    "console": {"base"},
    "terminal": {"console", "system", "base"},
    "windows_console": {"console", "system", "base"},
    "ansi": {"console", "system", "base"},
    "chat": {"widgets", "ansi", "template", "console", "system", "base"},
    "widgets": {"template", "console", "base"},
    "frame": {"console", "system", "base"},
    "app": {"frame", "chat", "widgets", "ansi", "template", "console", "system", "base"},
    "preview": {"frame", "chat", "widgets", "ansi", "template", "console", "system", "base"},
    "workshop": {"frame", "chat", "widgets", "ansi", "template", "console", "system", "base"},
    "testing": {"windows_console", "template", "console", "system", "base"},
}
# The programs' main() picks the real terminal, or the Windows console window, for the Host.
MAIN_MAY_ALSO = {"terminal", "windows_console"}
ANY_LAYER = {"bench", "fuzz", "e2e"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)

# The headers of the operating system's own interfaces: POSIX and Linux, and Windows.
POSIX_HEADER = re.compile(
    r"^\s*#\s*include\s*<((?:unistd|termios|fcntl|poll|signal|dirent|pty|dlfcn|pwd|grp|"
    r"spawn|libgen|glob)\.h|csignal|"
    r"(?:sys|linux|asm)/[a-z0-9_/]+\.h)>",
    re.M)
WINDOWS_HEADER = re.compile(
    r"^\s*#\s*include\s*<((?:windows|winbase|winnt|winioctl|fileapi|handleapi|io|direct|"
    r"process|share|shlwapi|shellapi|wchar)\.h)>",
    re.I | re.M)
# Where system/ implements its interfaces, and which headers each implementation includes.
IMPLEMENTATIONS = {("system", "posix"): POSIX_HEADER, ("system", "windows"): WINDOWS_HEADER}
# What the Windows implementation takes of the C runtime besides: the flags of its descriptors,
# the signals of its crash handler.
WINDOWS_ALSO = {"fcntl.h", "csignal"}


def is_test_code(path):
    return path.stem.endswith("_test") or path.stem.startswith("fuzz_") or path.name.endswith(
        "_test_util.h")


def sources():
    for top in sorted(ROOT.iterdir()):
        if not top.is_dir() or top.name == "build" or top.name.startswith("."):
            continue
        for path in sorted(top.rglob("*")):
            if path.suffix in (".h", ".cpp"):
                yield path, path.relative_to(ROOT)


def wrong_includes():
    for path, relative in sources():
        folder = relative.parts[0]
        if folder not in ALLOWED or is_test_code(path):
            continue
        allowed = ALLOWED[folder] | {folder}
        if path.name == "main.cpp":
            allowed |= MAIN_MAY_ALSO
        for used in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if used not in allowed and used in ALLOWED.keys() | ANY_LAYER:
                yield "%s includes %s/" % (relative, used)


def is_test_side(relative, path):
    return relative.parts[0] in ANY_LAYER or relative.parts[0] == "testing" or is_test_code(path)


def wrong_system_headers():
    for path, relative in sources():
        if is_test_side(relative, path):
            continue
        text = path.read_text(encoding="utf-8")
        for (top, implementation), pattern in IMPLEMENTATIONS.items():
            if relative.parts[:2] == (top, implementation):
                continue
            for header in pattern.findall(text):
                if relative.parts[:2] == ("system", "windows") and header in WINDOWS_ALSO:
                    continue
                yield "%s includes <%s> outside %s/%s/" % (relative, header, top, implementation)


def unknown_folders():
    known = ALLOWED.keys() | ANY_LAYER
    folders = sorted({relative.parts[0] for _, relative in sources() if len(relative.parts) > 1})
    for folder in folders:
        if folder not in known:
            yield "%s/ holds sources but has no place among the layers" % folder


def main():
    faults = list(wrong_includes()) + list(wrong_system_headers()) + list(unknown_folders())
    for fault in faults:
        print(fault)
    print("%d layering faults" % len(faults)
          if faults else "layers: every include points down, only system/ talks to the system")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
