// The crewmember record and the crewmember's own files.
//
// CREW.DAT holds one 600-byte record per crewmember (the CREW table of
// tables/table_def.h names only its first four columns: ID, name, title,
// flight crewmember flag). The detail screens and the crew reports address
// the whole record by byte position, every field a blank-padded text in the
// form its entry field gives it ("h:mm" hours right-aligned, " 6/30/91"
// dates). The fields are declared once below, and in screen order as the
// Ops screen's 26 fields and the Personal screen's 21.
//
// Two files belong to each crewmember and are named after the ID, so the ID
// must be a plain file name (platform/dos_path.h): the member-times file
// (ID + "TYP2.DAT", one 70-byte record per aircraft type with the
// crewmember's balances on it) and the administrative-times file
// (ID + ".adm", admin_times.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "crew/record_fields.h"

namespace tavo {
class FileTable;
}

namespace tavo::crew {

constexpr int kCrewRecordLength = 600;

namespace crew_field {
constexpr RecordField id{1, 3};
constexpr RecordField name{4, 25};  // "Last, First"
constexpr RecordField title{29, 15};
constexpr RecordField flightCrew{44, 1};  // "Y" or "N"
constexpr RecordField address{45, 20};
constexpr RecordField city{65, 20};
constexpr RecordField state{85, 2};
constexpr RecordField zip{87, 10};
constexpr RecordField phone{97, 12};
// Balances, each hours text of 8 characters.
constexpr RecordField day{109, 8};
constexpr RecordField night{117, 8};
constexpr RecordField instrument{125, 8};
constexpr RecordField dual{133, 8};
constexpr RecordField simulator{141, 8};
constexpr RecordField pic{149, 8};
constexpr RecordField sic{157, 8};
constexpr RecordField flightEngineer{165, 8};
constexpr RecordField other{173, 8};
constexpr RecordField total{181, 8};
constexpr RecordField singleEngine{189, 8};
constexpr RecordField multiEngine{197, 8};
constexpr RecordField turbine{205, 8};
constexpr RecordField jet{213, 8};
constexpr RecordField helicopter{221, 8};
constexpr RecordField currentTo{229,
                                8};  // the date the balances are current to; never written by the screens
constexpr RecordField balanceDate{237, 8};  // balances as of, entered by the user
constexpr RecordField unused245{245, 6};    // kept as it is
constexpr RecordField socialSecurity{251, 12};
constexpr RecordField birthDate{263, 8};
constexpr RecordField passport{271, 12};
constexpr RecordField passportExpires{283, 8};
constexpr RecordField nextOfKin{291, 20};
constexpr RecordField relationship{311, 8};
constexpr RecordField kinPhone{319, 12};
constexpr RecordField comment{331, 25};
constexpr RecordField certificate1{356, 10};
constexpr RecordField certificate2{366, 10};
constexpr RecordField certificateNumber1{376, 10};
constexpr RecordField certificateNumber2{386, 10};
constexpr RecordField medicalClass{396, 6};
constexpr RecordField medicalExpires{402, 8};
constexpr RecordField medicalWaivers{410, 20};
constexpr RecordField nextPhysical{430, 8};
constexpr RecordField nextTraining{438, 10};
constexpr RecordField trainingDue{448, 8};
constexpr RecordField ratings1{456, 40};
constexpr RecordField ratings2{496, 40};
constexpr RecordField ratings3{536, 40};
constexpr RecordField unused576{576, 24};
constexpr RecordField revised{600, 1};  // 0xFF once the record was added or revised on the screens
}  // namespace crew_field

static_assert(layoutFits({crew_field::id,
                          crew_field::name,
                          crew_field::title,
                          crew_field::flightCrew,
                          crew_field::address,
                          crew_field::city,
                          crew_field::state,
                          crew_field::zip,
                          crew_field::phone,
                          crew_field::day,
                          crew_field::night,
                          crew_field::instrument,
                          crew_field::dual,
                          crew_field::simulator,
                          crew_field::pic,
                          crew_field::sic,
                          crew_field::flightEngineer,
                          crew_field::other,
                          crew_field::total,
                          crew_field::singleEngine,
                          crew_field::multiEngine,
                          crew_field::turbine,
                          crew_field::jet,
                          crew_field::helicopter,
                          crew_field::currentTo,
                          crew_field::balanceDate,
                          crew_field::unused245,
                          crew_field::socialSecurity,
                          crew_field::birthDate,
                          crew_field::passport,
                          crew_field::passportExpires,
                          crew_field::nextOfKin,
                          crew_field::relationship,
                          crew_field::kinPhone,
                          crew_field::comment,
                          crew_field::certificate1,
                          crew_field::certificate2,
                          crew_field::certificateNumber1,
                          crew_field::certificateNumber2,
                          crew_field::medicalClass,
                          crew_field::medicalExpires,
                          crew_field::medicalWaivers,
                          crew_field::nextPhysical,
                          crew_field::nextTraining,
                          crew_field::trainingDue,
                          crew_field::ratings1,
                          crew_field::ratings2,
                          crew_field::ratings3,
                          crew_field::unused576,
                          crew_field::revised},
                         kCrewRecordLength));

// The Ops screen's fields in field order (field n is kOpsFields[n - 1]):
// ID, name, title, flight crewmember flag, address, city, state, ZIP, phone,
// the fifteen balances (day ... helicopter), the current-totals date and the
// balances-as-of date.
inline constexpr RecordField kOpsFields[26] = {
    crew_field::id,
    crew_field::name,
    crew_field::title,
    crew_field::flightCrew,
    crew_field::address,
    crew_field::city,
    crew_field::state,
    crew_field::zip,
    crew_field::phone,
    crew_field::day,
    crew_field::night,
    crew_field::instrument,
    crew_field::dual,
    crew_field::simulator,
    crew_field::pic,
    crew_field::sic,
    crew_field::flightEngineer,
    crew_field::other,
    crew_field::total,
    crew_field::singleEngine,
    crew_field::multiEngine,
    crew_field::turbine,
    crew_field::jet,
    crew_field::helicopter,
    crew_field::currentTo,
    crew_field::balanceDate,
};

// The Personal screen's fields in field order.
inline constexpr RecordField kPersonalFields[21] = {
    crew_field::socialSecurity,     crew_field::birthDate,
    crew_field::passport,           crew_field::passportExpires,
    crew_field::nextOfKin,          crew_field::relationship,
    crew_field::kinPhone,           crew_field::comment,
    crew_field::certificate1,       crew_field::certificate2,
    crew_field::certificateNumber1, crew_field::certificateNumber2,
    crew_field::medicalClass,       crew_field::medicalExpires,
    crew_field::medicalWaivers,     crew_field::nextPhysical,
    crew_field::nextTraining,       crew_field::trainingDue,
    crew_field::ratings1,           crew_field::ratings2,
    crew_field::ratings3,
};

// The member-times record: the crewmember's balances on one aircraft type.
constexpr int kMemberTimesRecordLength = 70;
namespace member_times_field {
constexpr RecordField type{1, 8};  // FAA type code, from the ATYPES table
constexpr RecordField instrument{9, 8};
constexpr RecordField pic{17, 8};
constexpr RecordField total{25, 8};
constexpr RecordField description{33, 30};
constexpr RecordField unused{63, 8};
}  // namespace member_times_field
static_assert(layoutFits({member_times_field::type, member_times_field::instrument, member_times_field::pic,
                          member_times_field::total, member_times_field::description,
                          member_times_field::unused},
                         kMemberTimesRecordLength));

// One member-times record as texts of their field widths.
struct MemberTimes {
  std::string type;
  std::string instrument;
  std::string pic;
  std::string total;
  std::string description;
  std::string unused;
};
MemberTimes decodeMemberTimes(std::span<const uint8_t> record);
std::string encodeMemberTimes(const MemberTimes& times);

// The names of a crewmember's files, or "" with the reason in `problem` when
// the ID cannot name a file inside the data folder (empty, or holding "/",
// "\", ".." or a control character). The member-times file takes the ID
// without leading and trailing blanks, the administrative-times file the ID
// without trailing blanks, as the other programs of the suite name them.
std::string memberTimesFileName(std::string_view crewId, std::string& problem);
std::string adminTimesFileName(std::string_view crewId, std::string& problem);

// Reads the crewmember's member-times file through the file table (opened
// shared as fileNumber and closed again). A missing file holds no records
// and is not created. A file that is not a whole number of records gives
// its whole records, with a note naming the part record that is left out.
// Returns false with the reason in `note` when the ID cannot name a file.
bool readMemberTimes(FileTable& files, int fileNumber, std::string_view crewId, std::vector<MemberTimes>& out,
                     std::string& note);

// Replaces the crewmember's member-times file with the records (written
// beside it and renamed, so the old file stays whole until the new one is
// complete). Returns false with the reason in `error`.
[[nodiscard]] bool writeMemberTimes(std::string_view crewId, const std::vector<MemberTimes>& records,
                                    std::string& error);

}  // namespace tavo::crew
