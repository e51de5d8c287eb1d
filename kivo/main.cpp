// KIVO, the dictionary reversal program: start-up, set-up, the run and the exit.
#include "framework/outini.h"
#include "framework/output.h"
#include "framework/run_input.h"
#include "framework/settings.h"
#include "framework/startup.h"
#include "framework/utilit.h"
#include "kivo/driver.h"
#include "kivo/settings.h"
#include "platform/dos/memory.h"
#include "platform/dos/program.h"

namespace {

void reversal_setup(int argc, char** argv) {
    settings = AnalysisSettings();
    reversal = ReversalSettings();
    program_setup(argc, argv, reversal_field_handlers());
    sort_marker_changes(reversal.marker_changes);
}

void reversal_run() {
    out_open_all();
    const RunCounts counts = reverse_records();
    report_counts(counts.selected, counts.written);
    out_close_all();
}

int kivo_main(int argc, char** argv) {
    program_start("kivo", "KIVO: dictionary reversal");
    // From here on the strings and lists of the program come from the counted heap too.
    dos::heap_take_new([] { out_of_memory("\nOut of memory\n"); });
    reversal_setup(argc, argv);
    reversal_run();
    program_end();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return dos::run(argc, argv, kivo_main);
}
