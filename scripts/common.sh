# Steps that the scripts of this folder share. Leaves the caller in the project's root.

cd "$(dirname "$0")/.."

say() { printf '==> %s\n' "$*"; }

# build PRESET [TARGET...]
build() {
    preset=$1
    shift
    say "Checking the tools"
    scripts/setup
    say "Building (the first time takes a few minutes)"
    cmake --preset "$preset" --log-level=WARNING >/dev/null
    cmake --build --preset "$preset" --target "$@"
}

# Keeps Wine warm until the calling script ends, however it ends.
start_wine() {
    say "Starting Wine (the first time takes about a minute)"
    trap 'scripts/run-win32 --stop' EXIT
    trap 'exit 130' HUP INT TERM
    scripts/run-win32 --start
}
