#include "viewer/chain/chain_assembly.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "console/screen.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/blanks.h"
#include "viewer/text/number_text.h"

DecayChainRecord DecayChain;

bool IsFissionMember(const std::string& name) { return name.find("SF") != std::string::npos; }

std::string TrimmedName(const std::string& name) { return std::string(Trim(name)); }

namespace {

constexpr int kMaxPending = 40;

std::string MemberNameText(std::string_view name) {
  std::string text(name.substr(0, 7));
  text.resize(7, ' ');
  return text;
}

// One record read on the current line of the walk, from the chain's parent down.
struct LineStep {
  int record;
  std::string name;
};

// The walk's state. Each daughter still to be walked keeps the line that led to it: a walk that
// would come back to a record of that line has found a loop in the index.
struct WalkState {
  std::array<std::string, kMaxPending + 1> PendingName;  // 1..PendingCount
  std::array<int, kMaxPending + 1> PendingRecord{};
  std::array<std::vector<LineStep>, kMaxPending + 1> PendingLine;
  int PendingCount = 0;
  int CurrentRecord = 0;
  bool FirstWalk = true;
  bool WalkDone = true;
  // The records read on the current line.
  std::vector<LineStep> line;
  // Adding stopped at 40 members: nothing more is walked.
  bool full = false;
  bool pending_overflow_noted = false;
};

bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void AddNote(std::string text) { DecayChain.Notes.push_back(std::move(text)); }

std::string ParentName() { return TrimmedName(DecayChain.MemberName[1]); }

// AddMember, noting the first time the list is found full.
bool Add(WalkState& walk, std::string_view name) {
  if (AddMember(name)) return true;
  walk.full = true;
  AddNote(" The chain of " + ParentName() + " has more than" + NumberText(kMaxMembers) +
          " members; only the first" + NumberText(kMaxMembers) + " are shown.");
  return false;
}

void Push(WalkState& walk, std::string_view name, int record) {
  walk.WalkDone = false;
  if (walk.PendingCount == kMaxPending) {
    if (!walk.pending_overflow_noted) {
      walk.pending_overflow_noted = true;
      AddNote(" The chain of " + ParentName() + " branches too often; not every daughter was followed.");
    }
    return;
  }
  const auto top = static_cast<std::size_t>(++walk.PendingCount);
  walk.PendingName[top] = MemberNameText(name);
  walk.PendingRecord[top] = record;
  walk.PendingLine[top] = walk.line;
}

// Takes the daughter pushed last, or sets WalkDone when there is none.
void TakePending(WalkState& walk) {
  if (walk.PendingCount == 0) {
    walk.WalkDone = true;
    return;
  }
  DecayChain.Branched = true;
  walk.FirstWalk = false;
  // Its name is a member already: it was added when it was pushed.
  const auto top = static_cast<std::size_t>(walk.PendingCount--);
  walk.CurrentRecord = walk.PendingRecord[top];
  walk.line = std::move(walk.PendingLine[top]);
}

// Follows first daughters from walk.CurrentRecord down to the end of the line, pushing the
// other daughters it meets.
void Walk(WalkState& walk) {
  if (walk.FirstWalk) {
    walk.CurrentRecord = FindNuclideRecord(DecayChain.MemberName[1]);
    if (walk.CurrentRecord == 0) {
      DecayChain.MemberCount = 0;
      return;
    }
  }
  while (walk.CurrentRecord < kNoIndexRecord) {
    const auto seen = std::find_if(walk.line.begin(), walk.line.end(),
                                   [&](const LineStep& step) { return step.record == walk.CurrentRecord; });
    if (seen != walk.line.end()) {
      AddNote(" The decay data of " + ParentName() + " lead back to " + TrimmedName(seen->name) +
              "; that line is not followed again.");
      return;
    }
    ReadIndexRecord(walk.CurrentRecord);
    const NuclideIndexRecord record = CurrentIndexRecord;
    // A number past the end of the index reads as a blank record: like 9999, there is no record
    // of its own to follow.
    if (AllBlank(record.Nuclide())) return;
    walk.line.push_back({walk.CurrentRecord, std::string(record.Nuclide())});
    if (!Add(walk, record.Nuclide())) return;

    const int next = ReadRecordNumber(record.DaughterRecord(1));
    if (next <= 0) return;
    if (!Add(walk, record.Daughter(1))) return;
    for (int slot = 2; slot <= kDaughterSlots; ++slot) {
      const int daughter_record = ReadRecordNumber(record.DaughterRecord(slot));
      if (daughter_record <= 0) break;
      Push(walk, record.Daughter(slot), daughter_record);
      if (!Add(walk, record.Daughter(slot))) return;
    }
    walk.CurrentRecord = next;
  }
}

void MoveFissionMemberLast() {
  const int count = DecayChain.MemberCount;
  for (int k = 1; k <= count; ++k) {
    if (!IsFissionMember(DecayChain.MemberName[k])) continue;
    for (int i = k; i < count; ++i) DecayChain.MemberName[i] = DecayChain.MemberName[i + 1];
    DecayChain.MemberName[count] = kFissionMemberName;
    return;
  }
}

}  // namespace

void AssembleChain(std::string_view parent_name) {
  DecayChain.MemberCount = 1;
  DecayChain.MemberName[1] = MemberNameText(parent_name);
  DecayChain.Branched = false;
  DecayChain.Notes.clear();

  WalkState walk;
  do {
    Walk(walk);
    // A full member list or an empty chain ends the assembly with daughters still pending.
    if (walk.full || DecayChain.MemberCount == 0) break;
    TakePending(walk);
  } while (!walk.WalkDone);
  MoveFissionMemberLast();
}

bool AddMember(std::string_view name) {
  const std::string text = MemberNameText(name);
  if (DecayChain.MemberCount == 0) {
    DecayChain.MemberName[1] = text;
    DecayChain.MemberCount = 1;
    return true;
  }
  for (int i = 1; i <= DecayChain.MemberCount; ++i) {
    if (DecayChain.MemberName[i] == text) return true;
  }
  if (DecayChain.MemberCount == kMaxMembers) return false;
  DecayChain.MemberName[++DecayChain.MemberCount] = text;
  return true;
}

int invect(std::string_view name) {
  if (DecayChain.MemberCount == 0) {
    PrintLine("Error in invect, no elements in array");
    WaitInput();
    return 0;
  }
  for (int i = 1; i <= DecayChain.MemberCount; ++i) {
    if (DecayChain.MemberName[i] == name) return i;
  }
  return 0;
}
