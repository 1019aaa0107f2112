# tally16.awk - reads the instruction log of DOSBox's debugger (one line per
# instruction, "SEGM:OFFS  mnemonic operands  EAX:... ECX:..."), which starts
# at the program's first instruction, and prints what profile16.sh needs:
#   I OFFSET COUNT     times the program executed the instruction at OFFSET
#   R OFFSET COUNT     repetitions done by the rep string instruction there
#                      (CX before it, less CX at the next line)
#   E FROM TO COUNT    calls from the call instruction at FROM that went to TO
#   O COUNT            instructions outside the program's segment (DOS, BIOS,
#                      interrupt handlers) between its first and last
# Lines after the program's last instruction (its exit to DOS) are not counted.
function hex(s,   i, v) {
    v = 0
    for (i = 1; i <= length(s); i++) v = v * 16 + index("0123456789ABCDEF", substr(s, i, 1)) - 1
    return v
}
function cx() { return hex(substr($0, index($0, "ECX:") + 8, 4)) }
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
    if (call != "") { edge[call " " ip]++; call = "" }
    if ($2 == "call") call = ip
    else if ($2 ~ /^rep/) { rep = ip; repcx = cx() }
}
END {
    for (ip in count) print "I", ip, count[ip]
    for (ip in rep_count) print "R", ip, rep_count[ip]
    for (e in edge) print "E", e, edge[e]
    print "O", outside + 0
}
