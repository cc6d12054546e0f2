// Nuclide and element names as people type them, turned into the names the nuclide index holds.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/data/nuclide_index.h"

// The atomic number of an element written as its symbol or its name, in any case ("cs", "CS",
// "Cesium"; also the spellings caesium, sulfur and aluminium); 0 for none. Blanks around it are
// ignored.
int ElementNumber(std::string_view text);

struct TypedNuclide {
  int atomic_number = 0;  // 0: the letters name no element
  std::string element;    // the letters as typed
  int mass = 0;
  char isomer = ' ';  // ' ' for the ground state, else 'm', 'n' or 'o'
  // The 7-character name of the index ("Cs-137 ", "Tc-99m ", "U-235m "); empty when the letters
  // name no element.
  std::string key;
};

// Reads a name of the shape letters, an optional "-", "_" or blank, a mass number of 1 to 3
// digits (leading zeros dropped), an optional isomer letter m, n or o, all in any case and with
// blanks around ignored: "Cs-137", "cs137", "Cs137m", "TC-99M", "h3", "uranium-235"; or the mass
// number first, with the isomer letter after it: "137Cs", "137-cs", "99mTc". nullopt for
// anything else (no digits, a mass of 0, more than one isomer letter, other characters).
std::optional<TypedNuclide> ReadTypedNuclide(std::string_view typed);

// One nuclide of an element's run in the index.
struct ElementNuclide {
  NuclideIndexRecord fields;
};

// All nuclides of the element whose index names start with `cell` (two characters as in
// ElementSymbols: "Cs", "H-"), in the viewer's order: mass number, then the ground state before
// its isomers m, n, o. Reads the index from the first nuclide record to one record past the run,
// as the viewer's list does, but keeps every nuclide, not only the first 40.
std::vector<ElementNuclide> ListElement(std::string_view cell);

struct NuclideLookup {
  enum class Outcome {
    kFound,
    kNotFound,  // well formed, but not in the index (or no such element)
    kNotAName,  // not the shape of a nuclide name
  };
  Outcome outcome = Outcome::kNotAName;
  std::string key;      // kFound: the 7-character index name
  int record = 0;       // kFound: its index record
  std::string message;  // otherwise: what to tell the user, in one line
};

// Finds a typed name in the open index. When the element has nuclides but not this one, the
// message names up to five of them nearest in mass number, nearest first.
NuclideLookup LookUpNuclide(std::string_view typed);

// Every nuclide name of the open index, trimmed ("Cs-137"), in the order of atomic number, then
// the viewer's order within the element (mass number, the ground state before its isomers).
// Reads each nuclide record once.
std::vector<std::string> IndexNuclideNames();

// Those of `names` (as IndexNuclideNames gives them, in that order) that begin as `typed` does,
// compared without regard to case, blanks, "-" and "_": by symbol ("cs13"), by the element's name
// ("cesium-13"), or with the mass number first ("137c", "99mt"). None for a `typed` that holds
// no letter or digit.
std::vector<std::string> NamesBeginningWith(const std::vector<std::string>& names, std::string_view typed);
