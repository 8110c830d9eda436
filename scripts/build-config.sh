# Sourced by test.sh and run.sh. One build folder per configuration, made with
# the same flags whichever script makes it, so neither rebuilds the other's work:
# Debug (sanitized) in build-test/, any other type in build/, unless BUILD_DIR says.

quadrova_build_dir() {
  local root="$1" type="$2"
  if [ -n "${BUILD_DIR:-}" ]; then
    echo "$BUILD_DIR"
  elif [ "$type" = Debug ]; then
    echo "$root/build-test"
  else
    echo "$root/build"
  fi
}

# The compiler of a type unless COMPILER says: the sanitized build with clang,
# which compiles it in half gcc's time and checks more (float-to-integer
# overflow among them), the others with gcc, so that the two usual builds
# cover both compilers.
quadrova_compiler() {
  if [ -n "${COMPILER:-}" ]; then
    echo "$COMPILER"
  elif [ "$1" = Debug ]; then
    echo clang++
  else
    echo g++
  fi
}

# quadrova_configure ROOT TYPE DIR
quadrova_configure() {
  local root="$1" type="$2" build="$3"
  local args=(-G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUADROVA_WERROR=ON)
  if [ "$type" = Debug ]; then args+=(-DQUADROVA_SANITIZE=ON); fi
  args+=(-DCMAKE_CXX_COMPILER="$(quadrova_compiler "$type")")
  # A compiler cache where one is installed: rebuilds of the same sources
  # (another worktree, a second CI stage on the same machine) are cheap.
  if [ -z "${QUADROVA_NO_CCACHE:-}" ] && command -v ccache >/dev/null 2>&1; then
    args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" "${args[@]}"
}
