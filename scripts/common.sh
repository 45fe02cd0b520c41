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

die() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}

ensure_deps() {
    local missing=()
    local pkg
    while read -r pkg; do
        pkg="${pkg%%#*}"
        pkg="$(echo "$pkg" | tr -d '[:space:]')"
        [ -n "$pkg" ] || continue
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$pkg")
        fi
    done < "$ROOT/scripts/deps"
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

# build <preset>: configure once, then build incrementally.
build() {
    local preset="$1"
    local dir="$ROOT/build/$preset"
    cd "$ROOT"
    if [ ! -f "$dir/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null || die "configure failed (preset $preset)"
    fi
    cmake --build "$dir" --parallel "$JOBS" || die "build failed (preset $preset)"
}
