// The case file, OUTPUT/CaseFile.TXT: the hard copy of everything the coefficient and chain
// screens show. Lines end in CR LF. Each line reaches the file whole, in one write, as soon as it
// is complete, so a run that is cut short leaves every complete line on disk and no half line.
#pragma once

#include <string>
#include <string_view>

#ifdef _WIN32
inline constexpr const char* kCaseFilePath = "OUTPUT\\CaseFile.TXT";
#else
inline constexpr const char* kCaseFilePath = "OUTPUT/CaseFile.TXT";
#endif

// How many earlier case files are kept: OUTPUT/CaseFile.1.TXT (the latest) to CaseFile.5.TXT.
inline constexpr int kCaseFileGenerations = 5;

// Creates the file, or empties it, and writes the header line. A case file there that holds more
// than its header line is kept first as OUTPUT/CaseFile.1.TXT, the earlier ones moving on to
// CaseFile.2.TXT and so on to kCaseFileGenerations, the oldest being dropped; a place taken by
// anything but a regular file is passed over, and when no place is left the previous case file
// stays where it is and this run writes under the next name (below). Nothing is ever emptied that
// holds more than a header line.
//
// Runs that share the folder never write each other's files: the file a run writes is held (on
// Linux with an advisory lock, flock, on Windows unshared) until it is closed, a held file is
// never moved, dropped or emptied, and a run that finds CaseFile.TXT held writes the first of
// OUTPUT/CaseFile-2.TXT to CaseFile-9.TXT that no run holds, its earlier content being kept as
// above. CaseFileName() says which file it is. Only a regular file is written:
// a symbolic link in the file's place is refused rather than followed (its target would be
// emptied), and so is a pipe or a device, without waiting on it; the OUTPUT folder itself may be
// a link. On Windows the file is held unshared until it is closed. On failure returns false with
// the reason in `error` ("Can't create OUTPUT/CaseFile.TXT: Is a symbolic link, not written
// through"), nothing having been emptied; the writes below then do nothing.
bool OpenCaseFile(std::string* error);
// As OpenCaseFile, but the lines go to `fd`, which stays the caller's: CloseCaseFile and
// AbandonCaseFile stop writing to it and leave it open. `name` is what write errors call it.
// With `with_header` false the header line is left out, so only the lines the screens write
// reach `fd`. When `show` is given, each line's text (not its CR LF) is written as `show` gives
// it back: for a terminal, which must not be handed the data's control bytes. A negative fd gives
// false with the reason in `error`.
bool OpenCaseFileOn(int fd, std::string_view name, bool with_header, std::string* error,
                    std::string (*show)(std::string_view) = nullptr);
// Adds text to the line being built.
void CaseFileWrite(std::string_view text);
// Adds text and the line end, and writes the whole line out.
void CaseFileWriteLine(std::string_view text = {});
// The case file this run writes ("OUTPUT/CaseFile.TXT", or "OUTPUT/CaseFile-2.TXT" and on), as
// opened last; empty when that open failed.
const std::string& CaseFileName();
// Why that is not OUTPUT/CaseFile.TXT, or why a previous case file was not moved on; empty when
// nothing is to be said.
const std::string& CaseFileNote();
// Writes out a line still being built, then closes the file. Safe to call when it is not open.
void CloseCaseFile();
// Drops a line still being built and closes the file: for a run cut short.
void AbandonCaseFile();
// The first write error since the file was opened, or the empty text.
const std::string& CaseFileError();
