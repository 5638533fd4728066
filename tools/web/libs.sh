#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's own source packages, into
# PREFIX (include/, lib/). Each library is rebuilt only when its source version changes:
# the version built is kept in PREFIX/versions/<package>. Sources are fetched with
# `apt-get source` into SRC (kept, so a rebuild needs no fetch).
#   tools/web/libs.sh SRC PREFIX JOBS
set -euo pipefail
src_root=$(realpath -m "$1")
prefix=$(realpath -m "$2")
jobs=${3:-$(nproc)}
mkdir -p "$src_root" "$prefix/include" "$prefix/lib" "$prefix/versions"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

source_version() {
  apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2; exit}'
}

# Fetches (once) and unpacks package $1 at version $2; prints its source folder.
fetch() {
  local package=$1 version=$2 upstream
  upstream=${version#*:}
  upstream=${upstream%-*}
  local dir="$src_root/$package-$upstream"
  if [ ! -f "$dir/.fetched-$version" ]; then
    rm -rf "$dir"
    (cd "$src_root" && apt-get source -qq --only-source "$package=$version" >&2)
    touch "$dir/.fetched-$version"
  fi
  echo "$dir"
}

cmake_lib() {
  local dir=$1
  shift
  rm -rf "$dir/build-web"
  emcmake cmake -S "$dir" -B "$dir/build-web" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_C_FLAGS="-O2 -I$prefix/include" -DCMAKE_CXX_FLAGS="-O2 -I$prefix/include" "$@" >"$dir/build-web.log" 2>&1 ||
    { tail -30 "$dir/build-web.log" >&2; return 1; }
  cmake --build "$dir/build-web" -j "$jobs" >>"$dir/build-web.log" 2>&1 || { tail -30 "$dir/build-web.log" >&2; return 1; }
  cmake --install "$dir/build-web" >>"$dir/build-web.log" 2>&1 || { tail -30 "$dir/build-web.log" >&2; return 1; }
}

build_sqlite3() {
  local dir=$1
  # The amalgamation is generated natively (it needs tclsh), then compiled for the browser
  # single-threaded: the game runs on one thread.
  if [ ! -f "$dir/native-build/sqlite3.c" ]; then
    mkdir -p "$dir/native-build"
    (cd "$dir/native-build" && ../configure >/dev/null && make -j "$jobs" sqlite3.c >/dev/null)
  fi
  emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c "$dir/native-build/sqlite3.c" -o "$dir/native-build/sqlite3.o"
  emar rcs "$prefix/lib/libsqlite3.a" "$dir/native-build/sqlite3.o"
  cp "$dir/native-build/sqlite3.h" "$dir/native-build/sqlite3ext.h" "$prefix/include/"
}

build_libsdl2() {
  cmake_lib "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_freetype() {
  cmake_lib "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}
build_harfbuzz() {
  cmake_lib "$1" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GOBJECT=OFF -DHB_BUILD_UTILS=OFF
}
build_libsdl2-image() {
  cmake_lib "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_TESTS=OFF
}
build_libsdl2-ttf() {
  cmake_lib "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_FREETYPE=ON
}
build_libsdl2-mixer() {
  cmake_lib "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
}

# In dependency order: FreeType before HarfBuzz before SDL2_ttf, SDL2 before its add-ons. A
# library rebuilt makes every one after it rebuild too, since they were built against it.
packages=(sqlite3 libsdl2 freetype harfbuzz libsdl2-image libsdl2-ttf libsdl2-mixer)
rebuild_rest=
for package in "${packages[@]}"; do
  version=$(source_version "$package")
  if [ -z "$version" ]; then
    echo "web libs: no source package $package (is there a deb-src entry? run tools/setup.sh)" >&2
    exit 1
  fi
  if [ -z "$rebuild_rest" ] && [ "$(cat "$prefix/versions/$package" 2>/dev/null)" = "$version" ]; then
    continue
  fi
  [ "$package" = sqlite3 ] || rebuild_rest=1
  started=$(date +%s)
  echo "web libs: building $package $version" >&2
  dir=$(fetch "$package" "$version")
  "build_$package" "$dir"
  echo "$version" >"$prefix/versions/$package"
  echo "web libs: $package built in $(($(date +%s) - started)) s" >&2
done

# The game's build finds them through pkg-config. The libraries are named by their files:
# emcc takes -lSDL2_mixer and the like for its own downloading ports.
pc="$prefix/lib/pkgconfig"
mkdir -p "$pc"
write_pc() {
  local name=$1 version=$2 cflags=$3
  shift 3
  local libs=""
  for lib in "$@"; do libs+=" $prefix/lib/lib$lib.a"; done
  printf 'Name: %s\nDescription: %s for the browser\nVersion: %s\nCflags: %s\nLibs:%s\n' \
    "$name" "$name" "${version%%[-+]*}" "$cflags" "$libs" >"$pc/$name.pc"
}
sdl_cflags="-I$prefix/include -I$prefix/include/SDL2"
write_pc sdl2 "$(cat "$prefix/versions/libsdl2")" "$sdl_cflags" SDL2
write_pc SDL2_image "$(cat "$prefix/versions/libsdl2-image")" "$sdl_cflags" SDL2_image SDL2
write_pc SDL2_ttf "$(cat "$prefix/versions/libsdl2-ttf")" "$sdl_cflags" SDL2_ttf harfbuzz freetype SDL2
write_pc SDL2_mixer "$(cat "$prefix/versions/libsdl2-mixer")" "$sdl_cflags" SDL2_mixer SDL2
write_pc sqlite3 "$(cat "$prefix/versions/sqlite3")" "-I$prefix/include" sqlite3

# Header-only libraries, copied from Debian's packages with their times kept, so that an
# unchanged copy rebuilds nothing.
for headers in /usr/include/rapidjson /usr/include/CLI; do
  rm -rf "$prefix/include/$(basename "$headers")"
  cp -a "$headers" "$prefix/include/"
done
