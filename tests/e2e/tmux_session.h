// Moved to tests/support; this forwarding header goes once every branch has landed.
#pragma once
#include "support/tmux_session.h"
