#!/usr/bin/env bash
# The AddressSanitizer build: configures build-asan/ with clang and
# VANTRY_ASAN=ON, builds every program, component and test, and runs every
# test under the sanitizer (leaks included). Arguments go to ctest (e.g.
# -R dao). Installs what is missing first, as test.sh does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# Line tables only as debug information (the sanitizer's reports keep their
# files and lines) and LLVM's linker: the build takes far less time.
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_MODULE_LINKER_FLAGS=-fuse-ld=lld \
  -DVANTRY_ASAN=ON -DVANTRY_BUILD_TESTS=ON
cmake --build "$root/build-asan" --parallel "$(nproc)"
cd "$root/build-asan"
# The leak check does not follow __tls_get_addr: clang 14's runtime keeps
# stale records of glibc 2.36's dynamic thread-local blocks and its tracer
# then crashes at exit ("Tracer caught signal 11", "DTLS ... at 0x2e9c"),
# depending only on where a test program's memory happens to lie.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:detect_odr_violation=2:abort_on_error=1:strict_string_checks=1:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/scripts/lsan-suppressions.txt:print_suppressions=0}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" "$@"
