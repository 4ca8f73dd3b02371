#!/usr/bin/env bash
# Installs a build into a scratch prefix and builds its Debian package, and checks both: the
# programs and their man pages are there and nothing else, an installed program runs, the
# package lists the same files and depends on sane packages, and recommends libansilove's when
# the preview draws pictures with it (it is loaded at run time, never linked).
# Usage: install_test.sh BUILD_DIR [CMAKE [CPACK]]. Exit 77 (skipped) without the dpkg tools.
set -euo pipefail
build=$(cd "$1" && pwd)
cmake=${2:-cmake}
cpack=${3:-cpack}
export LC_ALL=C.UTF-8

fail() {
  echo "FEHLER: $*" >&2
  exit 1
}

expected=$build/install-expected.txt
[ -f "$expected" ] || fail "$expected fehlt: ist $build ein konfigurierter Build?"
read -r -a programs <<<"$(sed -n 's/^programs=//p' "$expected" | tr ';' ' ')"
ansilove=$(sed -n 's/^ansilove=//p' "$expected")
ansilove_package=$(sed -n 's/^ansilove_package=//p' "$expected")
man=$(sed -n 's/^man=//p' "$expected")
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kb-install.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The files every install must hold, relative to the prefix, sorted.
wanted=$(for p in "${programs[@]}"; do
  echo "bin/$p"
  echo "share/man/man1/$p$man"
done | sort)

echo "-- cmake --install nach $scratch/prefix"
"$cmake" --install "$build" --prefix "$scratch/prefix" >"$scratch/install.log" ||
  { cat "$scratch/install.log" >&2; fail "cmake --install scheitert"; }
got=$(cd "$scratch/prefix" && find . -type f -printf '%P\n' | sort)
[ "$got" = "$wanted" ] || fail "installiert ist:"$'\n'"$got"$'\n'"erwartet war:"$'\n'"$wanted"
for p in "${programs[@]}"; do
  [ -x "$scratch/prefix/bin/$p" ] || fail "bin/$p ist nicht ausführbar"
  page=$(gzip -dcf "$scratch/prefix/share/man/man1/$p$man") || fail "$p$man ist kein gzip"
  grep -q "^\.TH ${p^^} 1 " <<<"$page" || fail "$p$man ist nicht die Handbuchseite von $p"
done
help=$("$scratch/prefix/bin/kulissenbau-vorschau" --help </dev/null) ||
  fail "das installierte kulissenbau-vorschau --help scheitert"
grep -q "^Aufruf: kulissenbau-vorschau" <<<"$help" || fail "unerwartete Hilfe: $help"

if ! command -v dpkg-deb >/dev/null || ! command -v dpkg-shlibdeps >/dev/null ||
  ! command -v file >/dev/null; then
  echo "Paket übersprungen: dpkg-deb, dpkg-shlibdeps (dpkg-dev) oder file fehlt;" \
    "scripts/deps.sh installiert sie"
  exit 77
fi
echo "-- cpack -G DEB"
"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/deb" >"$scratch/cpack.log" 2>&1 ||
  {
    cat "$scratch/cpack.log" "$scratch"/deb/_CPack_Packages/*/DEB/PreinstallOutput.log >&2 || true
    fail "cpack -G DEB scheitert"
  }
debs=("$scratch"/deb/*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "kein oder mehr als ein Paket: ${debs[*]}"
fi
deb=${debs[0]}
echo "-- $(basename "$deb")"

listed=$(dpkg-deb -c "$deb")
in_deb=$(awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' <<<"$listed" | sort)
[ "$in_deb" = "$wanted" ] || fail "das Paket enthält:"$'\n'"$in_deb"$'\n'"erwartet war:"$'\n'"$wanted"
for p in "${programs[@]}"; do
  grep -qE "^-rwxr-xr-x root/root .* \./usr/bin/$p\$" <<<"$listed" ||
    fail "./usr/bin/$p gehört nicht root oder ist nicht ausführbar:"$'\n'"$listed"
done

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kulissenbau ] || fail "Package ist $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] ||
  fail "Architecture ist $(field Architecture)"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
[ "$(field Version)" = "$version" ] || fail "Version ist $(field Version) statt $version"
depends=$(field Depends)
echo "   Depends: $depends"
# Each entry is a package name with an optional version bound, as dpkg-shlibdeps writes them.
entry='[a-z0-9][a-z0-9.+-]+( \((>=|<<|<=|=|>>) [0-9A-Za-z.+~:-]+\))?'
grep -qE "^$entry(, $entry)*\$" <<<"$depends" || fail "Depends ist nicht wohlgeformt: $depends"
# The package names in Depends, one a line.
depended=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for needed in libc6 libstdc++6; do
  grep -qxF "$needed" <<<"$depended" || fail "Depends nennt $needed nicht: $depends"
done
# The preview loads libansilove only for --png: never a dependency, a recommendation when built in.
if grep -q libansilove <<<"$depended"; then
  fail "Depends nennt libansilove, das nur für --png geladen wird: $depends"
fi
recommends=$(field Recommends)
if [ "$ansilove" = ON ]; then
  echo "   Recommends: $recommends"
  grep -qE "^libansilove[0-9]+\$" <<<"$ansilove_package" ||
    fail "kein Paketname für libansilove: $ansilove_package"
  [ "$recommends" = "$ansilove_package" ] ||
    fail "mit libansilove gebaut, aber Recommends ist \"$recommends\" statt $ansilove_package"
elif [ -n "$recommends" ]; then
  fail "ohne libansilove gebaut, aber Recommends ist $recommends"
fi
# The preview does not link libansilove: its start-up loads none of the pictures' libraries.
if command -v readelf >/dev/null; then
  ! readelf -d "$scratch/prefix/bin/kulissenbau-vorschau" | grep -q 'NEEDED.*libansilove' ||
    fail "kulissenbau-vorschau ist gegen libansilove gelinkt"
fi
echo "Installation und Paket in Ordnung"
