#!/bin/sh
# The man page renders without a warning, its footer names the version that
# the program prints, and its OPTIONS section documents every option that
# the usage text names.
# Usage: man_page_test.sh QUARN MAN_PAGE
# Exits 77 (skipped) when groff is missing.
set -eu
quarn=$1
page=$2

if ! command -v groff >/dev/null 2>&1; then
    echo "groff not found (Debian package groff-base): man page not checked"
    exit 77
fi

failed=0
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
    printf 'groff warns about %s:\n%s\n' "$page" "$warnings"
    failed=1
fi

version=$("$quarn" --version | sed -n '1s/^quarn //p')
footer=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null | awk 'NF { last = $0 } END { print last }')
case $footer in
"Quarn $version "*) ;;
*)
    printf 'the footer of %s is "%s", the program is version "%s"\n' "$page" "$footer" "$version"
    failed=1
    ;;
esac

# The usage as a user sees it: a run without arguments prints it. The key
# prompt ends in a carriage return, and the run ends with status 1.
usage=$(env -i "$quarn" </dev/null 2>/dev/null | tr '\r' '\n' || true)
# Every word that starts with one or two dashes and a letter, cut before
# what is not a letter: "-cg<la>,<lo>[,<r>]" names -cg, "-lc/lg" names -lc.
options=$(printf '%s\n' "$usage" | tr -s ' \t,/' '\n' | grep -oE '^--?[a-zA-Z]+' | sort -u)
if [ -z "$options" ]; then
    printf 'no options found in the usage of %s:\n%s\n' "$quarn" "$usage"
    exit 1
fi

# Plain text without hyphenation, so that every option stays one word.
section=$(groff -man -Tascii -P-cbou -rHY=0 -rLL=200n "$page" 2>/dev/null |
    awk '/^[A-Z]/ { inside = ($0 == "OPTIONS") } inside')
for option in $options; do
    if ! printf '%s\n' "$section" | grep -qE -- "(^|[^-a-zA-Z])$option([^a-zA-Z]|\$)"; then
        echo "the usage names $option, the OPTIONS section of $page does not"
        failed=1
    fi
done
exit $failed
