#pragma once

// Print positions for the tests of the printed certificate.

#include "store/print_margins.h"

// The positions, options and orientation of the initial database: every column at its default.
PrintMargins default_print_margins();
