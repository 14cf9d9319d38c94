# What the benchmark scripts check before they start; each sources this file.
script=$(basename "$0")

# Stops unless every tool named is on PATH (Debian packages of the same names).
need_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "$script: $tool is missing; install it with: apt-get install -y $tool" >&2
            exit 2
        fi
    done
}

# Stops unless /usr/bin/time, which measures peak memory, is there.
need_time() {
    if [ ! -x /usr/bin/time ]; then
        echo "$script: /usr/bin/time is missing; install it with: apt-get install -y time" >&2
        exit 2
    fi
}

# Stops unless the program to time is there.
need_program() {
    if [ ! -x "$1" ]; then
        echo "$script: no program at $1" >&2
        exit 2
    fi
}

# Sets quarn, root and folders from the arguments [quarn] [ldraw root] [model
# folders...], for the library's models/ and ../shared/omr by default, and
# points LDRAWDIR at the library.
take_model_arguments() {
    quarn=$(realpath "${1:-$project/build/quarn}")
    root=$(realpath "${2:-$project/../shared/ldraw}")
    if [ $# -gt 2 ]; then
        folders=("${@:3}")
    else
        folders=("$root/models" "$project/../shared/omr")
    fi
    need_program "$quarn"
    export LDRAWDIR=$root
}
