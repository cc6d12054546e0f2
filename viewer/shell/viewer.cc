#include "viewer/shell/viewer.h"

#include <pthread.h>
#include <signal.h>

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "console/backend.h"
#include "console/kits.h"
#include "console/picture.h"
#include "console/screen.h"
#include "console/session.h"
#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/nuclide_list.h"
#include "viewer/display/case_file.h"
#include "viewer/display/coefficient_tables.h"
#include "viewer/display/screen_faults.h"
#include "viewer/shell/build_stamp.h"
#include "viewer/shell/chart_geometry.h"
#include "viewer/shell/chart_picture.h"
#include "viewer/shell/checker_launch.h"
#include "viewer/shell/finder.h"
#include "viewer/text/blanks.h"
#include "viewer/text/number_text.h"

namespace {

constexpr int kEscapeKey = 27;
// The chart screen waits this long at most for input before it looks at the pointer again; the
// pointer only moves when input comes, so the hover text still follows it at once.
constexpr int kIdleWaitMs = 250;
const std::string kBlanks20(20, ' ');

const char* const kSplashTitle = "Tarvik Dose Coefficient Viewer";

struct Run {
  std::string help_file_path;
  std::string data_folder;  // for the checker
  NuclideList nuclide_list;
  int count = 0;
  std::string nuclide;
  bool case_file_warned = false;
};

void CloseAllFiles() {
  CloseNuclideIndex();
  CloseCaseFile();
}

// A run cut short: only whole lines stay in the case file, and a checker still running ends
// with it.
void CloseFilesOnLeave() {
  EndChecker();
  CloseNuclideIndex();
  AbandonCaseFile();
}

void StartRefreshThread() {
  // One thread for the process, whichever run started it; it is never joined.
  static bool started = false;
  if (started) return;
  started = true;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 1048576);
  pthread_t thread;
#ifndef _WIN32
  // The signals the viewer handles go to the main thread, whose waits they wake: the refresh
  // thread starts with them blocked.
  sigset_t handled, previous;
  sigemptyset(&handled);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT}) sigaddset(&handled, sig);
  pthread_sigmask(SIG_BLOCK, &handled, &previous);
#endif
  if (pthread_create(
          &thread, &attributes, [](void*) -> void* { RefreshLoop(); }, nullptr) == 0) {
    pthread_detach(thread);
  }
#ifndef _WIN32
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
  pthread_attr_destroy(&attributes);
}

// The chart's keys, on the console's last row while the chart waits for the pointer: a terminal
// has no window whose X the instruction line could mean. It stops short of the row's last cell.
constexpr int kKeyHintRow = 41;
constexpr int kKeyHintColumn = 2;
constexpr std::string_view kKeyHint = "Esc quits  ? help  type a nuclide's name  arrows and Enter point";
static_assert(kKeyHintColumn + kKeyHint.size() <= console::kColumns, "the key hint fits its row");

void EnterChartScreen(Run& run) {
  HideCursor();
  GfxWindow(kGfxPicture);
  console::SetChartHint(kKeyHintRow, kKeyHintColumn, kKeyHint, kGrey, kBlue);
  console::ShowChartHint(true);
  run.nuclide_list.fill("");
  run.count = 0;
  run.nuclide.clear();
  SetColor(kYellow);
  Locate(35, 2);
  PrintLine("Click on element to list its radioisotopes.");
  Locate(37, 2);
  PrintLine("To exit click X in upper right corner of the margin.");
  FlushInput();
}

// Said on the chart while the checker runs.
constexpr const char* kCheckerRunning = "Checking the data files... press Escape to cancel.";

// Called while the checker runs, between its own looks at it: the screen stays drawn, signals
// are served, and only Escape is taken; other keys and clicks typed meanwhile are dropped, not
// kept for the chart.
bool CheckerWaitCancelled() {
  console::WaitForActivity(20);
  for (;;) {
    std::string k = PollInput();
    if (k.empty()) return false;
    if (k.size() == 1 && k[0] == kEscapeKey) return true;
  }
}

void CheckDataFiles(const Run& run) {
  CloseNuclideIndex();
  // Escape cancels the check meanwhile: the key hint would say otherwise.
  console::ShowChartHint(false);
  SetColor(kYellow);
  Locate(39, 2);
  PrintText(kCheckerRunning);
  std::string message;
  const CheckerOutcome outcome = RunChecker(run.data_folder, CheckerWaitCancelled, &message);
  Locate(39, 2);
  PrintText(std::string(std::string_view(kCheckerRunning).size(), ' '));
  console::ShowChartHint(true);
  FlushInput();
  std::string reopen_error;
  OpenNuclideIndex(&reopen_error);
  HideCursor();
  if (outcome != CheckerOutcome::kReportWritten) {
    console::ShowMessage(message);
    return;
  }
  // Where the system opens documents, the checker has opened its report itself.
  if (!console::SystemOpensDocuments()) console::ShowDocument(kCheckerReport, "Data file check");
}

