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
  # The report's browser test, and the one-node Slurm of the cluster test (tools/cluster).
  chromium
  slurm-wlm munge
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
