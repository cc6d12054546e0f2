// The bundled sample data set's note, wherever its numbers leave: the first line of a text, a
// line on standard error beside CSV and the case file's lines, two fields of JSON, a line of the
// graph's label and of the pictures' captions. Told by the files the command reads: on a copy of
// the set with one byte of them changed the note is nowhere.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/table_readers.h"
#include "tests/support/xml_reader.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/data_path.h"
#include "viewer/data/sample_data.h"

namespace tarvik {
namespace {

// Where the note stands.
enum class Mark {
  kFirstLine,     // the output's first line, a blank before it
  kErr,           // standard error, the output without it
  kJsonObject,    // two fields of the object
  kJsonRows,      // two fields of every object of the array
  kJsonDose,      // dose's two fields, always there: true and the note, or false and null
  kDotLabel,      // a line of the graph's label
  kSvgText,       // a text of the SVG on standard output
  kPictureText,   // a text of the picture's SVG
  kPictureBytes,  // the picture (PNG) differs from the one without the note
};

// Which of the files tells it.
enum class Told { kIndex, kGroundSurface };

class DemonstrationNoteTest : public CliFixture {
 protected:
  // DATA a copy of the bundled data set; false when the build has none.
  bool CopyBundledData() {
#ifdef TARVIK_CLI_DATA_DIR
    const std::filesystem::path bundled = TARVIK_CLI_DATA_DIR;
    std::error_code error;
    if (std::filesystem::file_size(bundled / "ExtDC.NDX", error) <= 2 * kIndexRecordLength) return false;
    std::filesystem::remove_all(dir_ / "DATA");
    std::filesystem::copy(bundled, dir_ / "DATA", std::filesystem::copy_options::recursive);
    return true;
#else
    return false;
#endif
  }

  static std::string FileOf(Told told) {
    return told == Told::kIndex ? PlatformPath(kNuclideIndexPath) : PlatformPath(CoefficientFilePath(3, 6));
  }

  // Changes one digit of `file`, the last one it holds (a number of the last record, which no
  // case here shows), or puts it back.
  void ChangeOneByte(const std::string& file, bool back) {
    std::string bytes = ReadFile(file);
    const std::size_t at = bytes.find_last_of("0123456789");
    ASSERT_NE(at, std::string::npos);
    if (!back) original_ = bytes[at];
    bytes[at] = back ? original_ : bytes[at] == '0' ? '1' : '0';
    WriteFile(file, bytes);
  }

