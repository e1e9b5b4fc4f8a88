# Shared by the scene benchmarks (sourced, not run): building, timing and medians.
# Needs WORK (a scratch folder), BUILD (the build folder) and NAME (the script's name, for messages).

# bench_build TARGET...: configures and builds the targets quietly; shows the log on failure.
bench_build() {
    if ! { cmake -S . -B "$BUILD" && cmake --build "$BUILD" -j2 --target "$@"; } >"$WORK/build.log" 2>&1; then
        cat "$WORK/build.log" >&2
        exit 1
    fi
}

# measure INTO COMMAND...: one timed run of COMMAND (output to /dev/null); appends
# "elapsed_seconds peak_kilobytes processor_seconds" to the file INTO.
measure() {
    local into=$1
    shift
    /usr/bin/time -f '%e %M %U %S' -o "$WORK/time" "$@" >/dev/null 2>"$WORK/stderr" || {
        echo "$NAME: $* failed:" >&2
        cat "$WORK/stderr" >&2
        exit 1
    }
    awk '{ print $1, $2, $3 + $4 }' "$WORK/time" >>"$into"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# column_median FILE N: the median of column N of the measure lines in FILE.
column_median() { cut -d' ' -f"$2" "$1" | median; }
