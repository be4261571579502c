#!/usr/bin/env bash
# The formatting and include checks in a tree that is no git checkout, as a copied tree or a machine without git
# has it: a misformatted file and a game header with a third-party include are still found.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/tools" "$tree/src/core" "$tree/src/engine" "$tree/src/host" "$tree/src/net/wire"
cp "$root/tools/check-format" "$root/tools/check-includes" "$tree/tools/"
cp "$root/.clang-format" "$tree/"
printf 'int Tidy();\n' >"$tree/src/core/Tidy.h"
"$tree/tools/check-format" && "$tree/tools/check-includes" || { echo "a clean tree fails the checks"; exit 1; }
printf 'int  Untidy ( ) ;\n' >"$tree/src/core/Untidy.h"
if "$tree/tools/check-format" >/dev/null 2>&1; then echo "check-format misses a misformatted file"; exit 1; fi
rm "$tree/src/core/Untidy.h"
printf '#include <nlohmann/json.hpp>\n' >"$tree/src/core/Heavy.h"
if "$tree/tools/check-includes" >/dev/null 2>&1; then echo "check-includes misses a heavy include"; exit 1; fi
echo "both checks read a tree without git"
