#!/bin/sh
# Typesets docs/theory/theory.tex into images/theory.pdf. Needs pdflatex with Cyrillic support
# (Debian: texlive-latex-base, texlive-latex-recommended, texlive-lang-cyrillic,
# texlive-fonts-recommended, texlive-pictures, cm-super). Only authors of the document need
# this; the built PDF is committed, so the program's build and tests never run it.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/docs/theory/theory.tex" "$work/"
cd "$work"
# Three passes: the table of contents and the references settle on the second, the page
# numbers in the contents on the third.
for pass in 1 2 3; do
    pdflatex -interaction=nonstopmode -halt-on-error theory.tex >build.log 2>&1 || {
        tail -40 build.log >&2
        exit 1
    }
done
cp theory.pdf "$root/images/theory.pdf"
echo "images/theory.pdf: $(pdfinfo theory.pdf 2>/dev/null | sed -n 's/^Pages: *//p') pages"
