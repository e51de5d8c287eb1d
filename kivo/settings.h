// The reversal's own settings: the marker changes and the projection rules, with KIVO's
// defaults, and the answer-file fields that fill them besides the shared ones (settings.h of
// the framework).
#pragma once

#include "framework/ansrea.h"
#include "kivo/fmcng.h"
#include "kivo/projec.h"

#include <vector>

struct ReversalSettings {
    std::vector<MarkerChange> marker_changes{{"\\d", "\\w"}, {"\\w", "\\d"}};
    ProjectionRules projection{"\\w", 0, {"\\d"}, {}};
};

// The reversal settings of this run.
extern ReversalSettings reversal;

// The handlers of KIVO's twelve fields and the skipping handler for the others.
const FieldHandlers& reversal_field_handlers();
