#!/bin/sh
# Instructions of one warm full repaint and one warm scroll by a page, half a
# page and one row (layout and repaint) of bench_grid_paint, counted by
# callgrind: a figure the load of the machine does not move. Each iteration is dumped on its own; the first ones
# shape and rasterise the texts, the last complete ones are the warm frames.
#   bench/grid_paint_instructions.sh build/bench/bench/bench_grid_paint [out-dir]
set -eu
bench=${1:?path to bench_grid_paint}
out=${2:-$(mktemp -d)}
for case in "fullRepaint KS::CSheetView::paintPanes*" "pageScroll KS::CSheetView::scrollRows*" \
    "halfPageScroll KS::CSheetView::scrollRows*" "wheelScroll KS::CSheetView::scrollRows*"; do
    name=${case%% *}
    dump=${case#* }
    for at in 0 1; do
        dir="$out/$name-$at"
        mkdir -p "$dir"
        valgrind --tool=callgrind --callgrind-out-file="$dir/callgrind.out" \
            --toggle-collect="(anonymous namespace)::$name*" --dump-before="$dump" \
            "$bench" --benchmark_filter="^$name/$at\$" --benchmark_min_time=1 \
            --benchmark_min_warmup_time=0.1 >"$dir/bench.txt" 2>"$dir/valgrind.txt"
        printf '%s/%s:' "$name" "$at"
        for f in $(ls "$dir"/callgrind.out.* | sort -t. -k3 -n); do
            printf ' %s' "$(sed -n 's/^summary: //p' "$f")"
        done
        printf '\n'
    done
done
