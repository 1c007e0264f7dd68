#!/usr/bin/env bash
# Builds the libraries the browser build links (zlib, libzip, libpng,
# libjpeg-turbo, mpg123 and SDL2's WAV loader) from Debian's source packages
# with Debian's emscripten, into a folder kept between builds. Nothing comes
# from emscripten's own ports, which are fetched from the network.
#   KESTRELUNE_WEBDEPS  where the libraries go (default ~/.cache/kestrelune/webdeps)
# A library already built there is not built again.
set -euo pipefail
deps="${KESTRELUNE_WEBDEPS:-$HOME/.cache/kestrelune/webdeps}"
prefix="$deps/prefix"
src="$deps/src"
mkdir -p "$prefix" "$src"
nice_cmd=(nice -n 19)
jobs="${KESTRELUNE_WEB_JOBS:-1}"

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# apt-get source needs deb-src lines; Debian's default sources have none.
ensure_deb_src() {
  local list=/etc/apt/sources.list.d/kestrelune-src.sources
  if [ -f "$list" ]; then return; fi
  # The suites of the release only: the security mirror may not carry the
  # sources of its packages.
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm bookworm-updates' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' |
    "${sudo_cmd[@]}" tee "$list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -q >&2
}

unpack_by_hand() {
  local orig debian dir
  orig="$(ls "$1"_*.orig.tar.* | grep -v '\.asc$' | head -n1)"
  debian="$(ls "$1"_*.debian.tar.* | head -n1)"
  mkdir -p "$2unpacked"
  tar -xf "$orig" -C "$2unpacked" --strip-components=1
  tar -xf "$debian" -C "$2unpacked"
  if [ -f "$2unpacked/debian/patches/series" ]; then
    grep -v '^#' "$2unpacked/debian/patches/series" | while read -r patch _; do
      [ -n "$patch" ] && patch -d "$2unpacked" -p1 -s <"$2unpacked/debian/patches/$patch"
    done
  fi
}

# Unpacks a source package (Debian's patches applied) and prints its folder.
unpack() {
  local package="$1"
  local existing
  existing="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -n1)"
  if [ -z "$existing" ]; then
    ensure_deb_src
    # A mirror may lack an upstream signature the .dsc names: then the
    # tarballs fetched are unpacked and Debian's patches applied by hand.
    if ! (cd "$src" && apt-get source -q "$package" >&2); then
      (cd "$src" && unpack_by_hand "$package" "$2")
    fi
    existing="$(find "$src" -maxdepth 1 -mindepth 1 -type d -name "$2*" | head -n1)"
  fi
  echo "$existing"
}

# Each tool's own configure step would make hundreds of tiny test programs, a
# slow thing with emscripten (its linker runs Node every time): libraries
# whose settings are known for WebAssembly are compiled here directly from
# their source lists, the rest configured once and kept.
cmake_lib() {
  local dir="$1"
  shift
  # A configured tree is kept: its checks are the slow part.
  if [ ! -f "$dir/build-web/CMakeCache.txt" ]; then
    "${nice_cmd[@]}" emcmake cmake -S "$dir" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
    after_configure
  fi
  "${nice_cmd[@]}" cmake --build "$dir/build-web" -j "$jobs"
  "${nice_cmd[@]}" cmake --install "$dir/build-web" >/dev/null
}

after_configure() { :; }

# Compiles the named C files of a source tree into lib/NAME.a.
archive() {
  local name="$1" dir="$2" flags="$3"
  shift 3
  local objects="$dir/objects-web"
  mkdir -p "$objects"
  local list=()
  for file in "$@"; do
    local object="$objects/$(echo "$file" | tr / _).o"
    # shellcheck disable=SC2086
    [ -f "$object" ] || "${nice_cmd[@]}" emcc -O2 $flags -c "$dir/$file" -o "$object"
    list+=("$object")
  done
  rm -f "$prefix/lib/$name.a"
  emar rcs "$prefix/lib/$name.a" "${list[@]}"
}

built() { [ -f "$prefix/lib/$1" ]; }

