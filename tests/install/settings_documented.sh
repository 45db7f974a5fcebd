#!/usr/bin/env bash
# settings_documented.sh SOURCE_DIR
# Every PC_ setting the programs read is in the README's table and in the
# manual pages' settings, and neither names one that nothing reads.
set -euo pipefail
cd "$1"
read_by_code=$(grep -rhoE 'settings::Get\("PC_[A-Z_]+"\)' pc music loader appgen textui vga |
               grep -oE 'PC_[A-Z_]+' | sort -u)
in_readme=$(grep -oE '^\| `PC_[A-Z_]+`' README.md | grep -oE 'PC_[A-Z_]+' | sort -u)
in_pages=$(grep -oE '^\*PC_[A-Z_]+\*' packaging/man/settings.scd | grep -oE 'PC_[A-Z_]+' | sort -u)
status=0
if [ "$read_by_code" != "$in_readme" ]; then
  echo "README.md's settings differ from those the code reads:"
  diff <(echo "$read_by_code") <(echo "$in_readme") || true
  status=1
fi
if [ "$read_by_code" != "$in_pages" ]; then
  echo "packaging/man/settings.scd differs from the settings the code reads:"
  diff <(echo "$read_by_code") <(echo "$in_pages") || true
  status=1
fi
exit $status