 private:
  char original_ = 0;
};

std::string Note() { return kDemonstrationNote; }

// Whether `svg` parses and one of its texts is the note.
// The note as one text of the picture, or laid out in lines, texts one after the other.
bool SvgShowsTheNote(const std::string& svg) {
  std::string error;
  const std::optional<XmlElement> root = XmlReader::Read(svg, &error);
  EXPECT_TRUE(root.has_value()) << error;
  if (!root) return false;
  std::string joined;
  for (const XmlElement* text : root->FindAll("text")) {
    if (text->Text() == Note()) return true;
    joined += text->Text() + " ";
  }
  return joined.find(Note() + " ") != std::string::npos;
}

TEST_F(DemonstrationNoteTest, MarkedWithTheBundledSetInEveryFormatAndNeverWithAnother) {
  if (!CopyBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  const std::vector<std::string> dose = {"dose", "Cs-137", "--pathway", "3", "--concentration",
                                         "1",    "kBq/m2"};
  auto with = [](std::vector<std::string> args, std::initializer_list<std::string> more) {
    args.insert(args.end(), more);
    return args;
  };
  const struct {
    std::vector<std::string> args;
    Mark mark;
    Told told;
  } cases[] = {
      {{"coefficients", "Cs-137", "--pathway", "3"}, Mark::kFirstLine, Told::kGroundSurface},
      {{"coefficients", "Cs-137", "--pathway", "3", "--format", "csv"}, Mark::kErr, Told::kGroundSurface},
      {{"coefficients", "Cs-137", "--pathway", "3", "--format", "json"},
       Mark::kJsonRows,
       Told::kGroundSurface},
      // Every pathway, one of whose files is changed: no longer the bundled set.
      {{"coefficients", "Cs-137", "Co-60", "--format", "json"}, Mark::kJsonRows, Told::kGroundSurface},
      {{"case", "Cs-137"}, Mark::kErr, Told::kGroundSurface},
      {dose, Mark::kFirstLine, Told::kGroundSurface},
      {with(dose, {"--format", "csv"}), Mark::kErr, Told::kGroundSurface},
      {with(dose, {"--format", "json"}), Mark::kJsonDose, Told::kGroundSurface},
      {{"chain", "Cs-137"}, Mark::kFirstLine, Told::kIndex},
      {{"chain", "Cs-137", "--times", "1", "10", "y"}, Mark::kFirstLine, Told::kIndex},
      {{"chain", "Cs-137", "--format", "csv"}, Mark::kErr, Told::kIndex},
      {{"chain", "Cs-137", "--format", "json"}, Mark::kJsonObject, Told::kIndex},
      {{"chain", "Cs-137", "--times", "1", "10", "y", "--format", "json"}, Mark::kJsonObject, Told::kIndex},
      {{"chain", "U-238", "--format", "dot"}, Mark::kDotLabel, Told::kIndex},
      {{"chain", "Cs-137", "--format", "svg"}, Mark::kSvgText, Told::kIndex},
      {{"list", "Cs"}, Mark::kFirstLine, Told::kIndex},
      {{"list", "--all", "--mode", "IT", "--format", "csv"}, Mark::kErr, Told::kIndex},
      {{"list", "Cs", "--format", "json"}, Mark::kJsonRows, Told::kIndex},
      {{"show", "Cs-137", "Co-60"}, Mark::kFirstLine, Told::kIndex},
      {{"show", "Cs-137", "--format", "csv"}, Mark::kErr, Told::kIndex},
      {{"show", "Cs-137", "Co-60", "--format", "json"}, Mark::kJsonRows, Told::kIndex},
      {{"plot", "Cs-137", "--out", "plot.svg"}, Mark::kPictureText, Told::kIndex},
      {{"plot", "Cs-137", "--out", "plot.png"}, Mark::kPictureBytes, Told::kIndex},
      // The dose questions: a mixture, backwards, a source grown in, a point source, plot --dose.
      {{"dose", "Cs-137=1kBq/m2", "Co-60=1kBq/m2", "--pathway", "3"}, Mark::kFirstLine, Told::kGroundSurface},
      {with(dose, {"--target-dose", "1", "mSv", "--over", "1", "y", "--format", "json"}), Mark::kJsonDose,
       Told::kGroundSurface},
      {with(dose, {"--time-to-dose", "1", "uSv", "--format", "csv"}), Mark::kErr, Told::kGroundSurface},
      {with(dose, {"--equilibrium"}), Mark::kFirstLine, Told::kGroundSurface},
      {{"chain", "Cs-137", "--equilibrium"}, Mark::kFirstLine, Told::kIndex},
      {{"point", "Co-60=1mCi", "--distance", "1", "m"}, Mark::kFirstLine, Told::kIndex},
      {{"point", "Co-60=1mCi", "--distance", "1", "m", "--format", "csv"}, Mark::kErr, Told::kIndex},
      {{"point", "Co-60=1mCi", "--distance", "1", "m", "--format", "json"}, Mark::kJsonDose, Told::kIndex},
      {{"plot", "--dose", "Cs-137=1kBq/m2", "--pathway", "3", "--out", "dose.svg"},
       Mark::kPictureText,
       Told::kGroundSurface},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const std::string picture = c.args.front() == "plot" ? c.args.back() : "";
    std::string marked_picture;
    for (const bool bundled : {true, false}) {
      SCOPED_TRACE(bundled ? "the bundled set" : "one byte changed");
      if (!bundled) ChangeOneByte(FileOf(c.told), false);
      const TarvikRun run = Run(c.args);
      if (!bundled) ChangeOneByte(FileOf(c.told), true);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string said = "tarvik: " + Note() + "\n";
      if (!bundled) {
        EXPECT_EQ(run.out.find("demonstration coefficients"), std::string::npos);
        EXPECT_EQ(run.err.find("demonstration coefficients"), std::string::npos);
        if (c.mark != Mark::kJsonDose) {
          EXPECT_EQ(run.out.find("demonstration_coefficients"), std::string::npos);
        }
      }
      std::string error;
      switch (c.mark) {
        case Mark::kFirstLine:
          EXPECT_EQ(run.out.rfind(" " + Note() + "\n", 0) == 0, bundled) << run.out.substr(0, 300);
          EXPECT_EQ(run.err, "");
          break;
        case Mark::kErr:
          EXPECT_EQ(run.err, bundled ? said : "");
          EXPECT_EQ(run.out.find(Note()), std::string::npos);
          break;
        case Mark::kJsonObject:
        case Mark::kJsonRows:
        case Mark::kJsonDose: {
          EXPECT_EQ(run.err, "");
          const std::optional<JsonValue> json = JsonReader::Read(run.out, &error);
          ASSERT_TRUE(json.has_value()) << error;
          std::vector<const JsonValue*> objects;
          if (c.mark == Mark::kJsonRows) {
            for (const JsonValue& row : json->Array()) objects.push_back(&row);
            EXPECT_FALSE(objects.empty());
          } else {
            objects.push_back(&*json);
          }
          for (const JsonValue* object : objects) {
            if (bundled || c.mark == Mark::kJsonDose) {
              EXPECT_EQ(std::get<bool>((*object)["demonstration_coefficients"].value), bundled);
              if (bundled) {
                EXPECT_EQ((*object)["note"].Text(), Note());
              } else {
                EXPECT_TRUE((*object)["note"].IsNull());
              }
            }
          }
          break;
        }
        case Mark::kDotLabel: {
          // The note laid out in lines at the end of the title.
          std::string label = run.out.substr(0, run.out.find('\n', run.out.find("graph [")));
          for (std::size_t at = 0; (at = label.find("\\n", at)) != std::string::npos;)
            label.replace(at, 2, " ");
          EXPECT_EQ(label.find(" " + Note() + "\"]") != std::string::npos, bundled) << label;
          EXPECT_NE(label.find(" Filled: the truncation member"), std::string::npos)
              << "the truncation member's key stays";
          break;
        }
        case Mark::kSvgText: EXPECT_EQ(SvgShowsTheNote(run.out), bundled); break;
        case Mark::kPictureText: EXPECT_EQ(SvgShowsTheNote(ReadFile(picture)), bundled); break;
        case Mark::kPictureBytes:
          if (bundled) {
            marked_picture = ReadFile(picture);
            EXPECT_EQ(marked_picture.substr(1, 3), "PNG");
          } else {
            EXPECT_NE(ReadFile(picture), marked_picture) << "the caption's line is drawn only with the note";
          }
          break;
      }
    }
  }
}

}  // namespace
}  // namespace tarvik