if ! built libz.a; then
  dir="$(unpack zlib zlib-)"
  # Debian's zlib source has no win32 folder, which its CMake file wants.
  (cd "$dir" && "${nice_cmd[@]}" emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    "${nice_cmd[@]}" emmake make -j "$jobs" libz.a >/dev/null && emmake make install >/dev/null)
fi

# libzip's AES (the pack's encryption) takes its ciphers from mbed TLS's crypto library.
if ! built libmbedcrypto.a; then
  dir="$(unpack mbedtls mbedtls-)"
  cmake_lib "$dir" -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF -DGEN_FILES=OFF -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
    -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DMBEDTLS_FATAL_WARNINGS=OFF
fi

# A libzip built before it had AES is built again.
if built libzip.a && [ ! -f "$prefix/lib/libzip-aes.stamp" ]; then
  rm -f "$prefix/lib/libzip.a"
  rm -rf "$(find "$src" -maxdepth 1 -mindepth 1 -type d -name 'libzip-*' | head -n1)/build-web"
fi
if ! built libzip.a; then
  dir="$(unpack libzip libzip-)"
  # The pack uses zip's AES encryption through mbed TLS; no bzip2/lzma/zstd.
  # CMake's size checks read the answer out of the test program, which
  # emscripten's output does not show: the sizes are set here.
  after_configure() {
    sed -i 's/^#define SIZEOF_OFF_T .*/#define SIZEOF_OFF_T 8/; s/^#define SIZEOF_SIZE_T .*/#define SIZEOF_SIZE_T 4/' \
      "$dir/build-web/config.h"
  }
  cmake_lib "$dir" -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=ON -DENABLE_OPENSSL=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DBUILD_TOOLS=OFF \
    -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DMbedTLS_INCLUDE_DIR="$prefix/include" \
    -DMbedTLS_LIBRARY="$prefix/lib/libmbedcrypto.a"
  grep -q '^#define HAVE_MBEDTLS' "$dir/build-web/config.h" || { echo "libzip was configured without AES" >&2; exit 1; }
  touch "$prefix/lib/libzip-aes.stamp"
fi

if ! built libpng16.a; then
  dir="$(unpack libpng1.6 libpng1.6-)"
  # libpng ships the settings of a default build.
  cp "$dir/scripts/pnglibconf.h.prebuilt" "$dir/pnglibconf.h"
  archive libpng16 "$dir" "-I$prefix/include" png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c \
    pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c pngwio.c pngwrite.c pngwtran.c pngwutil.c
  mkdir -p "$prefix/include/libpng16"
  cp "$dir/png.h" "$dir/pngconf.h" "$dir/pnglibconf.h" "$prefix/include/libpng16/"
fi

if ! built libjpeg.a; then
  dir="$(unpack libjpeg-turbo libjpeg-turbo-)"
  # The settings of Debian's build (libjpeg 6.2 API, arithmetic coding, memory
  # source and destination), without SIMD, for a 32-bit size_t.
  sed -e 's/@JPEG_LIB_VERSION@/62/; s/@VERSION@/2.1.5/; s/@LIBJPEG_TURBO_VERSION_NUMBER@/2001005/' \
    -e 's/@BITS_IN_JSAMPLE@/8/; s/#cmakedefine \(C_ARITH\|D_ARITH\|MEM_SRCDST\)/#define \1/' \
    -e 's/#cmakedefine .*//' "$dir/jconfig.h.in" >"$dir/jconfig.h"
  sed -e 's/@BUILD@/web/; s/@INLINE@/__inline__ __attribute__((always_inline))/; s/@THREAD_LOCAL@//' \
    -e 's/@CMAKE_PROJECT_NAME@/libjpeg-turbo/; s/@VERSION@/2.1.5/; s/@SIZE_T@/4/' \
    -e 's/#cmakedefine HAVE_BUILTIN_CTZL/#define HAVE_BUILTIN_CTZL/; s/#cmakedefine .*//' \
    "$dir/jconfigint.h.in" >"$dir/jconfigint.h"
  sed -e 's/@COPYRIGHT_YEAR@/1991-2023/' "$dir/jversion.h.in" >"$dir/jversion.h"
  archive libjpeg "$dir" "-I$dir" jcapimin.c jcapistd.c jccoefct.c jccolor.c jcdctmgr.c jchuff.c jcicc.c \
    jcinit.c jcmainct.c jcmarker.c jcmaster.c jcomapi.c jcparam.c jcphuff.c jcprepct.c jcsample.c jctrans.c \
    jdapimin.c jdapistd.c jdatadst.c jdatasrc.c jdcoefct.c jdcolor.c jddctmgr.c jdhuff.c jdicc.c jdinput.c \
    jdmainct.c jdmarker.c jdmaster.c jdmerge.c jdphuff.c jdpostct.c jdsample.c jdtrans.c jerror.c jfdctflt.c \
    jfdctfst.c jfdctint.c jidctflt.c jidctfst.c jidctint.c jidctred.c jquant1.c jquant2.c jutils.c jmemmgr.c \
    jmemnobs.c jaricom.c jcarith.c jdarith.c jsimd_none.c
  cp "$dir/jpeglib.h" "$dir/jmorecfg.h" "$dir/jerror.h" "$dir/jconfig.h" "$prefix/include/"
