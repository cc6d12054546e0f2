// Build step: writes the sample data set, the nuclide index and the 42 coefficient files, from the
// decay table.
//
//   sample_data_generator DECAY_TABLE DATA_FOLDER
//
// The same table always gives the same bytes. Prints what it left out of the table, if anything.
// Exit status 0 on success, 1 with a message on standard error.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/datagen/data_set_writer.h"
#include "tools/datagen/decay_table.h"
#include "tools/datagen/nuclide_selection.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "sample_data_generator: %s\n", message.c_str());
  return 1;
}

int Run(int argc, char** argv) {
  if (argc != 3) return Fail("usage: sample_data_generator DECAY_TABLE DATA_FOLDER");
  std::string error;
  std::vector<datagen::DecayRow> table;
  if (!datagen::ReadDecayTable(argv[1], table, error)) return Fail(error);
  std::vector<datagen::DecayRow> rows;
  std::vector<std::string> notes;
  if (!datagen::SelectNuclides(table, rows, notes, error)) return Fail(error);
  for (const std::string& note : notes) std::printf("sample_data_generator: %s\n", note.c_str());
  datagen::DataSet data_set;
  if (!datagen::BuildDataSet(rows, data_set, error)) return Fail(error);
  if (!datagen::WriteDataSet(data_set, argv[2], error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv); }
