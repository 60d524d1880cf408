#!/usr/bin/env bash
# The folders' dependencies point one way (app -> shell -> remote -> records ->
# the subsystems' screens -> platform -> link; sim on link alone): a file may
# include only its own folder and the folders beneath it. Prints each include
# that breaks this and fails if there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [link]="link"
  [sim]="sim link"
  [platform]="platform link"
  [diode]="diode platform link"
  [pulse]="pulse platform link"
  [motion]="motion platform link"
  [programs]="programs motion platform link"
  [records]="records platform link"
  [remote]="remote programs motion records platform link"
)
bad=0
for folder in "${!allowed[@]}"; do
  while IFS= read -r line; do
    file=${line%%:*}
    target=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$line")
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "$file includes $target/: ${folder}/ may include only ${allowed[$folder]}"
      bad=1
    fi
  done < <(grep -rnE '^#include "[a-z]+/' "$folder" --include='*.cpp' --include='*.h' || true)
done
exit $bad
