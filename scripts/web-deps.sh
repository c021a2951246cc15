# The libraries of the browser build, compiled with emcc from Debian's source packages and
# cached outside the clone, one folder per package version (a second build only reads them).
# Emscripten's own ports would download at build time; these come through apt-get source.
# shellcheck shell=bash

web_cache=${ORBWANDER_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orbwander-web}
# Bump when a recipe below changes: every library is then built again.
web_recipe=1

# apt-get on a source list of our own: the machine's sources and lists stay as they are.
web_apt() {
  mkdir -p "$web_cache/apt/lists/partial" "$web_cache/apt/cache/archives/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
    >"$web_cache/apt/sources.list"
  apt-get -q -o Dir::Etc::SourceList="$web_cache/apt/sources.list" -o Dir::Etc::SourceParts=- \
    -o Dir::State::Lists="$web_cache/apt/lists" -o Dir::Cache="$web_cache/apt/cache" "$@"
}

web_apt_lists_ready=
web_apt_update() {
  [ -n "$web_apt_lists_ready" ] && return 0
  # A day-old list is fine: the versions only pick the cache folder.
  if [ -z "$(find "$web_cache/apt/lists" -maxdepth 1 -name '*Sources*' -mtime -1 2>/dev/null)" ]; then
    # Offline, the lists from before still name the versions the cache holds.
    web_apt update >/dev/null || echo "scripts/web: the source lists could not be refreshed; using the cached ones" >&2
  fi
  web_apt_lists_ready=1
}

# The version of a source package in bookworm main, as the cache key.
web_source_version() {
  web_apt_update
  apt-cache -o Dir::Etc::SourceList="$web_cache/apt/sources.list" -o Dir::Etc::SourceParts=- \
    -o Dir::State::Lists="$web_cache/apt/lists" -o Dir::Cache="$web_cache/apt/cache" \
    showsrc "$1" | awk '/^Version:/ { print $2; exit }'
}

# Unpacks a source package once; prints its folder.
web_fetch_source() {
  local package=$1 version=$2 dir="$web_cache/src/$1-${2//:/_}"
  if [ ! -f "$dir/.unpacked" ]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && web_apt source --only-source "$package=$version" >"$dir/.fetch.log" 2>&1) || {
      echo "scripts/web: apt-get source $package=$version failed; see $dir/.fetch.log" >&2
      return 1
    }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d -name "*" | head -n 1
}

web_em_version() { emcc -dumpversion 2>/dev/null || emcc --version | awk 'NR==1 { print $NF }'; }

# Every library and our code throw and catch C++ exceptions.
web_cflags="-O2 -fexceptions"

# web_cmake_library NAME SOURCE-FOLDER PREFIX [cmake args...]
web_cmake_library() {
  local name=$1 source=$2 prefix=$3
  shift 3
  local work="$prefix.work"
  rm -rf "$work" "$prefix"
  emcmake cmake -S "$source" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$web_cflags" -DCMAKE_CXX_FLAGS="$web_cflags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$prefix.log" 2>&1 &&
    cmake --build "$work" -j "$jobs" >>"$prefix.log" 2>&1 &&
    cmake --install "$work" >>"$prefix.log" 2>&1 || {
      echo "scripts/web: building $name failed; the end of $prefix.log:" >&2
      tail -n 40 "$prefix.log" >&2
      return 1
    }
  rm -rf "$work"
}

web_build_sdl2() {
  web_cmake_library SDL2 "$1" "$2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON
}

web_build_bullet() {
  # Only the four libraries the game links; single precision as in Debian's package.
  web_cmake_library Bullet "$1" "$2" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF \
    -DUSE_DOUBLE_PRECISION=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=OFF \
    -DUSE_GLUT=OFF -DBUILD_BULLET3=OFF
}

web_build_pugixml() {
  web_cmake_library pugixml "$1" "$2" -DPUGIXML_BUILD_TESTS=OFF
}

# libcrypto alone, small: no assembler, no threads, no engines or sockets; the ciphers and
# digests are OpenSSL's own C code, the same bytes as the desktop library gives.
web_build_openssl() {
  local source=$1 prefix=$2 work="$2.work"
  rm -rf "$work" "$prefix" && cp -a "$source" "$work"
  (
    cd "$work" &&
      CC=emcc AR=emar RANLIB=emranlib CFLAGS="$web_cflags" ./Configure linux-generic32 \
        no-asm no-threads no-shared no-dso no-engine no-sock no-afalgeng no-async no-ui-console \
        no-tests no-module no-legacy no-stdio no-autoload-config no-secure-memory \
        --prefix="$prefix" --openssldir="$prefix/ssl" &&
      make -j "$jobs" build_generated &&
      make -j "$jobs" libcrypto.a &&
      mkdir -p "$prefix/lib" "$prefix/include" &&
      cp libcrypto.a "$prefix/lib/" &&
      cp -r include/openssl "$prefix/include/"
  ) >"$prefix.log" 2>&1 || {
    echo "scripts/web: building OpenSSL's libcrypto failed; the end of $prefix.log:" >&2
    tail -n 40 "$prefix.log" >&2
    return 1
  }
  rm -rf "$work"
}

