# The reversal of teop.ans written by hand, as a baseline: records begin at "\lx"; \lx becomes
# \tp and \de becomes \lx; every \de field, cut at ";", heads a record that carries the nearest
# \tp and \ps before it, then one blank line. Blank lines inside fields are dropped. The number
# of records written goes to standard error.
function emit(   i, j, k, n, piece, tp, ps, head) {
    for (i = 1; i <= nf; i++) {
        if (mk[i] != "\\de") continue
        tp = ""; ps = ""
        for (j = i - 1; j >= 1 && tp == ""; j--) if (mk[j] == "\\lx") tp = "\\tp" text[j] "\r\n"
        for (j = i - 1; j >= 1 && ps == ""; j--) if (mk[j] == "\\ps") ps = "\\ps" text[j] "\r\n"
        n = split(text[i], piece, ";")
        for (k = 1; k <= n; k++) {
            head = piece[k]
            if (k > 1) { sub(/^ +/, "", head); head = " " head }
            printf "\\lx%s\r\n%s%s\r\n", head, tp, ps
            records++
        }
    }
}
BEGIN { RS = "\r?\n"; nf = 0; records = 0 }
/^\\/ {
    m = $0; sub(/[ \t].*$/, "", m)
    if (m == "\\lx") { emit(); nf = 0 }
    nf++; mk[nf] = m; text[nf] = substr($0, length(m) + 1)
    next
}
/^[ \t]*$/ { next }
{ text[nf] = text[nf] "\r\n" $0 }
END { emit(); print records > "/dev/stderr" }
