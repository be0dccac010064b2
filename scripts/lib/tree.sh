# shellcheck shell=bash
# The project's own files, for a clean copy of the tree (scripts/build-deb,
# scripts/test-release). To be sourced.
#
#   tree_archive DIR   writes a tar archive of DIR's files to stdout: what git
#                      knows of in a checkout (committed or not), else
#                      everything but build folders and packages made before

tree_archive() {
    local dir=$1
    (
        cd "$dir" || exit 1
        if command -v git >/dev/null 2>&1 && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            git ls-files -z --cached --others --exclude-standard
        else
            find . \( -path './build*' -o -path ./.git -o -name '*.deb' -o -name '*.ddeb' \) -prune \
                -o -type f -printf '%P\0'
        fi | while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done | tar --null -T - -cf -
    )
}
