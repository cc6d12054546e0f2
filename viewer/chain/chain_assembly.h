// Collecting the members of a decay chain: the nuclide and every radioactive progeny reached
// through the daughter record numbers of the nuclide index, each once, in the order of a
// depth-first walk. Needs the index open.
#pragma once

#include <string_view>

// Fills MemberCount, MemberName and Branched of DecayChain for `parent_name` (blank-padded or
// cut to 7 characters), and clears Notes. A parent that is not in the index gives MemberCount 0.
// The walk follows first daughters to the end of each line, then the pushed second to fourth
// daughters, the one pushed last first; a daughter met again is walked again but added once. A
// fission member ("SF") is moved to the end.
//
// Bounded: at 40 members adding stops and the walk ends; a daughter that would be the 41st on
// the stack of daughters still to walk is added but not walked; a line that would come back to
// a record already on it (a loop in the index) ends there; a record number past the end of the
// index ends the line like one of 9999. Each of these leaves a line in Notes.
void AssembleChain(std::string_view parent_name);

// Appends `name` (cut or padded to 7 characters) unless a member of that name is already there.
// Returns false only when the name is new and the list already holds 40 members.
bool AddMember(std::string_view name);

// The member number of `name` (compared as 7 exact characters), or 0 when no member has it. On
// an empty member list writes "Error in invect, no elements in array", ends the line, waits for
// a key or a click and gives 0.
int invect(std::string_view name);
