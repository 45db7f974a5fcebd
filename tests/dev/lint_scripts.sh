#!/usr/bin/env bash
# lint_scripts.sh SOURCE_DIR
# Every shell script of the kit (./dev, .ci/run, *.sh and whatever else
# starts with a shell's #!) is clean at shellcheck's warning level.
set -euo pipefail
cd "$1"
scripts=()
while IFS= read -r file; do
  case $file in
    *.sh) scripts+=("$file") ;;
    *) [ -f "$file" ] && head -n1 "$file" | grep -qE '^#!.*/(env )?(ba|da)?sh( |$)' && scripts+=("$file") ;;
  esac
done < <(git ls-files --cached --others --exclude-standard 2>/dev/null || find . -type f -not -path './build*' -printf '%P\n')
[ ${#scripts[@]} -gt 0 ] || { echo "no shell scripts found" >&2; exit 1; }
shellcheck --external-sources --severity=warning "${scripts[@]}"