void InvokeHelp(const Run& run) { console::OpenDocument(run.help_file_path, "Tarvik help"); }

void ClosingSequence() {
  GfxWindow(kGfxAreaDown);
  ClearScreen();
  CustomFont("MS SANS SERIF", 500, 20, 0, 0);
  CustomIcon("Tarvik.ICO");
  SplashBoxShow(131, 2, 0, 0, kSplashTitle, "Written by the Tarvik developers.",
                "Tarvik: an open project for radiation-protection staff.", 2, 0);
  SplashBoxHide();
  CloseAllFiles();
}

enum class ChartOutcome { kElementClicked, kNuclideTyped, kEscape };

// F1, as PollInput gives it.
const std::string kF1Key = {'\0', static_cast<char>(console::kKeyF1 - console::kExtendedKey)};

// The pointer loop: follows the pointer, names the element under it and serves the buttons, until
// a click on an element, a nuclide or an element found by typing, or Escape. Returns the clicked
// (or typed) element's atomic number in `clicked`, the typed nuclide's index name in `typed`. Off
// the buttons, "?" or F1 opens the help and a printable character the finder.
ChartOutcome PointerLoop(Run& run, int* clicked, std::string* typed) {
  for (;;) {
    int hit = 0;
    bool on_button = false;
    int x = MouseOverX();
    if (x == console::kPointerOutside) {
      Locate(35, 80);
      PrintLine(kBlanks20);
    } else {
      int y = MouseOverY();
      hit = ElementAtPoint(x, y);
      Locate(35, 80);
      if (hit > 0) {
        std::string_view cell = ElementCell(hit);
        std::string_view name = ElementName(hit);
        int length = static_cast<int>(name.size());
        SetColor(kWhite);
        PrintText(std::string(name) + ": ");
        if (IsNoDataElement(cell)) {
          PrintLine("No Data" + Blanks(12 - length));
        } else if (cell.find('-') == std::string_view::npos) {
          PrintLine(std::string(cell) + Blanks(17 - length));
        } else {
          PrintLine(std::string(1, cell[0]) + Blanks(18 - length));
        }
      } else if (kCheckDataFilesButton.Contains(x, y)) {
        on_button = true;
        SetColor(kLightRed);
        PrintLine("Check Data Files");
        std::string k = PollInput();
        FlushInput();
        if (!k.empty()) CheckDataFiles(run);
        SetColor(kWhite);
      } else if (kInvokeHelpButton.Contains(x, y)) {
        on_button = true;
        SetColor(kLightRed);
        PrintLine("Invoke Help    ");
        std::string k = PollInput();
        FlushInput();
        if (!k.empty()) InvokeHelp(run);
        SetColor(kWhite);
      } else {
        PrintLine(kBlanks20);
      }
    }
    // The element under the pointer stands out on the chart, wherever the pointer came from.
    console::HighlightSpot(hit);
    std::string k = PollInput();
    if (k.size() == 1 && k[0] == kEscapeKey) return ChartOutcome::kEscape;
    if (k.size() == 4 && hit > 0) {
      *clicked = hit;
      return ChartOutcome::kElementClicked;
    }
    if (!on_button && (k == "?" || k == kF1Key)) {
      InvokeHelp(run);
      continue;
    }
    if (!on_button && OpensFinder(k)) {
      const FinderChoice choice = RunFinder(k);
      if (choice.element > 0) {
        // As a left press on the element: its list, or the no-data question.
        *clicked = choice.element;
        return ChartOutcome::kElementClicked;
      }
      *typed = choice.nuclide;
      if (!typed->empty()) return ChartOutcome::kNuclideTyped;
      continue;
    }
    // In place of the polling pauses: wait here, at the end of the pass, so that the next pass
    // reads the pointer where the new input left it and a key or click on a button reaches the
    // button's own poll.
    console::WaitForActivity(kIdleWaitMs);
  }
}

// Once a run: a hard copy that could not be written is said, not lost in silence.
void WarnAboutCaseFileErrors(Run& run) {
  if (run.case_file_warned || CaseFileError().empty()) return;
  run.case_file_warned = true;
  console::ShowMessage(CaseFileError() + ". The screens go on, but the hard copy in " + CaseFileName() +
                       " is incomplete.");
}

enum class ClickOutcome { kBackToChart, kEnd };

// The nuclide chosen, from its element's list or by the finder: its screens, then the chart's
// closing note.
void ShowNuclide(Run& run, const std::string& name) {
  run.nuclide = name;
  GfxWindow(kGfxConsoleText);
  ClearScreen();
  ShowCoefficientTables(run.nuclide);
  SetColor(kYellow);
  ClearScreen();
  GfxWindow(kGfxConsoleTextAgain);
  Locate(40, 2);
  SetColor(kLightGreen);
  PrintLine("See CaseFile.TXT in OUTPUT folder for hard copy of coefficients.");
  SetColor(kYellow);
  WarnAboutCaseFileErrors(run);
}

