#!/usr/bin/env bash
# Prints the user guide $1 (Markdown, with tables) as a whole HTML page with CRLF line ends, for
# Windows, which opens no .md file. Its pictures stay links to the files beside it.
set -euo pipefail
title=$(sed -n '1s/^# //p' "$1")
{
  printf '<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n'
  printf '<meta name="viewport" content="width=device-width">\n<title>%s</title>\n' "$title"
  cat <<'STYLE'
<style>
body { font-family: "Segoe UI", sans-serif; line-height: 1.45; max-width: 50em; margin: 2em auto;
  padding: 0 1em; color: #1f2328; }
code, pre { font-family: Consolas, monospace; background: #f3f4f6; }
pre { padding: 0.6em; overflow-x: auto; }
table { border-collapse: collapse; }
th, td { border: 1px solid #c8ccd1; padding: 0.3em 0.6em; vertical-align: top; text-align: left; }
img { max-width: 100%; }
</style>
STYLE
  printf '</head>\n<body>\n'
  cmark-gfm --extension table "$1"
  printf '</body>\n</html>\n'
} | sed 's/$/\r/'
