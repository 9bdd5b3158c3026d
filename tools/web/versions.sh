# The libraries of the web build: Debian 12's source packages, at the versions the desktop build
# links against. One place to change them; tools/web/libs.sh builds each into its own cached
# folder named after the version, so a new version builds afresh and an old one stays usable.
#
# Each line: the name the cache uses, the source package, its Debian version. nlohmann-json is
# headers only: the installed package's (of this version) are copied, nothing is built.
# OpenSSL: the desktop links Debian's libssl3 as the security suite ships it; apt-get source
# only has the suite's newest source (a newer security release of the same 3.0 branch).
WEB_LIBS="
freetype      freetype       2.12.1+dfsg-5+deb12u4
sdl2          libsdl2        2.26.5+dfsg-1
sdl2-image    libsdl2-image  2.6.3+dfsg-1
sdl2-ttf      libsdl2-ttf    2.20.1+dfsg-2
sdl2-mixer    libsdl2-mixer  2.6.2+dfsg-2
box2d         box2d          2.4.1-3
openssl       openssl        3.0.20-1~deb12u2
nlohmann-json nlohmann-json3-dev 3.11.2-2
"

# Where the built libraries are kept, outside the source tree.
WEB_CACHE="${DANMU_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/danmu-web}"

# The folder of one library: web_lib_dir NAME.
web_lib_dir() {
    printf '%s\n' "$WEB_LIBS" | while read -r name pkg version; do
        if [ "$name" = "$1" ]; then
            printf '%s/%s-%s\n' "$WEB_CACHE" "$name" "$version"
        fi
    done
}
