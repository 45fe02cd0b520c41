# Shared by scripts/run and scripts/test: install what is missing, configure, build.
# shellcheck shell=bash
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Parallel jobs for builds and tests: every core this process may use, or ZOR_JOBS.
JOBS="${ZOR_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# ccache (set up in CMake) keeps its cache outside the clone; paths below the clone are hashed
# relative to it, and the working folder is left out of debug builds' hashes, so a fresh
# clone in another folder compiles from the cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
# The precompiled headers are cached too; ccache needs to be told they are safe to.
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"

# Phase timing: phase_start <name> … phase_end, then print_phases lists each phase's seconds.
ZOR_PHASES=()
phase_start() {
    ZOR_PHASE_NAME="$1"
    ZOR_PHASE_T0=$(date +%s%N)
}
phase_end() {
    local ms=$((($(date +%s%N) - ZOR_PHASE_T0) / 1000000))
    ZOR_PHASES+=("$(printf '%-24s %6d.%d s' "$ZOR_PHASE_NAME" $((ms / 1000)) $((ms % 1000 / 100)))")
}
print_phases() {
    echo "--- time per phase ($JOBS jobs)"
    printf '%s\n' "${ZOR_PHASES[@]}"
}

die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

# ensure_deps [LIST...]: installs the missing packages of the lists named (files of scripts/,
# one package a line): scripts/deps when none is named. The run needs deps; the tests need
# deps and deps-test.
ensure_deps() {
    local missing=()
    local pkg list
    local lists=("$@")
    [ ${#lists[@]} -gt 0 ] || lists=(deps)
    for list in "${lists[@]}"; do
        [ -f "$ROOT/scripts/$list" ] || die "no package list scripts/$list"
        while read -r pkg; do
            pkg="${pkg%%#*}"
            pkg="$(echo "$pkg" | tr -d '[:space:]')"
            [ -n "$pkg" ] || continue
            if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
                missing+=("$pkg")
            fi
        done < "$ROOT/scripts/$list"
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null || die "missing packages (${missing[*]}) and not root"
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq || die "apt-get update failed"
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" \
        || die "could not install: ${missing[*]}"
}

# build <preset> [targets...]: configure once, then build incrementally (everything, or the
# targets named).
build() {
    local preset="$1"
    shift
    local dir="$ROOT/build/$preset"
    local targets=()
    local target
    for target in "$@"; do targets+=(--target "$target"); done
    cd "$ROOT"
    phase_start "configure ($preset)"
    # (again when the presets changed: a preset's settings only apply at configure time)
    if [ ! -f "$dir/build.ninja" ] || [ "$ROOT/CMakePresets.json" -nt "$dir/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null || die "configure failed (preset $preset)"
    fi
    phase_end
    phase_start "build ($preset)"
    cmake --build "$dir" --parallel "$JOBS" "${targets[@]}" || die "build failed (preset $preset)"
    phase_end
}
