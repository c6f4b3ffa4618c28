#!/usr/bin/env bash
# ./build.sh       install what is missing, build the four deliverables into dist/
# ./build.sh test  the same, then build and run every test (native, Wine, GUI, fuzz smoke)
# ./build.sh bench the same as build, then run the benchmark programs (the capture pipeline under Wine and
#                  natively, the card photo decoder natively against libjpeg-turbo) and show the figures they print
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
BUILD=$ROOT/build
MODE=${1:-build}

PACKAGES=(cmake ninja-build g++ clang libclang-rt-14-dev googletest g++-mingw-w64-i686
  wine wine32 wine64 xvfb x11-utils imagemagick fonts-wqy-microhei locales libicu-dev libjpeg62-turbo-dev)

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    local name=$p
    [[ $p == wine32 ]] && name=wine32:i386
    dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q '^install ok installed' || missing+=("$name")
  done
  ((${#missing[@]})) || return 0
  echo "build.sh: installing ${missing[*]}"
  local sudo=()
  if [[ $(id -u) != 0 ]]; then
    command -v sudo >/dev/null || { echo "build.sh: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
  fi
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
  fi
  if ! "${sudo[@]}" apt-get update -qq ||
    ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
    echo "build.sh: could not install ${missing[*]}; install them by hand and run again" >&2
    exit 1
  fi
}

# build_preset PRESET [TARGET...]: configure, then build the named targets (all when none is named).
build_preset() {
  local preset=$1
  shift
  cmake --preset "$preset" >"$BUILD/logs/configure-$preset.log" || { cat "$BUILD/logs/configure-$preset.log"; exit 1; }
  if (($#)); then cmake --build --preset "$preset" --target "$@"; else cmake --build --preset "$preset"; fi
}

build_deliverables() {
  build_preset win32
  rm -rf "$ROOT/dist"
  cmake --install "$BUILD/win32" --prefix "$ROOT/dist" >/dev/null
  echo "build.sh: dist/ holds: $(cd "$ROOT/dist" && ls | tr '\n' ' ')"
}

# Wine and everything it writes live under build/wine, never in $HOME or /tmp.
setup_wine_environment() {
  local w=$BUILD/wine
  mkdir -p "$w/home" "$w/config" "$w/data" "$w/tmp" "$w/prefix"
  export WINEPREFIX=$w/prefix WINEARCH=win32 WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export HOME=$w/home XDG_CONFIG_HOME=$w/config XDG_DATA_HOME=$w/data XDG_CACHE_HOME=$w/home/.cache TMPDIR=$w/tmp
  if [[ ! -d $w/locale/zh_CN.UTF-8 ]]; then
    mkdir -p "$w/locale"
    localedef -i zh_CN -f UTF-8 "$w/locale/zh_CN.UTF-8" 2>/dev/null || true
  fi
  export LOCPATH=$w/locale
  trap 'wineserver -k 2>/dev/null || true; stop_xvfb' EXIT
  if [[ ! -f $w/prefix-ready ]]; then
    wineboot -i >/dev/null 2>&1 || true
    wineserver -w
    # regedit wants UTF-16LE with a byte-order mark; the tree keeps the UTF-8 text.
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE "$ROOT/tests/wine/chinese-fonts.reg.utf8"; } >"$w/chinese-fonts.reg"
    wine regedit /S "$w/chinese-fonts.reg"
    wineserver -w
    touch "$w/prefix-ready"
  fi
  # COM1 and COM10 of the prefix lead to links that the serial test's host
  # points at its pseudo-terminals. Wine reads the port map when its services
  # start, so the server that wrote it must end first.
  export LANRIK_SERIAL_DIR=$w/serial
  mkdir -p "$LANRIK_SERIAL_DIR"
  if [[ ! -f $w/serial-ports-ready ]]; then
    local port
    for port in 1 10; do
      wine reg add 'HKLM\Software\Wine\Ports' /v "COM$port" /d "$LANRIK_SERIAL_DIR/com$port" /f >/dev/null 2>&1
    done
    wineserver -w
    touch "$w/serial-ports-ready"
  fi
  # A wineserver kept alive makes each test start in milliseconds, not seconds.
  wineserver -p
  # The first program in a new server starts Wine's services; do it before tests are timed.
  wine cmd /c exit >/dev/null 2>&1 || true
}

XVFB_PID=
start_xvfb() {
  local n
  for n in $(seq 91 140); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >"$BUILD/logs/xvfb.log" 2>&1 &
    XVFB_PID=$!
    sleep 1
    if kill -0 "$XVFB_PID" 2>/dev/null; then
      export DISPLAY=":$n"
      return 0
    fi
  done
  echo "build.sh: could not start Xvfb" >&2
  exit 1
}
stop_xvfb() { [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true; }

SUMMARIES=()
FAILED=0
run_tests() {
  local preset=$1 log=$BUILD/logs/ctest-$1.log
  shift
  echo "== tests: $preset"
  if ctest --preset "$preset" "$@" 2>&1 | tee "$log"; then :; else FAILED=1; fi
  SUMMARIES+=("$preset: $(grep -E 'tests passed|No tests were found' "$log" | tail -1)")
}

mkdir -p "$BUILD/logs"
install_missing_packages
build_deliverables
[[ $MODE == build ]] && exit 0
if [[ $MODE == bench ]]; then
  # Listing the Wine tests runs the native serial line host, for the benchmarks alone too.
  build_preset native serial_line_host
  setup_wine_environment
  ctest --preset win32 -L bench --verbose
  build_preset bench
  "$BUILD/bench/bin/capture_image_bench"
  # A fuzzer's corpus folder may be named instead, to time the slowest record it found.
  "$BUILD/bench/bin/photo_benchmark" "${2:-$ROOT/idreader/photo/fuzz/seeds}"
  exit
fi
[[ $MODE == test ]] || { echo "usage: ./build.sh [test|bench]" >&2; exit 2; }

build_preset native
run_tests native

setup_wine_environment
start_xvfb
# Discovery of the Wine tests runs Wine, so the environment above must be set.
cmake --build --preset win32
# Benchmarks print figures for a person to read; they are not tests. On a loaded machine a Wine test process
# has been seen to crash in the process exit after its test passed (not reproduced in 1,500 reruns): each
# Wine test gets one more run, so that only a test that fails twice fails the run.
run_tests win32 -LE bench --repeat until-pass:2

build_preset fuzz
run_tests fuzz

echo "== summary"
for s in "${SUMMARIES[@]}"; do echo "$s"; done
passed=0 failed=0
for log in "$BUILD"/logs/ctest-{native,win32,fuzz}.log; do
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1 || true)
  [[ -n $line ]] || continue
  total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
  bad=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
  passed=$((passed + total - bad)) failed=$((failed + bad))
done
echo "$passed passed, $failed failed"
((FAILED == 0 && failed == 0 && passed > 0))
