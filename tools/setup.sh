#!/usr/bin/env bash
# Installs the Debian packages the project builds with. As root it runs apt-get;
# otherwise it prints the exact command to run.
set -euo pipefail
packages=(
  cmake g++ make pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  rapidjson-dev libcli11-dev libsqlite3-dev
  clang clang-format clang-tidy libclang-rt-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core
  gnuplot-nox
  abcmidi fluidsynth fluid-soundfont-gm sox libsox-fmt-all vorbis-tools libvorbis-dev
  python3 librsvg2-bin fonts-lobster fonts-bebas-neue
  # The browser build and its tests (tools/web.sh): the compiler, what building the
  # libraries from Debian's sources needs, the browser and node for the tests. The browser also
  # runs the report's test.
  emscripten dpkg-dev tcl chromium nodejs
  # The one-node Slurm of the cluster test (tools/cluster).
  slurm-wlm munge
)
# npm comes with some node packages; Debian's own only where none is there.
command -v npm >/dev/null 2>&1 || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
# The browser build builds its libraries from Debian's source packages: apt needs a deb-src
# entry for the suite the system uses.
deb_src=/etc/apt/sources.list.d/slots-deb-src.sources
need_src=
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "$(id -u)" -ne 0 ]; then
  if [ -n "$need_src" ]; then
    # Only the browser build needs it; tools/web.sh says so again if it is still missing.
    echo "For the browser build, add a deb-src entry as root: sudo tools/setup.sh (writes $deb_src)" >&2
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
elif [ ${#missing[@]} -gt 0 ] || [ -n "$need_src" ]; then
  export DEBIAN_FRONTEND=noninteractive
  if [ -n "$need_src" ]; then
    # The same archive, suites and key as the system's own first entry, for sources.
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      awk 'BEGIN { RS = ""; ORS = "\n" } NR == 1 { sub(/Types:[^\n]*/, "Types: deb-src"); print }' \
        /etc/apt/sources.list.d/debian.sources >"$deb_src"
    else
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"${deb_src%.sources}.list"
    fi
  fi
  apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
# The web tests' node packages (package.json, locked): puppeteer-core drives the system's
# Chromium and downloads no browser.
if [ ! -f "$root/node_modules/.package-lock.json" ] || [ "$root/package-lock.json" -nt "$root/node_modules/.package-lock.json" ]; then
  (cd "$root" && npm ci --no-audit --no-fund --loglevel=error)
fi
