#!/usr/bin/env bash
# check_readme.sh SOURCE BUILD README...: runs the examples of the READMEs as a reader would, from a
# copy of the repository's layout (build/ and examples/ linked into a scratch folder):
#   - every indented block that starts with "build/bin/" is a command line (a trailing "\" joins
#     the next line) and must exit with status 0;
#   - every indented block that starts with "." and holds a numbered .track or .effect is a music
#     source and must assemble without a warning.
set -uo pipefail
source_dir=$(realpath "$1") build_dir=$(realpath "$2")
shift 2
readmes=()
for readme in "$@"; do
    readmes+=("$(realpath "$readme")")
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build_dir" "$work/build"
ln -s "$source_dir/examples" "$work/examples"
cd "$work" || exit 1
failed=0 commands=0 sources=0

# Prints each indented block of a README with its indentation removed, blocks ending in a NUL.
blocks() {
    awk '/^    / { sub(/^    /, ""); text = text $0 "\n"; next }
         text != "" { printf "%s%c", text, 0; text = "" }
         END { if (text != "") printf "%s%c", text, 0 }' "$1"
}

for readme in "${readmes[@]}"; do
    while IFS= read -r -d '' block; do
        if [[ $block == build/bin/* ]]; then
            commands=$((commands + 1))
            if ! bash -e -o pipefail -c "$block" >"out.$commands" 2>&1; then
                echo "$readme: this example failed:" >&2
                echo "$block" >&2
                cat "out.$commands" >&2
                failed=1
            fi
        elif [[ $block == .* && $block =~ (^|$'\n')\.(track|effect)\ [0-9] ]]; then
            sources=$((sources + 1))
            printf '%s' "$block" >"source.$sources.kas"
            if ! build/bin/kivasm "source.$sources.kas" -o "source.$sources.bin" 2>"err.$sources" ||
                [ -s "err.$sources" ]; then
                echo "$readme: this source does not assemble cleanly:" >&2
                echo "$block" >&2
                cat "err.$sources" >&2
                failed=1
            fi
        fi
    done < <(blocks "$readme")
done
if [ "$commands" -eq 0 ]; then
    echo "no example commands found in $*" >&2
    failed=1
fi
echo "$commands commands, $sources sources"
exit "$failed"
