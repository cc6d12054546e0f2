// The command table is where a command's options are said: each command's --help, the manual
// page and the bash completion name exactly the options its row lists, and no other.
#include "cli/command_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "cli/help.h"
#include "cli/options.h"

namespace tarvik {
namespace {

using Names = std::set<std::string>;

// The option names in `text`: "--" or "-" and letters, not inside a word ("1-y-old", "B-").
Names OptionsIn(const std::string& text) {
  static const std::regex kOption("(^|[^A-Za-z0-9-])(--?[a-z](?:[a-z-]*[a-z])?)");
  Names names;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kOption); it != std::sregex_iterator(); ++it)
    names.insert((*it)[2]);
  return names;
}

// The options of a command's row, and those of every command when asked; with their short
// spellings ("-f") when asked.
Names OptionsOf(const CommandSpec& command, bool with_every_commands, bool with_short = true) {
  Names names;
  for (const CommandOption& row : command.options) {
    names.emplace(row.option->name);
    if (with_short && !row.option->also.empty()) names.emplace(row.option->also);
  }
  if (with_every_commands) {
    for (const OptionSpec* option : {&kDataOption, &kHelpOption, &kVersionOption}) {
      names.emplace(option->name);
      if (with_short && !option->also.empty()) names.emplace(option->also);
    }
  }
  return names;
}

// Every option of every command, with the short spellings.
Names EveryOption() {
  Names all;
  for (const OptionSpec* option : AllOptions()) {
    all.emplace(option->name);
    if (!option->also.empty()) all.emplace(option->also);
  }
  return all;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The manual page as text: groff's "\-" is a dash.
std::string ManualPage() {
  std::string text = ReadFile(TARVIK_SOURCE_DIR "/man/tarvik.1");
  for (std::size_t at = 0; (at = text.find("\\-", at)) != std::string::npos;) text.replace(at, 2, "-");
  return text;
}

// What a line of bash prints, the completion script sourced first.
std::string CompletionSays(const std::string& line) {
  const std::string command = "bash -c 'source \"" TARVIK_SOURCE_DIR "/cli/completion/tarvik.bash\"; " +
                              line + "'";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

TEST(CommandTableTest, EachCommandsHelpNamesItsOptionsAndNoOthers) {
  for (const CommandSpec* command : Commands()) {
    SCOPED_TRACE(command->name);
    EXPECT_EQ(OptionsIn(HelpText(command)), OptionsOf(*command, true));
  }
  const Names all = EveryOption();
  const Names program = OptionsIn(HelpText(nullptr));
  for (const std::string& name : program) EXPECT_TRUE(all.count(name)) << name << " in tarvik --help";
}

TEST(CommandTableTest, TheManualPageNamesEachCommandsOptions) {
  const std::string page = ManualPage();
  const std::size_t commands = page.find(".SS Commands");
  const std::size_t options = page.find(".SH OPTIONS");
  const std::size_t environment = page.find(".SH ENVIRONMENT");
  ASSERT_NE(commands, std::string::npos);
  ASSERT_NE(options, std::string::npos);
  ASSERT_NE(environment, std::string::npos);
  for (const CommandSpec* command : Commands()) {
    SCOPED_TRACE(command->name);
    // Its entry among the commands, and the line of it that lists its options.
    const std::size_t entry = page.find(".TP\n.BI " + std::string(command->name) + " ", commands);
    ASSERT_NE(entry, std::string::npos);
    const std::size_t next = std::min(page.find("\n.TP\n", entry + 1), page.find("\n.SS ", entry + 1));
    const std::string text = page.substr(entry, next - entry);
    const std::size_t listed = text.find("\nOptions: ");
    ASSERT_NE(listed, std::string::npos);
    EXPECT_EQ(OptionsIn(text.substr(listed, text.find('\n', listed + 1) - listed)),
              OptionsOf(*command, false, false));
    for (const std::string& name : OptionsIn(text)) {
      EXPECT_TRUE(OptionsOf(*command, true).count(name))
          << name << " named in " << command->name << "'s entry";
    }
  }
  // The options themselves, each described once among them, and none that no command takes.
  EXPECT_EQ(OptionsIn(page.substr(options, environment - options)), EveryOption());
}

TEST(CommandTableTest, TheCompletionOffersEachCommandsOptions) {
  for (const CommandSpec* command : Commands()) {
    SCOPED_TRACE(command->name);
    EXPECT_EQ(OptionsIn(CompletionSays("_tarvik_options " + std::string(command->name))),
              OptionsOf(*command, true));
  }
  Names valued, timed;
  for (const OptionSpec* option : AllOptions()) {
    for (const std::string_view name : {option->name, option->also}) {
      if (name.empty()) continue;
      if (!option->value_name.empty() && option != &kTimesOption) valued.emplace(name);
      if (option->timed) timed.emplace(name);
    }
  }
  EXPECT_EQ(OptionsIn(CompletionSays("echo \"$_tarvik_valued\"")), valued);
  EXPECT_EQ(OptionsIn(CompletionSays("echo \"$_tarvik_timed\"")), timed);
}

}  // namespace
}  // namespace tarvik
