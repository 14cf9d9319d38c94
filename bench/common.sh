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

# Stops unless the program to time is there.
need_program() {
    if [ ! -x "$1" ]; then
        echo "$script: no program at $1" >&2
        exit 2
    fi
}
