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

# quadrova_configure ROOT TYPE DIR: COMPILER, when set, picks the C++ compiler.
quadrova_configure() {
  local root="$1" type="$2" build="$3"
  local args=(-G Ninja -DCMAKE_BUILD_TYPE="$type" -DQUADROVA_WERROR=ON)
  if [ "$type" = Debug ]; then args+=(-DQUADROVA_SANITIZE=ON); fi
  if [ -n "${COMPILER:-}" ]; then args+=(-DCMAKE_CXX_COMPILER="$COMPILER"); fi
  cmake -S "$root" -B "$build" "${args[@]}"
}