ClickOutcome ElementClick(Run& run, int hit) {
  std::string_view cell = ElementCell(hit);
  std::string name(ElementName(hit));
  if (IsNoDataElement(cell)) {
    FlushInput();
    int answer = AskToContinue("No isotopes of " + name + " in Tarvik;", "");
    return answer == kAnswerYes ? ClickOutcome::kBackToChart : ClickOutcome::kEnd;
  }
  int total = 0;
  ListElementNuclides(cell, run.nuclide_list, run.count, &total);
  GfxWindow(kGfxBoxOverPicture);
  FlushInput();
  std::string prompt = "Select Radioisotope of " + name + "...";
  if (total > run.count) {
    prompt += " (the first " + std::to_string(run.count) + " of " + std::to_string(total) + ")";
  }
  std::string r = ConsoleListBox(run.count < 6 ? kListBoxPlain : kListBoxScrolling, 32766, 0, prompt, " ",
                                 run.nuclide_list, 1, 2, 0);
  FlushInput();
  long long choice = r.empty() ? 0 : static_cast<long long>(ReadRecordNumber(r));
  // Anything but the number of an entry is no choice.
  if (choice < 1 || choice > run.count) choice = 0;
  if (choice == 0) return ClickOutcome::kBackToChart;
  ShowNuclide(run, run.nuclide_list[static_cast<std::size_t>(choice - 1)].substr(0, 7));
  return ClickOutcome::kBackToChart;
}

void WarnAboutMissingFiles(const std::string& index_error, const std::string& case_file_error) {
  if (!index_error.empty()) {
    console::ShowMessage(index_error + ". The chart works, but no element lists any nuclide.");
  }
  if (!case_file_error.empty()) {
    console::ShowMessage(case_file_error + ". The screens work, but no hard copy is written.");
  }
}

}  // namespace

std::int32_t AskToContinue(std::string_view message, std::string_view title) {
  std::string text = std::string(message) + " continue?";
  return ConsoleMessageBox(text, kMessageBoxYesNo, title.empty() ? "Dose Rate Coefficient Data Set" : title,
                           0, 0);
}

void RefreshLoop() {
  for (;;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    GfxRefresh(0);
  }
}

#ifdef _WIN32
extern "C" __declspec(dllexport) std::int32_t Gfx_OleStringParams() { return 0; }
#else
extern "C" __attribute__((visibility("default"))) std::int32_t Gfx_OleStringParams() { return 0; }
#endif

int RunViewer(const ViewerSetup& setup) {
  Run run;
  run.data_folder = setup.data_folder;
  // What the analysis and the data files cannot get past is said on the screen and waited on.
  const FaultsOnScreen faults;
  console::SetExitHook(CloseFilesOnLeave);
  console::SetSignalCleanup(EndCheckerFromSignal);
  // The terminal has no quick-edit mode to switch off, and its size and place are the user's:
  // the console layer asks it for 114 x 41 and waits until it has that much.
  SetTitle("Tarvik_Viewer (Ver 4.2): Display age-specifc external dose coefficients");
  std::string date = BuildDateText();
  std::string time = BuildTimeText();
  SetColor(kWhite, kBlue);
  ClearScreen();
  SetTitle(" Tarvik_Viewer code was compiled on " + date + " at " + time + ".");
  run.help_file_path = setup.help_file;
  int zero = 0;
  InitConsoleTools(0, 0, 5, 3, &zero, 0);
  HideCursor();
  CustomFont("MS SANS SERIF", 500, 20, 0, 0);
  CustomIcon("Tarvik.ICO");
  SplashBoxShow(131, 900, 0, 0, kSplashTitle, "Sample data set: external dose rate coefficients, 2026",
                "Data set and its sources: see the help file", 2, 0);
  SplashBoxHide();
  ConsoleGfx(2, 2, 99, 40);
  std::string index_error;
  OpenNuclideIndex(&index_error);
  StartRefreshThread();
  ConsoleGfx(2, 2, 99, 32);
  int width = GfxConvert(1, GfxMetrics(2));
  int height = GfxConvert(2, GfxMetrics(7));
  console::RegisterPicture(kChartPicturePath, BuildChartPicture(GfxMetrics(2), GfxMetrics(7)));
  StretchImage(kChartPicturePath, width, height);
  console::Pause(1);
  GfxWindow(kGfxPicture);
  std::string case_file_error;
  OpenCaseFile(&case_file_error);
  WarnAboutMissingFiles(index_error, case_file_error);

  for (;;) {
    EnterChartScreen(run);
    int hit = 0;
    std::string typed;
    const ChartOutcome outcome = PointerLoop(run, &hit, &typed);
    if (outcome == ChartOutcome::kEscape) {
      ClosingSequence();
      return 0;
    }
    if (outcome == ChartOutcome::kNuclideTyped) {
      FlushInput();
      ShowNuclide(run, typed);
      continue;
    }
    if (ElementClick(run, hit) == ClickOutcome::kEnd) {
      CloseAllFiles();
      return 0;
    }
  }
}
