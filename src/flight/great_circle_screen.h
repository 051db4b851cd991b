// The flight program's "Great Circle Calculations" screen: the user names two
// points, each by airport code (found in AIRPORTS.DAT) or, for a place not in
// the file, by latitude and longitude typed as degrees and minutes, and the
// screen shows the great circle distance between them in nautical miles,
// statute miles and kilometres, without the mileage addition of trip legs.
// Calculations repeat until F10.
//
// The two points live for one calculation; the airport table is open for the
// visit, and the program's field table and form number are given back as
// they were when the screen returns.
#pragma once

#include <string_view>

namespace tavo {

struct Context;
struct FlightProgram;

// Selection code 105.
void greatCircleScreen(Context& ctx, FlightProgram& program);

// A typed coordinate in degrees: the text's number n (rounded to a whole
// number) read as degrees x 100 + minutes ("4130" is 41 degrees 30 minutes),
// negative when the text holds an "E" or an "S". A text that is not a number
// gives 0.
float manualDegrees(std::string_view text);

// Whether a typed coordinate is a place on the Earth, as the coordinate
// fields take it: digits with at most one point, then either nothing, or a
// hemisphere letter ("N" or "S" for a latitude, "E" or "W" for a longitude,
// blanks allowed before it), or, in front, a minus sign; the number, rounded
// as manualDegrees rounds it, of fewer than 60 minutes and at most 90 degrees
// of latitude or 180 of longitude. A blank text is no place.
bool isTypedCoordinate(std::string_view text, bool longitude);

}  // namespace tavo
