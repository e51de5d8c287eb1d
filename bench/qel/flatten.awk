# Turns a standard-format dictionary into one line per record for sort(1): the record's sort
# key, byte 1, then the record with each line end made byte 2. The key is QEL's key of the \lx
# text by the default collating sequence ("!" to "~"): the runs of other characters are word
# breaks (one blank), breaks before the first word are dropped, and a blank ends the key.
# The key is cut at 80 bytes, as QEL cuts keys at the key size of 81.
BEGIN { RS = "\n"; ORS = "\n"; record = ""; key = ""; have = 0 }
function flush() {
    if (have) print key "\001" record
    record = ""; have = 0
}
/^\\lx / || /^\\lx\r?$/ {
    flush()
    text = substr($0, 5)
    gsub(/[^!-~]+/, " ", text)
    sub(/^ +/, "", text)
    sub(/ +$/, "", text)
    key = text " "
    if (length(key) > 80) key = substr(key, 1, 80)
}
{
    record = record (have ? "\002" : "") $0
    have = 1
}
END { flush() }
