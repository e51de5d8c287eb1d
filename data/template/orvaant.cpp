// Writes ORVA.ANT, the template answer file ORVA starts from: the document's defaults, with
// no program type, written with every field by ORVA's own writer.
//
// Usage: orvaant OUTPUT STRINGS-FILE
#include "orva/ans_write.h"
#include "orva/document.h"

#include "platform/dos/program.h"
#include "toolkit/strings.h"
#include "toolkit/toolkit.h"

#include <cstdio>

namespace {

int make_template(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: orvaant OUTPUT STRINGS-FILE\n");
        return 2;
    }
    // The default names of the sort files are strings-file entries.
    if (str_open(argv[2]) != 0) {
        std::fprintf(stderr, "orvaant: %s cannot be read (error %d)\n", argv[2], tk_error());
        return 1;
    }
    Document doc;
    doc_reset(doc);
    const bool written = ans_write(doc, argv[1], true);
    str_close();
    if (!written) {
        std::fprintf(stderr, "orvaant: %s cannot be written\n", argv[1]);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, make_template);
}
