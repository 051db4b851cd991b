// The table browser and editor moved above the toolkit, to the browse library.
#pragma once
#include "browse/table_window.h"  // IWYU pragma: export