fi

if ! built libmpg123.a; then
  dir="$(unpack mpg123 mpg123-)"
  # The library alone, in plain C (no assembly matches WebAssembly). Its
  # checks compile without linking: emscripten's C library has what they
  # ask, and the two sizes it reads from a program are given. Its CMake file
  # uses check_type_size without including it.
  echo 'include(CheckTypeSize)' >"$deps/check_type_size.cmake"
  if [ ! -f "$dir/build-web/CMakeCache.txt" ]; then
    "${nice_cmd[@]}" emcmake cmake -S "$dir/ports/cmake" -B "$dir/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_PROGRAMS=OFF -DBUILD_LIBOUT123=OFF \
      -DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY -DCMAKE_PROJECT_INCLUDE="$deps/check_type_size.cmake" \
      -DHAVE_SIZEOF_LONG=TRUE -DSIZEOF_LONG=4 -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 >/dev/null
  fi
  "${nice_cmd[@]}" cmake --build "$dir/build-web" --target libmpg123 -j "$jobs"
  cp "$dir/build-web/src/libmpg123/libmpg123.a" "$prefix/lib/"
  cp "$dir/build-web/src/libmpg123/mpg123.h" "$dir/src/libmpg123/fmt123.h" "$prefix/include/"
fi

if ! built libSDL2.a; then
  dir="$(unpack libsdl2 libsdl2-)"
  # Only what the WAV loader needs, with SDL's own settings for emscripten:
  # of SDL_audio.c (which would bring every audio driver) the one function.
  { echo '#include "../SDL_internal.h"'; echo '#include "SDL_audio.h"'; echo '#include "SDL_audio_c.h"'; echo 'Uint8'
    sed -n '/^SDL_SilenceValueForFormat(/,/^}/p' "$dir/src/audio/SDL_audio.c"; } >"$dir/src/audio/SDL_silence_web.c"
  archive libSDL2 "$dir" "-I$dir/include -DSDL_ASSERT_LEVEL=0" src/SDL_error.c src/SDL_hints.c src/SDL_log.c \
    src/audio/SDL_silence_web.c \
    src/stdlib/SDL_getenv.c src/stdlib/SDL_malloc.c src/stdlib/SDL_stdlib.c src/stdlib/SDL_string.c \
    src/stdlib/SDL_qsort.c src/stdlib/SDL_iconv.c src/stdlib/SDL_crc32.c src/stdlib/SDL_strtokr.c \
    src/file/SDL_rwops.c src/audio/SDL_wave.c src/thread/SDL_thread.c src/thread/generic/SDL_syscond.c \
    src/thread/generic/SDL_sysmutex.c src/thread/generic/SDL_syssem.c src/thread/generic/SDL_systhread.c \
    src/thread/generic/SDL_systls.c src/atomic/SDL_atomic.c src/atomic/SDL_spinlock.c
  mkdir -p "$prefix/include/SDL2"
  cp "$dir"/include/*.h "$prefix/include/SDL2/"
fi
echo "$prefix"
