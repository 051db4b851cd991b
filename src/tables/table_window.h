// The table browser and editor moved above the toolkit, to the browse
// library: this header keeps the older include path working until the code
// that uses it includes browse/table_window.h.
#pragma once
#include "browse/table_window.h"  // IWYU pragma: export
