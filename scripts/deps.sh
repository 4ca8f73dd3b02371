#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, or says how to install them.
set -euo pipefail
# dpkg-dev (dpkg-shlibdeps) and file let cpack work out the Debian package's dependencies;
# groff-base formats the man pages in their tests; libncurses-dev (ncursesw) is only for the
# benchmarks' comparison of update bytes. mingw-w64 with its posix-thread C++ compiler builds the
# Windows programs, googletest gives GoogleTest's sources for their tests, and wine runs those.
packages=(cmake g++ make libgtest-dev libgmock-dev libbenchmark-dev clang
  tmux python3 libvterm-dev locales libansilove-dev libpng-dev dpkg-dev file groff-base
  libncurses-dev mingw-w64 g++-mingw-w64-x86-64-posix googletest wine wine64 "$@")

# Whether a package is installed.
installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The package of the default clang's runtime (libFuzzer, sanitizers), where the distribution
# ships it apart from clang (Debian 12: libclang-rt-14-dev); nothing when clang carries it.
clang_runtime() {
  local major
  if command -v clang >/dev/null; then
    major=$(clang --version | sed -n 's/.*clang version \([0-9]*\).*/\1/p' | head -1)
  else
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/.*Depends: clang-\([0-9]*\)$/\1/p' |
      head -1)
  fi
  [ -n "$major" ] || return 0
  # An empty package list (a fresh machine) knows no package: read it once as root.
  if ! ls /var/lib/apt/lists/ 2>/dev/null | grep -q Packages && [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq >/dev/null 2>&1 || true
  fi
  if apt-cache show "libclang-rt-$major-dev" >/dev/null 2>&1; then echo "libclang-rt-$major-dev"; fi
}

# Installs the packages as root.
install_packages() {
  echo "Installiere die Pakete: $*"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$@" >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] && [ "$(id -u)" -eq 0 ]; then
  install_packages "${missing[@]}"
  missing=()
fi
runtime=$(clang_runtime)
if [ -n "$runtime" ] && ! installed "$runtime"; then missing+=("$runtime"); fi
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  install_packages "${missing[@]}"
else
  echo "Es fehlen Pakete. Bitte installieren mit:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
