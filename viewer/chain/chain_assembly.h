// Collecting the members of a decay chain: the nuclide and every radioactive progeny reached
// through the daughter record numbers of the nuclide index, each once, in the order of a
// depth-first walk. Needs the index open.
#pragma once

#include <string_view>

// Fills MemberCount, MemberName and Branched of DecayChain for `parent_name` (blank-padded or
// cut to 7 characters), and clears Notes. A parent that is not in the index gives MemberCount 0.
// The walk follows first daughters to the end of each line, then the pushed second to fourth
// daughters, the one pushed last first; a daughter met again is added once. A fission member
// ("SF") is moved to the end. Branched is set when a second to fourth daughter is pushed, and
// when a daughter field names another nuclide than the record its number leads to.
//
// A record is read again only while that could still add something: one whose walk is over and
// found everything reachable from it (no loop on the way) is not walked again, which leaves the
// member list and its order as they are, however often the daughters' lines join again.
//
// Bounded: at 40 members adding stops and the walk ends; a line that would come back to a
// record already on it (a loop in the index) ends there; a record number outside the index's
// nuclide records (the header, or past the last) ends the line like one of 9999; after 2000
// record reads the walk stops, daughters still waiting. Each of these leaves a line in Notes,
// each line once.
void AssembleChain(std::string_view parent_name);

// Appends `name` (cut or padded to 7 characters) unless a member of that name is already there.
// Returns false only when the name is new and the list already holds 40 members.
bool AddMember(std::string_view name);

// The member number of `name` (compared as 7 exact characters), or 0 when no member has it. On
// an empty member list reports the fault "Error in invect, no elements in array", typed-ahead
// input kept (viewer/text/faults.h), and gives 0.
int invect(std::string_view name);
