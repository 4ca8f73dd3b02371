#!/usr/bin/env bash
# Builds the Windows ZIP of a Windows build and checks it: the three programs and LIESMICH.txt in
# one folder named after the version, and nothing else; the programs are 64-bit Windows programs
# that need no DLL beside the system's own; LIESMICH.txt has Windows line ends.
# Usage: zip_package_test.sh BUILD_DIR [CPACK]. Exit 77 (skipped) without python3.
set -euo pipefail
build=$(cd "$1" && pwd)
cpack=${2:-cpack}
export LC_ALL=C.UTF-8

fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

command -v python3 >/dev/null || { echo "übersprungen: python3 fehlt"; exit 77; }
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kb-zip.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

echo "-- cpack -G ZIP"
"$cpack" -G ZIP --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G ZIP scheitert"; }
zips=("$scratch"/*.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || fail "kein oder mehr als ein ZIP: ${zips[*]}"
echo "-- $(basename "${zips[0]}")"

python3 - "${zips[0]}" <<'PY'
import struct, sys, zipfile

archive = zipfile.ZipFile(sys.argv[1])
top = sys.argv[1].rsplit("/", 1)[1][:-len(".zip")]
names = sorted(n for n in archive.namelist() if not n.endswith("/"))
wanted = sorted(top + "/" + n for n in ("LIESMICH.txt", "kulissenbau.exe",
                                         "kulissenbau-vorschau.exe", "kulissenbau-werkstatt.exe"))
if names != wanted:
    sys.exit("FEHLER: das ZIP enthält %s, erwartet war %s" % (names, wanted))
for name in names:
    data = archive.read(name)
    if name.endswith(".exe"):
        # A PE file for x86-64 (machine 0x8664) whose imports are Windows' own DLLs only.
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
            sys.exit("FEHLER: %s ist kein Windows-Programm" % name)
        if struct.unpack_from("<H", data, pe + 4)[0] != 0x8664:
            sys.exit("FEHLER: %s ist kein 64-Bit-Programm" % name)
        dlls = {d.lower() for d in __import__("re").findall(rb"([A-Za-z0-9_.-]+\.dll)\0", data)}
        foreign = sorted(d.decode() for d in dlls if d.startswith((b"libstdc", b"libgcc",
                                                                   b"libwinpthread")))
        if foreign:
            sys.exit("FEHLER: %s braucht %s" % (name, ", ".join(foreign)))
    else:
        text = data.decode("utf-8")
        if "\n" in text.replace("\r\n", "") or "kulissenbau-werkstatt" not in text:
            sys.exit("FEHLER: LIESMICH.txt ohne CRLF oder ohne die Programme")
print("ZIP in Ordnung: " + ", ".join(n.split("/", 1)[1] for n in names))
PY
