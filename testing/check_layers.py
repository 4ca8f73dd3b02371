"""Checks that the folders include each other only downwards: every #include "folder/..." of a
source file must name its own folder or one of the folders its layer may use. Test files,
benchmarks, fuzzers and end-to-end tools may use every layer; nothing else may use testing/.
Prints each wrong include and exits 1 when there is one."""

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
    "ansi": {"console", "system", "base"},
    "chat": {"widgets", "ansi", "template", "console", "system", "base"},
    "widgets": {"template", "console", "base"},
    "frame": {"console", "system", "base"},
    "app": {"frame", "widgets", "ansi", "template", "console", "system", "base"},
    "preview": {"frame", "chat", "widgets", "ansi", "template", "console", "system", "base"},
    "workshop": {"frame", "chat", "widgets", "ansi", "template", "console", "system", "base"},
    "testing": {"template", "console", "system", "base"},
}
# The programs' main() picks the real terminal for the console's Host.
MAIN_MAY_ALSO = {"terminal"}
ANY_LAYER = {"bench", "fuzz", "e2e"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)


def is_test_code(path):
    return path.stem.endswith("_test") or path.stem.startswith("fuzz_") or path.name.endswith(
        "_test_util.h")


def wrong_includes():
    for path in sorted(ROOT.glob("*/*.[ch]*")):
        folder = path.parent.name
        if path.suffix not in (".h", ".cpp") or folder not in ALLOWED or is_test_code(path):
            continue
        allowed = ALLOWED[folder] | {folder}
        if path.name == "main.cpp":
            allowed |= MAIN_MAY_ALSO
        for used in INCLUDE.findall(path.read_text(encoding="utf-8")):
            if used not in allowed and used in ALLOWED.keys() | ANY_LAYER:
                yield "%s includes %s/" % (path.relative_to(ROOT), used)


def main():
    faults = list(wrong_includes())
    for fault in faults:
        print(fault)
    print("%d wrong includes" % len(faults) if faults else "layers: every include points down")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
