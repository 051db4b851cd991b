// Text screen primitives and the window store.
//
// (Filled in by the screen toolkit.)
#pragma once

namespace tavo {

struct Video {};

}  // namespace tavo
