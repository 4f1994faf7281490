# The benchmark chart: the median time of each command against the order n,
# on log axes, from the CSV file the whole-process run writes.
#
# Usage: gnuplot -c bench_chart.gp TIMES.csv CHART.png SOURCE_DIR
# (SOURCE_DIR: the tree the programs were built from, whose commit the
# chart names, with the machine it was drawn on.)
csv = ARG1
source = ARG3

commit = system("git -C '" . source . "' describe --always --dirty 2>/dev/null || echo unknown")
cores = system("nproc")
cpu = system("sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1")
# The runs per order, from the CSV file's third column.
runs = system("sed -n '2s/^[^,]*,[^,]*,\\([^,]*\\),.*/\\1/p' '" . csv . "'")

set terminal pngcairo size 720,480 font "Sans,10"
set output ARG2
set datafile separator ","
set logscale xy
# The first and last orders near the edges rather than at the next decade.
set autoscale xfix
set offsets graph 0.05, graph 0.05, 0, 0
set xlabel "n, the order of both matrices"
set ylabel "seconds (median of " . runs . " runs)"
set format y "%g"
# A tic at each order measured.
orders = system("cut -d, -f2 '" . csv . "' | tail -n +2 | sort -nu | tr '\\n' ' '")
tics = ""
do for [order in orders] { tics = tics . (tics eq "" ? "" : ", ") . order }
eval "set xtics (" . tics . ")"
set grid xtics ytics mytics
set key top left noenhanced
set title "Whole-process time against n, answers from a file, output to a file"
set label 1 sprintf("%s cores, %s; commit %s", cores, cpu, commit) \
    at graph 0.98, graph 0.04 right font "Sans,8" noenhanced

commands = "matrix_sum stdio_baseline cat_floor copy_floor"
title_of(i) = i == 1 ? "matrix_sum" : i == 2 ? "stdio baseline (scanf, printf)" \
    : i == 3 ? "cat floor (cat of answers and output)" : "copy floor (kernel reads and writes)"
# The rows are grouped by command, so each command's points make one line.
plot for [i = 1:4] csv skip 1 using 2:(strcol(1) eq word(commands, i) ? $4 : NaN) \
    with linespoints linewidth 2 pointtype 7 pointsize 0.8 title title_of(i)
