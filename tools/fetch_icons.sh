#!/usr/bin/env bash
# Re-fetches the third-party group icons in content/art/icons/ from the npm
# package @twemoji/svg 15.0.0 (Twemoji graphics, CC-BY 4.0; package MIT).
# Only needed to refresh them: the copies are committed and the game build
# never runs this.  Needs npm and network access to the npm registry.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dest="$here/content/art/icons"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
(cd "$tmp" && npm pack --silent @twemoji/svg@15.0.0 >/dev/null && tar xzf twemoji-svg-15.0.0.tgz)
mkdir -p "$dest"
# group id : emoji file
while IFS=: read -r group file; do
  cp "$tmp/package/$file.svg" "$dest/$group.svg"
done <<'LIST'
hair:1f487-200d-2640-fe0f
tops:1f45a
bottoms:1f456
dresses:1f457
shoes:1f45f
hats:1f452
glasses:1f453
backgrounds:1f5bc
eyes:1f440
skin:1f3a8
LIST
echo "fetch_icons: copied 10 icons into content/art/icons/"
