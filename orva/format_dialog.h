// The field formatting dialog (Formatting menu): the \ffrm records as a table of six aligned
// columns (marker, left, right and continuation margin, text before and after the field)
// with the in-text code character, edited on a copy that replaces the document's records only
// on OK. On an internal failure it sets app_error and returns false.
#pragma once

bool edit_field_formatting();
