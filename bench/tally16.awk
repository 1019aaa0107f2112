# tally16.awk - reads the instruction log of DOSBox's debugger (one line per
# instruction, "SEGM:OFFS  mnemonic operands  EAX:... ECX:..."), which starts
# at the program's first instruction, and prints what profile16.sh needs:
#   I OFFSET COUNT     times the program executed the instruction at OFFSET
#   R OFFSET COUNT     repetitions done by the rep string instruction there
#                      (CX before it, less CX at the next line)
#   E FROM TO COUNT INSIDE
#                      calls from the call instruction at FROM that went to
#                      TO, and the instructions from TO up to the return,
#                      those of the functions it called included
#   O COUNT            instructions outside the program's segment (DOS, BIOS,
#                      interrupt handlers) between its first and last
# Lines after the program's last instruction (its exit to DOS) are not counted.
function hex(s,   i, v) {
    v = 0
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", substr(s, i, 1)) - 1
    return v
}
function cx() { return hex(substr($0, index($0, "ECX:") + 8, 4)) }
function sp() { return substr($0, index($0, "ESP:") + 8, 4) }
NR == 1 { segment = substr($1, 1, 4) }
{
    if (rep != "") {
        n = repcx - cx()
        rep_count[rep] += n < 0 ? n + 65536 : n
        rep = ""
    }
    if (substr($1, 1, 4) != segment) { pending++; next }
    outside += pending
    pending = 0
    ip = substr($1, 6)
    count[ip]++
    done++
    # The calls open: each with its call and target, the instructions done
    # before it and the stack pointer at its target, which its return sees.
    if (call != "") {
        edge[call " " ip]++
        depth++
        open_edge[depth] = call " " ip
        open_done[depth] = done - 1
        open_sp[depth] = sp()
        call = ""
    }
    if ($2 == "ret") {
        s = sp()
        while (depth > 0 && open_sp[depth] < s) depth--   # left without a return
        if (depth > 0 && open_sp[depth] == s) {
            inside[open_edge[depth]] += done - open_done[depth]
            depth--
        }
    }
    if ($2 == "call") call = ip
    else if ($2 ~ /^rep/) { rep = ip; repcx = cx() }
}
END {
    for (ip in count) print "I", ip, count[ip]
    for (ip in rep_count) print "R", ip, rep_count[ip]
    for (e in edge) print "E", e, edge[e], inside[e] + 0
    print "O", outside + 0
}
