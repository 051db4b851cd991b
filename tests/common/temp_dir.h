// Moved to tests/support; this forwarding header goes once every branch has landed.
#pragma once
#include "support/temp_dir.h"
