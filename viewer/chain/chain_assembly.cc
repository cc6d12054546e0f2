#include "viewer/chain/chain_assembly.h"

#include <algorithm>
#include <string>
#include <vector>

#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/blanks.h"
#include "viewer/text/faults.h"
#include "viewer/text/number_text.h"

DecayChainRecord DecayChain;

bool IsFissionMember(const std::string& name) { return name.find("SF") != std::string::npos; }

std::string TrimmedName(const std::string& name) { return std::string(Trim(name)); }

namespace {

// Index records the walk of one chain may read. A chain of the bundled data set reads at most a
// few dozen; only decay data that lead round and round come near it.
constexpr int kMostRecordReads = 2000;

std::string MemberNameText(std::string_view name) {
  std::string text(name.substr(0, 7));
  text.resize(7, ' ');
  return text;
}

// A record read by the walk. The records read form a tree: each was reached from the record
// read before it on its line (`from`, -1 for the chain's parent), so the line that led to a
// record runs from it back to the root.
struct ReadStep {
  int record;
  std::string name;
  int from;
};

// A daughter still to be walked: its name, its record number, the read step whose record named
// it (the end of the line that led to it), and that record's nuclide.
struct Pending {
  std::string name;
  int record;
  int from;
  std::string parent;
};

// A record read whose walk is not over yet: its step, the height of the stack of daughters
// still to walk when it was read, and how many lines had been cut by a loop by then.
struct OpenRecord {
  int step;
  int height;
  int cuts;
};

struct WalkState {
  // The daughters still to walk. Each record read pushes at most three, so the reads allowed
  // bound it.
  std::vector<Pending> pending;
  int CurrentRecord = 0;
  bool FirstWalk = true;
  bool WalkDone = true;
  std::vector<ReadStep> steps;
  // The last step of the current line; -1 before the first read.
  int line = -1;
  // The daughter name and its parent's name that led to CurrentRecord; empty for the parent.
  std::string expected_name, named_by;
  // Adding stopped at 40 members: nothing more is walked.
  bool full = false;
  // The nuclide records of the index: no other record number is read.
  IndexHeaderRecord range;
  bool out_of_reads = false;
  // Records read whose walk is not over, by increasing height; and, by record number, the step
  // that read a record whose walk is over and found everything reachable from it (-1 for none):
  // walking one again would add no member and meet no loop, so it is not walked again.
  std::vector<OpenRecord> open;
  std::vector<int> finished = std::vector<int>(static_cast<std::size_t>(kNoIndexRecord), -1);
  // Lines cut short so far by a loop.
  int cuts = 0;

