#!/usr/bin/env bash
# Fails when a C++ file the project tracks differs from what clang-format makes of it with the
# root .clang-format; `tools/format-check.sh --fix` formats them in place instead.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
if [[ -z "$format" ]]; then
    echo "format-check: clang-format is not installed (tools/packages.txt lists clang-format-14)" >&2
    exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
    "$format" -i "${files[@]}"
else
    "$format" --dry-run -Werror "${files[@]}"
    echo "format-check: ${#files[@]} files formatted as .clang-format says"
fi
