# Sourced by build-web-libs and build-native-libs: fetch a Debian source package once and build
# one CMake project from it into "$prefix", again only when its version changes. The caller sets
# out (work folder), prefix, jobs, tool (its name, for messages) and configure (the command that
# runs cmake's configure step, e.g. "emcmake cmake").

# Fetches and unpacks a source package once; prints the folder of its sources.
unpack() {
  local pkg="$1" version dir
  version="$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | sort -V | tail -1)"
  [ -n "$version" ] || { echo "$tool: no source package $pkg (see scripts/install-deps)" >&2; exit 1; }
  dir="$out/src/$pkg-$version"
  if [ ! -d "$dir" ]; then
    (cd "$out/src" && rm -rf "dl-$pkg" && mkdir "dl-$pkg" && cd "dl-$pkg" &&
      apt-get source -qq --download-only "$pkg=$version" 2>&1 | grep -v 'unsandboxed as root' >&2 || true
      dpkg-source -x --no-check ./*.dsc "$dir" >/dev/null) || exit 1
    rm -rf "$out/src/dl-$pkg" "$out/src/"*.orig*.tar.*
  fi
  echo "$dir"
}

# Configures, builds and installs one CMake project, unless this version is in.
cmake_lib() {
  local pkg="$1" src stamp
  shift
  src="$(unpack "$pkg")"
  stamp="$prefix/.$(basename "$src")"
  [ -f "$stamp" ] && return 0
  echo "$tool: building $(basename "$src")"
  rm -rf "$out/build/$pkg"
  $configure -S "$src" -B "$out/build/$pkg" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" >"$out/build/$pkg.log" 2>&1 ||
    { tail -30 "$out/build/$pkg.log" >&2; exit 1; }
  cmake --build "$out/build/$pkg" -j "$jobs" >>"$out/build/$pkg.log" 2>&1 &&
    cmake --install "$out/build/$pkg" >>"$out/build/$pkg.log" 2>&1 ||
    { tail -30 "$out/build/$pkg.log" >&2; exit 1; }
  touch "$stamp"
}

mkdir -p "$out/src" "$out/build" "$prefix"