# FFmpeg for the guide video, only what the clip needs: the Matroska demuxer, the MPEG-4 part 2
# decoder and swscale, in plain C without threads.
web_build_ffmpeg() {
  local source=$1 prefix=$2 work="$2.work"
  rm -rf "$work" "$prefix" && mkdir -p "$work"
  (
    cd "$work" &&
      emconfigure "$source/configure" --prefix="$prefix" --target-os=none --arch=x86_32 --enable-cross-compile \
        --cc=emcc --cxx=em++ --ar=emar --ranlib=emranlib --nm=emnm --disable-asm --disable-inline-asm \
        --disable-x86asm --disable-pthreads --disable-w32threads --disable-os2threads --disable-programs \
        --disable-doc --disable-network --disable-debug --disable-runtime-cpudetect --disable-autodetect \
        --disable-everything --enable-decoder=mpeg4 --enable-parser=mpeg4video --enable-demuxer=matroska \
        --enable-protocol=file --enable-swscale --enable-avformat --enable-avcodec --disable-avdevice \
        --disable-avfilter --disable-swresample --disable-postproc --extra-cflags="$web_cflags" &&
      make -j "$jobs" && make install
  ) >"$prefix.log" 2>&1 || {
    echo "scripts/web: building FFmpeg failed; the end of $prefix.log:" >&2
    tail -n 40 "$prefix.log" >&2
    return 1
  }
  rm -rf "$work"
}

# GoogleTest for the test programs run under Node, from Debian's googletest sources.
web_build_googletest() {
  web_cmake_library googletest /usr/src/googletest "$1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=ON
}

# web_library NAME SOURCE-PACKAGE BUILDER: prints the prefix of a built library, building it
# when the cache has no folder for this package version, emcc version and recipe.
web_library() {
  local name=$1 package=$2 builder=$3 version source prefix
  version=$(web_source_version "$package")
  [ -n "$version" ] || { echo "scripts/web: no source package $package in bookworm main" >&2; return 1; }
  # No ':' of an epoch in a folder name: make cannot take it.
  prefix="$web_cache/lib/$name-${version//:/_}-em$(web_em_version)-r$web_recipe"
  if [ ! -f "$prefix/.built" ]; then
    echo "scripts/web: building $name $version (once per version; cached in $web_cache)" >&2
    local started=$SECONDS
    mkdir -p "$web_cache/lib"
    source=$(web_fetch_source "$package" "$version") || return 1
    "$builder" "$source" "$prefix" || return 1
    touch "$prefix/.built"
    echo "scripts/web: $name built in $((SECONDS - started)) s" >&2
  fi
  echo "$prefix"
}

web_googletest() {
  local version prefix
  version=$(dpkg-query -W -f='${Version}' googletest)
  prefix="$web_cache/lib/googletest-$version-em$(web_em_version)-r$web_recipe"
  if [ ! -f "$prefix/.built" ]; then
    echo "scripts/web: building googletest $version" >&2
    mkdir -p "$web_cache/lib"
    web_build_googletest "$prefix" || return 1
    touch "$prefix/.built"
  fi
  echo "$prefix"
}

# The header-only libraries, copied from Debian's -dev packages into a folder of their own so
# that emcc never sees /usr/include.
web_headers() {
  local packages=(libglm-dev nlohmann-json3-dev libtomlplusplus-dev libcli11-dev libstb-dev)
  local key prefix p
  key=$(for p in "${packages[@]}"; do dpkg-query -W -f='${Package}=${Version} ' "$p"; done | md5sum | cut -c1-12)
  prefix="$web_cache/headers-$key"
  if [ ! -f "$prefix/.built" ]; then
    rm -rf "$prefix" && mkdir -p "$prefix/include"
    for p in "${packages[@]}"; do
      dpkg -L "$p" | grep '^/usr/include/.' | while read -r file; do
        [ -f "$file" ] || continue
        mkdir -p "$prefix/include/$(dirname "${file#/usr/include/}")"
        cp "$file" "$prefix/include/${file#/usr/include/}"
      done
    done
    touch "$prefix/.built"
  fi
  echo "$prefix"
}
