/*
 * Checks the two steps from raw input to words: LineGatherer joins pieces of input into lines, and
 * CommandLine splits a line into words. For each word the splitter also gives the rest of the line
 * exactly as typed, which is what lets a command take free text. Both are tried far beyond the
 * length the console accepts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

using app::CommandLine;

// The rest after every word, as the console reads the text of `type PATH TEXT`.
std::vector<std::string> Rests(const CommandLine& line) {
  std::vector<std::string> rests;
  for (std::size_t i = 0; i < line.Words().size(); ++i) rests.emplace_back(line.RestAfter(i));
  return rests;
}

TEST(CommandLineTest, SplitsOnBlanksWithQuotedWordsKeptWholeAndTheRestAsTyped) {
  // A quote opens a quoted word only at the start of a word, so a"b c" splits at its blank and
  // keeps both quote marks. A closing quote ends the word even with no blank after it: "ab"cd is
  // two words. The two bytes of a no-break space do not separate words. An unclosed quote takes
  // everything to the end of the line, trailing blanks included, and sets the flag.
  const struct {
    const char* line;
    std::vector<std::string> words;
    std::vector<std::string> rests;
    bool unterminated;
  } cases[] = {
      {"", {}, {}, false},
      {" \t\r\n\v\f", {}, {}, false},
      {"screen", {"screen"}, {""}, false},
      {"  type  Canvas/Name   Ali  Valiyev ",
       {"type", "Canvas/Name", "Ali", "Valiyev"},
       {"Canvas/Name   Ali  Valiyev ", "Ali  Valiyev ", "Valiyev ", ""},
       false},
      {"type \"Canvas/My Name\" \"Ali Valiyev\"",
       {"type", "Canvas/My Name", "Ali Valiyev"},
       {"\"Canvas/My Name\" \"Ali Valiyev\"", "\"Ali Valiyev\"", ""},
       false},
      {"say \"\" x", {"say", "", "x"}, {"\"\" x", "x", ""}, false},
      {"a\"b c\"", {"a\"b", "c\""}, {"c\"", ""}, false},
      {"\"ab\"cd", {"ab", "cd"}, {"cd", ""}, false},
      {"\t#\tnote", {"#", "note"}, {"note", ""}, false},
      {"x\xC2\xA0y", {"x\xC2\xA0y"}, {""}, false},
      {"click \"Canvas/Save", {"click", "Canvas/Save"}, {"\"Canvas/Save", ""}, true},
      {"type Canvas/Name \"Ali ", {"type", "Canvas/Name", "Ali "}, {"Canvas/Name \"Ali ", "\"Ali ", ""}, true},
      {"\"", {""}, {""}, true},
  };
  for (const auto& c : cases) {
    const CommandLine line(c.line);
    EXPECT_EQ(line.Words(), c.words) << c.line;
    EXPECT_EQ(Rests(line), c.rests) << c.line;
    EXPECT_EQ(line.Unterminated(), c.unterminated) << c.line;
    // The index one past the last word is allowed and gives an empty rest; this also covers lines
    // with no words.
    EXPECT_EQ(line.RestAfter(c.words.size()), "") << c.line << ": nothing after the last word";
  }
}

TEST(CommandLineTest, SplitsALineOfManyWordsWithEveryRestPointingIntoTheLine) {
  // Far more words than a console line may hold: the splitter itself takes any length.
  constexpr std::size_t kWords = 100'000;
  std::string text;
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < kWords; ++i) {
    starts.push_back(text.size());
    // Even words are plain and end in a blank, odd ones are quoted, hold a blank and end in a tab.
    // The text starts w0, then "q 1" at offset 3, so the rest after word 0 must start at 3.
    text += i % 2 == 0 ? "w" + std::to_string(i) + " " : "\"q " + std::to_string(i) + "\"\t";
  }
  const CommandLine line(text);

  ASSERT_EQ(line.Words().size(), kWords);
  for (std::size_t i = 0; i < kWords; ++i) {
    ASSERT_EQ(line.Words()[i], (i % 2 == 0 ? "w" : "q ") + std::to_string(i)) << i;
    const std::string_view rest = line.RestAfter(i);
    // The rest starts where the next word starts, at its opening quote if it has one; after the
    // last word it is the empty end of the text.
    const std::size_t next = i + 1 < kWords ? starts[i + 1] : text.size();
    // Comparing addresses, not contents, proves that the rest is a view into the line and not a
    // copy.
    ASSERT_EQ(rest.data(), line.Line().data() + next) << i;
    ASSERT_EQ(rest.size(), text.size() - next) << i;
  }
  EXPECT_FALSE(line.Unterminated());
}

}  // namespace

TEST(LineGathererTest, LinesAcrossFeedsAndAnOverlongLineKeptShortWithItsLength) {
  app::LineGatherer gatherer;
  // Without a line break nothing is complete; the piece is held and becomes the start of "screen"
  // in the next feed.
  EXPECT_TRUE(gatherer.Feed("scr").empty());
  // Two breaks in a row give an empty line, which is still delivered. "prefs" has no break yet and
  // stays behind.
  auto lines = gatherer.Feed("een\n\nwait 1\nprefs");
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[0].text, "screen");
  EXPECT_EQ(lines[1].text, "");
  EXPECT_EQ(lines[2].text, "wait 1");
  EXPECT_FALSE(lines[2].TooLong());

  const std::string chunk(1000, 'x');
  for (int i = 0; i < 300; ++i) EXPECT_TRUE(gatherer.Feed(chunk).empty());
  lines = gatherer.Feed("\nquit");
  ASSERT_EQ(lines.size(), 1U);
  // The 5 are the held "prefs", followed by 300 chunks of 1000 bytes. The length counts all of
  // them, though the text is cut.
  EXPECT_EQ(lines[0].length, 5U + 300'000U);
  EXPECT_TRUE(lines[0].TooLong());
  // One byte over the limit is kept, enough for the text itself to show that it is too long.
  EXPECT_EQ(lines[0].text.size(), app::kLongestCommandLine + 1) << "the rest of a runaway line is not kept";

  // Input may end without a line break; Finish hands out what is held, once.
  const auto last = gatherer.Finish();
  ASSERT_TRUE(last.has_value());
  EXPECT_EQ(last->text, "quit");
  EXPECT_FALSE(gatherer.Finish().has_value());
}
