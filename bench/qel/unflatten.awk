# The records back from flatten.awk's lines: the key dropped, byte 2 made a line end again.
{
    sub(/^[^\001]*\001/, "")
    gsub(/\002/, "\n")
    print
}
