# The figures of the whole-process benchmarks, sourced by tools/*_bench/run.sh.

# spread FILE [COLUMN [DIVISOR]]: the min, median and max of COLUMN of FILE (the first unless
# given; "a+b" for the sum of columns), each divided by column DIVISOR when one is given.
spread() {
  awk -v fields="${2:-1}" -v divisor="${3:-0}" '{
      n = split(fields, parts, "+"); v = 0
      for (i = 1; i <= n; ++i) v += $(parts[i])
      printf "%.17g\n", divisor ? v / $(divisor) : v
    }' "$1" | sort -g | awk '{ v[NR] = $1 } END { print v[1], v[int((NR + 1) / 2)], v[NR] }'
}
# median FILE [COLUMN [DIVISOR]]: the middle one of the same.
median() { spread "$@" | cut -d' ' -f2; }
# ... | fixed DIGITS: each number of the line with DIGITS decimals.
fixed() { awk -v digits="$1" '{ for (i = 1; i <= NF; ++i) printf "%." digits "f%s", $i, (i < NF ? " " : "\n") }'; }
# ratio A B: A / B with two decimals, "-" when B is not above 0.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
# verdict VALUE TARGET: "met" when VALUE is at most TARGET, else "missed".
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "missed" }'; }
