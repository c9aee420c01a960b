#!/usr/bin/env bash
# Every script, tool and scenario that the README and the guide name is
# there, and every script and tool can be run: check-doc-paths.sh ROOT.
set -euo pipefail
root=$1
missing=0
for path in $(grep -ohE '\b(scripts|tools)/[A-Za-z0-9_.-]+\.(sh|py)|\bscenarios/[A-Za-z0-9_/.-]+\.txt' \
        "$root/README.md" "$root/docs/DEVELOPING.md" | sort -u); do
    if [ ! -e "$root/$path" ]; then
        echo "named but not there: $path"
        missing=$((missing + 1))
    elif [[ $path != scenarios/* ]] && [ ! -x "$root/$path" ]; then
        echo "named but not executable: $path"
        missing=$((missing + 1))
    fi
done
echo "paths the docs name: $missing missing"
[ "$missing" -eq 0 ]
