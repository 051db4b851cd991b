// Data-entry forms: the field table and TAVOINP.
//
// (Filled in by the form engine.)
#pragma once

namespace tavo {

struct FieldTable {};

}  // namespace tavo
