# Shared by the scripts in this folder: what the builds need, and the builds.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"
jobs=$(nproc 2>/dev/null || echo 2)

# cmake and g++ build everything; mingw-w64 cross-compiles the DLL and the
# settings checker; nlohmann-json3-dev gives the checker its JSON; wine runs
# the DLL in the host stand-in; zip packs the release.
build_packages=(cmake make g++ g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 nlohmann-json3-dev
    wine wine64 zip)
# googletest tests the native build; clang and libclang-rt-14-dev build the
# fuzz targets, and clang compiles the host's declarations for the Microsoft
# ABI; Google Benchmark the bench; python3-pefile reads the version
# resources back; RapidCheck plays random sequences of --set calls; ICU
# (libicu-dev) makes the checker's Unicode tables again for their test; Xvfb,
# xdotool, xwd (x11-apps), xdpyinfo (x11-utils) and ImageMagick press keys
# in Wine's own console window and keep a picture of it.
test_packages=(googletest libgtest-dev clang libclang-rt-14-dev libbenchmark-dev python3-pefile librapidcheck-dev libicu-dev
    xvfb xdotool x11-apps x11-utils imagemagick)

# build_windows [FOLDER [CMAKE OPTIONS...]]: the cross-compiled DLL, checker
# and host stand-in, in $build/windows unless told otherwise; only the
# targets in $windows_targets when that is set.
build_windows() {
    local folder=${1:-$build/windows}
    shift || true
    cmake -S "$root" -B "$folder" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
    # shellcheck disable=SC2086 # a list of target names
    cmake --build "$folder" -j "$jobs" ${windows_targets:+--target $windows_targets}
}

# make_dist WINDOWS_BUILD DIST: the release from a Windows build: the four
# files a player gets, the zip of them named with the version, and
# SHA256SUMS. Every file gets the time of the commit and the zip a fixed
# order, so that two builds of one commit give the same bytes. SHA256SUMS
# lists what it made, one file a line.
make_dist() {
    local from=$1 dist=$2
    local version
    version=$(cat "$from/release/version.txt")
    local epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 1767225600)}
    rm -rf "$dist"
    mkdir -p "$dist"
    local shipped=(Kelvanspur.asi Kelvanspur_by_MUSKATI.ini INSTALL.txt kelvanspur-settings-check.exe)
    cp "$from/Kelvanspur.asi" "$from/kelvanspur-settings-check.exe" "$from/release/Kelvanspur_by_MUSKATI.ini" \
        "$from/release/INSTALL.txt" "$dist/"
    local zip_name="Kelvanspur-$version.zip"
    (
        cd "$dist"
        chmod 644 "${shipped[@]}"
        # zip keeps local times: the same zone for every build.
        export TZ=UTC
        touch -d "@$epoch" "${shipped[@]}"
        zip -q -X "$zip_name" "${shipped[@]}"
        touch -d "@$epoch" "$zip_name"
        sha256sum "${shipped[@]}" "$zip_name" >SHA256SUMS
    )
}

# The test builds keep line tables only (-g1): failures and sanitizer and
# fuzzer reports name their lines, in a third less build time than -g.
# For a debugger's view of variables, configure a Debug build of your own.
line_tables=-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"

build_native() {
    cmake -S "$root" -B "$build/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$line_tables" \
        -DKELVANSPUR_WINDOWS_BUILD="$build/windows" >/dev/null
    cmake --build "$build/native" -j "$jobs"
}

# The unit and heap tests, and the checker and the Unicode tables' generator
# that tests run, again under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer.
build_sanitized() {
    cmake -S "$root" -B "$build/native-sanitized" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVANSPUR_SANITIZE=ON >/dev/null
    cmake --build "$build/native-sanitized" -j "$jobs" --target unit_tests heap_tests kelvanspur-settings-check \
        make-unicode-tables
}

build_fuzz() {
    cmake -S "$root" -B "$build/fuzz" -DKELVANSPUR_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo "$line_tables" >/dev/null
    cmake --build "$build/fuzz" -j "$jobs"
}

# run_fuzz SECONDS [TARGET]: fuzzes the settings reader (settings_fuzz), or
# the checker's whole run (settings_check_fuzz), from the seeds plus what
# earlier runs on this machine found interesting.
run_fuzz() {
    local target=${2:-settings_fuzz}
    local corpus="$build/fuzz/corpus-$target"
    mkdir -p "$corpus"
    cp -n "$root"/fuzz/corpus/* "$corpus"/
    local log="$build/fuzz/last-run-$target.log"
    local status=0
    "$build/fuzz/$target" -max_total_time="$1" -dict="$root/fuzz/settings.dict" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz/" "$corpus" >"$log" 2>&1 || status=$?
    grep -E "^(Done|stat::(number_of_executed_units|new_units_added)|SUMMARY|artifact_prefix|Test unit written)|disagrees|ERROR" "$log" || true
    if [ "$status" -ne 0 ]; then
        echo "The fuzzer found a fault (exit status $status); the whole log is $log" >&2
        tail -n 40 "$log" >&2
    fi
    return "$status"
}
