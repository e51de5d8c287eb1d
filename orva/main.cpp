// ORVA, the answer-file manager.
#include "orva/startup.h"

#include "platform/dos/program.h"

int main(int argc, char** argv) {
    return dos::run(argc, argv, orva_main);
}
