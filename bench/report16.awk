# report16.awk SYMBOLS TALLY - the tables of profile16.sh. SYMBOLS has one
# line per code symbol of the linker's map, sorted by address: ADDRESS (hex)
# KIND NAME MODULE, KIND f for a function (a C name or a global label) and l
# for a label inside one. TALLY is the output of tally16.awk. Variables:
# bytes and lines, the listing's size; rows, the functions first by
# instructions, followed by those first by cycles that are not among them
# (the table of calls has twice as many rows); own, the modules of the
# converter (the others are bcc's runtime and C library).
function hex(s,   i, v) {
    s = toupper(s)
    v = 0
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", substr(s, i, 1)) - 1
    return v
}
# within(a): the function whose code holds address a.
function within(a,   lo, hi, mid) {
    lo = 1
    hi = functions
    while (lo < hi) {
        mid = int((lo + hi + 1) / 2)
        if (start[mid] <= a) lo = mid; else hi = mid - 1
    }
    return lo
}
# largest(value): the key of value's largest entry not yet taken, the
# first key of equal ones.
function largest(value,   k, best) {
    best = ""
    for (k in value)
        if (!(k in taken) && (best == "" || value[k] > value[best] ||
                              (value[k] == value[best] && k < best)))
            best = k
    if (best != "") taken[best] = 1
    return best
}
function forget(   k) { for (k in taken) delete taken[k] }
function share(n, of) { return of ? 100 * n / of : 0 }
function function_row(f) {
    printf "%-22s %-9s %12d %5.1f%% %8.2f %6.1f%% %8d %8d %7.1f%%\n", name[f], module[f], ins[f],
        share(ins[f], total), ins[f] / bytes, share(ins[f] + reps[f], total + total_reps), calls[f],
        reps[f], share(with_callees[f], total)
}
BEGIN {
    split(own, list, " ")
    for (k in list) mine[list[k]] = 1
}
FILENAME == ARGV[1] {
    a = hex($1)
    if ($2 == "l") { labels++; label_at[labels] = a; label_name[labels] = $3; next }
    if (functions && start[functions] == a) { name[functions] = name[functions] "/" $3; next }
    functions++
    start[functions] = a
    name[functions] = $3
    module[functions] = $4
    next
}
$1 == "I" { a = hex($2); f = within(a); ins[f] += $3; total += $3; at[a] = $3 }
$1 == "R" { f = within(hex($2)); reps[f] += $3; total_reps += $3 }
$1 == "E" {
    to = within(hex($3))
    from = within(hex($2))
    calls[to] += $4
    edge[from " " to] += $4
    inside[from " " to] += $5
    if (from != to) with_callees[to] += $5
    if ((module[from] in mine) && !(module[to] in mine)) {
        site = sprintf("%s+0x%X", name[from], hex($2) - start[from])
        runtime[site " " to] += $4
        runtime_inside[site " " to] += $5
    }
}
$1 == "O" { outside = $2 }
END {
    printf "%d instructions in the program, %.1f per byte of listing, %.0f per line;\n",
        total, total / bytes, total / lines
    printf "%d repetitions of string instructions; %d instructions in DOS, BIOS and interrupt\n",
        total_reps, outside
    printf "handlers. Share: of the instructions; cycles: share of the instructions and\n"
    printf "repetitions, the cycles DOSBox counts; calls: of the function; repeats: its\n"
    printf "repetitions; with callees: share of the instructions from its calls to their returns.\n\n"
    printf "%-22s %-9s %12s %6s %8s %7s %8s %8s %8s\n", "function", "module", "instructions",
        "share", "per byte", "cycles", "calls", "repeats", "w/callee"
    for (i = 0; i < rows && (f = largest(ins)) != ""; i++) {
        function_row(f)
        shown[f] = 1
    }
    forget()
    # and those that the repetitions put among the first by cycles
    for (f in ins) cycles[f] = ins[f] + reps[f]
    for (i = 0; i < rows && (f = largest(cycles)) != ""; i++)
        if (!(f in shown)) function_row(f)
    forget()

    # the calls that cost the most, their callees' calls included
    printf "\n%-22s %-22s %9s %8s %12s %6s %10s\n", "calls from", "to", "calls", "per line",
        "instructions", "share", "per call"
    for (i = 0; i < 2 * rows && (e = largest(inside)) != ""; i++) {
        split(e, pair, " ")
        printf "%-22s %-22s %9d %8.2f %12d %5.1f%% %10.0f\n", name[pair[1]], name[pair[2]], edge[e],
            edge[e] / lines, inside[e], share(inside[e], total), inside[e] / edge[e]
    }
    forget()

    # the converter's calls of the runtime, by the place of the call
    printf "\n%-22s %-22s %9s %8s %12s %6s %10s\n", "runtime called at", "helper", "calls",
        "per line", "instructions", "share", "per call"
    while ((e = largest(runtime)) != "") {
        split(e, pair, " ")
        printf "%-22s %-22s %9d %8.2f %12d %5.1f%% %10.0f\n", pair[1], name[pair[2]], runtime[e],
            runtime[e] / lines, runtime_inside[e], share(runtime_inside[e], total),
            runtime_inside[e] / runtime[e]
    }
    forget()

    # the labels inside the converter's functions: the loops of its assembly
    printf "\n%-22s %-22s %11s %8s %8s\n", "label", "in", "executions", "per byte", "per line"
    for (l = 1; l <= labels; l++) {
        f = within(label_at[l])
        if ((module[f] in mine) && at[label_at[l]])
            printf "%-22s %-22s %11d %8.3f %8.2f\n", label_name[l], name[f], at[label_at[l]],
                at[label_at[l]] / bytes, at[label_at[l]] / lines
    }
}
