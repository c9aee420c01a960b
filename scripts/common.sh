# Shared by the package and test commands: what the builds need, and the builds.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
jobs=$(nproc 2>/dev/null || echo 2)

# cmake and g++ build everything; mingw-w64 cross-compiles the DLL and the
# settings checker; nlohmann-json3-dev gives the checker its JSON; wine runs
# the DLL in the host stand-in; googletest tests the native build; zip packs
# the release.
build_packages=(cmake make g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nlohmann-json3-dev
    wine wine64)
test_packages=(googletest libgtest-dev)

build_windows() {
    cmake -S "$root" -B "$build/windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build/windows" -j "$jobs"
}

build_native() {
    cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DKELVANSPUR_WINDOWS_BUILD="$build/windows" >/dev/null
    cmake --build "$build/native" -j "$jobs"
}
