#!/bin/sh

# SPDX-FileCopyrightText: 2025-2026 The Skitaliya developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Typesets docs/theory/theory.tex into images/theory.pdf. Needs pdflatex with Cyrillic support
# (Debian: texlive-latex-base, texlive-latex-recommended, texlive-lang-cyrillic,
# texlive-fonts-recommended, texlive-pictures, cm-super). Only authors of the document need
# this; the built PDF is committed, so the program's build and tests never run it.
#
# Every figure the model can produce is written in the text as \val{name}{figure}. Before
# typesetting, the script runs the figures program (the target theory_figures from
# tools/theory_figures/, built from the same sources as the program into
# build/tools/theory_figures/; THEORY_FIGURES names another binary) and refuses to build when a
# figure in the text differs from the program's line `name=value` (the value with its decimal point
# written as a decimal comma, {,}), names a figure the program does not print, or when a figure the
# program prints is nowhere in the text. With --check-figures it only checks the figures (no TeX
# needed); the test suite runs it so that the text cannot drift from the model.
set -eu
check_only=false
[ "${1:-}" = "--check-figures" ] && check_only=true
root=$(cd "$(dirname "$0")/.." && pwd)
tex="$root/docs/theory/theory.tex"
figures_program=${THEORY_FIGURES:-$root/build/tools/theory_figures/theory_figures}
if [ ! -x "$figures_program" ]; then
    echo "no figures program at $figures_program: build the target theory_figures first" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$figures_program" >"$work/figures.txt"
grep -o '\\val{[^}]*}{\([^{}]\|{,}\)*}' "$tex" >"$work/used.txt" || true
awk -v figures="$work/figures.txt" '
    BEGIN {
        while ((getline line < figures) > 0) {
            eq = index(line, "=")
            if (eq == 0) continue
            name = substr(line, 1, eq - 1)
            value = substr(line, eq + 1)
            gsub(/\./, "{,}", value)
            expected[name] = value
            order[++count] = name
        }
        bad = 0
    }
    {
        # \val{name}{figure}
        s = substr($0, 6)
        close_brace = index(s, "}")
        name = substr(s, 1, close_brace - 1)
        figure = substr(s, close_brace + 2)
        figure = substr(figure, 1, length(figure) - 1)
        if (!(name in expected)) {
            printf "theory.tex: unknown figure %s (%s)\n", name, figure > "/dev/stderr"
            bad = 1
        } else if (figure != expected[name]) {
            printf "theory.tex: %s is %s in the text but %s by the program\n", name, figure, expected[name] > "/dev/stderr"
            bad = 1
        }
        uses[name]++
    }
    END {
        for (i = 1; i <= count; ++i)
            if (!(order[i] in uses)) {
                printf "theory.tex: the figure %s=%s is not in the text\n", order[i], expected[order[i]] > "/dev/stderr"
                bad = 1
            }
        if (bad) exit 1
        for (i = 1; i <= count; ++i) {
            shown = expected[order[i]]
            gsub(/\{,\}/, ",", shown)
            printf "checked %s = %s (%d in the text)\n", order[i], shown, uses[order[i]]
        }
    }' "$work/used.txt"
if $check_only; then exit 0; fi

cp "$tex" "$work/"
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