  int Height() const { return static_cast<int>(pending.size()); }
};

bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// Each note once: a record walked again says again what it said the first time.
void AddNote(std::string text) {
  if (std::find(DecayChain.Notes.begin(), DecayChain.Notes.end(), text) == DecayChain.Notes.end()) {
    DecayChain.Notes.push_back(std::move(text));
  }
}

std::string ParentName() { return TrimmedName(DecayChain.MemberName[1]); }

// AddMember, noting the first time the list is found full.
bool Add(WalkState& walk, std::string_view name) {
  if (AddMember(name)) return true;
  walk.full = true;
  AddNote(" The chain of " + ParentName() + " has more than" + NumberText(kMaxMembers) +
          " members; only the first" + NumberText(kMaxMembers) + " are shown.");
  return false;
}

void Push(WalkState& walk, std::string_view name, int record, std::string_view parent) {
  walk.WalkDone = false;
  // A daughter besides the first: whether or not it is ever walked, it is a member, and the
  // members then need ordering.
  DecayChain.Branched = true;
  walk.pending.push_back({MemberNameText(name), record, walk.line, std::string(parent)});
}

// The line has ended and the stack is down to its present height: every record read above that
// height has had all its daughters walked.
void CloseRecords(WalkState& walk) {
  while (!walk.open.empty() && walk.open.back().height >= walk.Height()) {
    const OpenRecord& done = walk.open.back();
    if (done.cuts == walk.cuts) {
      walk.finished[static_cast<std::size_t>(walk.steps[static_cast<std::size_t>(done.step)].record)] =
          done.step;
    }
    walk.open.pop_back();
  }
}

// Takes the daughter pushed last, or sets WalkDone when there is none.
void TakePending(WalkState& walk) {
  CloseRecords(walk);
  if (walk.pending.empty()) {
    walk.WalkDone = true;
    return;
  }
  walk.FirstWalk = false;
  // Its name is a member already: it was added when it was pushed.
  Pending top = std::move(walk.pending.back());
  walk.pending.pop_back();
  walk.CurrentRecord = top.record;
  walk.line = top.from;
  walk.expected_name = std::move(top.name);
  walk.named_by = std::move(top.parent);
}

// Whether the daughter field that led to the current record named another nuclide than the
// record's own, `nuclide`: the record's own nuclide is then a member too, and either may stand
// before a member that decays into it.
bool NamesAnother(const WalkState& walk, std::string_view nuclide) {
  return !walk.expected_name.empty() && walk.expected_name != nuclide;
}

// The step on the current line that read `record`, or -1.
int OnLine(const WalkState& walk, int record) {
  for (int step = walk.line; step >= 0; step = walk.steps[static_cast<std::size_t>(step)].from) {
    if (walk.steps[static_cast<std::size_t>(step)].record == record) return step;
  }
  return -1;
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
    if (walk.CurrentRecord < walk.range.FirstNuclideRecord ||
        walk.CurrentRecord > walk.range.LastNuclideRecord) {
      // The header, or no record at all: like 9999, there is no record of its own to follow.
      AddNote(" " + TrimmedName(walk.expected_name) + ", a daughter of " + TrimmedName(walk.named_by) +
              ", has the record number" + NumberText(walk.CurrentRecord) +
              ", which is no nuclide record of the index; it is not followed.");
      return;
    }
    if (const int done = walk.finished[static_cast<std::size_t>(walk.CurrentRecord)]; done >= 0) {
      // As it would have been had the record been read again.
      if (NamesAnother(walk, walk.steps[static_cast<std::size_t>(done)].name)) DecayChain.Branched = true;
      return;
    }
    if (const int seen = OnLine(walk, walk.CurrentRecord); seen >= 0) {
      ++walk.cuts;
      AddNote(" The decay data of " + ParentName() + " lead back to " +
              TrimmedName(walk.steps[static_cast<std::size_t>(seen)].name) +
              "; that line is not followed again.");
      return;
    }
    if (static_cast<int>(walk.steps.size()) == kMostRecordReads) {
      walk.out_of_reads = true;
      AddNote(" The walk through the decay data of " + ParentName() + " stopped after" +
              NumberText(kMostRecordReads) + " index records; not every daughter was followed.");
      return;
    }
    ReadIndexRecord(walk.CurrentRecord);
    const NuclideIndexRecord record = CurrentIndexRecord;
    // A blank record has no nuclide of its own to follow either.
    if (AllBlank(record.Nuclide())) return;
    if (NamesAnother(walk, record.Nuclide())) DecayChain.Branched = true;
    walk.steps.push_back({walk.CurrentRecord, std::string(record.Nuclide()), walk.line});
    walk.line = static_cast<int>(walk.steps.size()) - 1;
    walk.open.push_back({walk.line, walk.Height(), walk.cuts});
    if (!Add(walk, record.Nuclide())) return;

    const int next = ReadRecordNumber(record.DaughterRecord(1));
    if (next <= 0) return;
    if (!Add(walk, record.Daughter(1))) return;
    for (int slot = 2; slot <= kDaughterSlots; ++slot) {
      const int daughter_record = ReadRecordNumber(record.DaughterRecord(slot));
      if (daughter_record <= 0) break;
      Push(walk, record.Daughter(slot), daughter_record, record.Nuclide());
      if (!Add(walk, record.Daughter(slot))) return;
    }
    walk.CurrentRecord = next;
    walk.expected_name = MemberNameText(record.Daughter(1));
    walk.named_by = std::string(record.Nuclide());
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
  walk.range = NuclideRecordRange();
  do {
    Walk(walk);
    // A full member list, an empty chain or the end of the reads allowed ends the assembly with
    // daughters still pending.
    if (walk.full || walk.out_of_reads || DecayChain.MemberCount == 0) break;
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
    ReportFault("Error in invect, no elements in array", TypedAhead::kKept);
    return 0;
  }
  for (int i = 1; i <= DecayChain.MemberCount; ++i) {
    if (DecayChain.MemberName[i] == name) return i;
  }
  return 0;
}
