#!/usr/bin/env bash
# Builds the web build's libraries for WebAssembly from Debian's own source packages (the
# versions in tools/web/versions.sh), each into its own cached folder, and prints the folders
# one a line for CMAKE_FIND_ROOT_PATH. A library already built at its version is not built again.
#
# Nothing comes from outside Debian's archive: emscripten's ports are not used (they would be
# downloaded), and each library uses what it carries for the formats the game needs (stb_image
# for PNG in SDL_image, stb_vorbis for Ogg in SDL_mixer, FreeType without its optional helpers).
# The source packages need deb-src lines for the suites the deb lines name; the first run adds
# them (as root or through sudo) when apt cannot find the sources.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/versions.sh"
jobs="${DANMU_WEB_JOBS:-3}"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# deb-src entries beside each deb entry of the system's sources, once.
ensure_sources() {
    apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:' && return 0
    local list=/etc/apt/sources.list.d/debian-src.sources
    echo "web libs: adding deb-src entries ($list) for Debian's source packages" >&2
    sed -n '/^Types:.*deb/,/^$/p' /etc/apt/sources.list.d/debian.sources |
        sed 's/^Types:.*/Types: deb-src/' | "${sudo_cmd[@]}" tee "$list" >/dev/null
    "${sudo_cmd[@]}" apt-get update -qq
}

# Unpack a source package at its version into the cache's source folder; prints its folder.
fetch() {
    local pkg="$1" version="$2" src="$WEB_CACHE/src/$pkg-$version"
    if [ ! -f "$src/.unpacked" ]; then
        rm -rf "$src" && mkdir -p "$src"
        (cd "$src" && apt-get source -qq "$pkg=$version" >/dev/null)
        touch "$src/.unpacked"
    fi
    find "$src" -mindepth 1 -maxdepth 1 -type d | head -n 1
}

roots=""
# Configure, build and install a CMake project for WebAssembly, finding the libraries built before.
cmake_lib() {
    local source="$1" prefix="$2"; shift 2
    local build="$prefix.build"
    rm -rf "$build"
    emcmake cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DCMAKE_FIND_ROOT_PATH="$roots" "$@" >"$build.log" 2>&1 ||
        { tail -n 30 "$build.log" >&2; return 1; }
    { cmake --build "$build" -j "$jobs" && cmake --install "$build"; } >>"$build.log" 2>&1 ||
        { tail -n 30 "$build.log" >&2; return 1; }
    rm -rf "$build"
}

build_lib() {
    local name="$1" source="$2" prefix="$3"
    case "$name" in
    freetype)
        cmake_lib "$source" "$prefix" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
            -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON ;;
    sdl2)
        cmake_lib "$source" "$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF ;;
    sdl2-image)
        # Only the formats the game ships (PNG), decoded by stb_image.
        cmake_lib "$source" "$prefix" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF \
            -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=OFF \
            -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
            -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_PNG_SAVE=OFF -DSDL2IMAGE_JPG_SAVE=OFF ;;
    sdl2-ttf)
        cmake_lib "$source" "$prefix" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF ;;
    sdl2-mixer)
        # WAVE and Ogg Vorbis (stb_vorbis), the game's two formats.
        cmake_lib "$source" "$prefix" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
            -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
            -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB \
            -DSDL2MIXER_WAVE=ON ;;
    box2d)
        cmake_lib "$source" "$prefix" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
            -DBOX2D_BUILD_DOCS=OFF ;;
    openssl)
        # libcrypto only: no assembly, threads, sockets, engines or loadable modules on the web.
        local build="$prefix.build"
        rm -rf "$build" && cp -a "$source" "$build"
        (
            cd "$build"
            ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine \
                no-sock no-afalgeng no-ui-console no-tests \
                --prefix="$prefix" --libdir=lib --openssldir="$prefix/ssl" \
                CC=emcc AR=emar RANLIB=emranlib &&
            make -j "$jobs" build_libs && make install_dev
        ) >"$build.log" 2>&1 || { tail -n 30 "$build.log" >&2; return 1; }
        rm -rf "$build" ;;
    nlohmann-json)
        # Copied, so that the web build's include path holds no folder of the host's own headers.
        mkdir -p "$prefix/include" "$prefix/share/cmake"
        cp -a /usr/include/nlohmann "$prefix/include/"
        cp -a /usr/share/cmake/nlohmann_json "$prefix/share/cmake/" ;;
    *) echo "web libs: no recipe for $name" >&2; return 1 ;;
    esac
}

ensure_sources
mkdir -p "$WEB_CACHE"
while read -r name pkg version; do
    [ -n "$name" ] || continue
    prefix="$WEB_CACHE/$name-$version"
    if [ ! -f "$prefix/.built" ]; then
        echo "web libs: building $name $version" >&2
        rm -rf "$prefix"
        if [ "$name" = nlohmann-json ]; then
            installed="$(dpkg-query -W -f='${Version}' "$pkg" 2>/dev/null || true)"
            [ "$installed" = "$version" ] ||
                { echo "web libs: $pkg $version is wanted, ${installed:-none} is installed" >&2; exit 1; }
            source=""
        else
            source="$(fetch "$pkg" "$version")"
        fi
        build_lib "$name" "$source" "$prefix"
        touch "$prefix/.built"
    fi
    roots="${roots:+$roots;}$prefix"
    echo "$prefix"
done <<<"$WEB_LIBS"
