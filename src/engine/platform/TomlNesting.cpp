/*
 * Measures nesting in one pass over the characters, with open brackets kept in a vector instead of
 * on the call stack. Run picks what a character means from the mode; header and key parts are
 * counted as they come, while Value and Close track the brackets a value sits in. Depths go
 * through Note, which keeps the deepest.
 */
#include "engine/platform/TomlNesting.h"

#include <vector>

namespace engine {
namespace {

class Scanner {
 public:
  Scanner(std::string_view text, int limit) : text_(text), limit_(limit) {}

  TomlNesting Run() {
    // Ends as soon as the limit is passed, so the depth returned is then above the limit but not
    // necessarily the text's full depth.
    while (at_ < text_.size() && deepest_.depth <= limit_) {
      const char c = text_[at_];
      if (c == '"' || c == '\'') {
        SkipString(c);
        continue;
      }
      ++at_;
      if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (c == '\n') {
        ++line_;
        // Inside an open bracket a line break ends nothing, so the mode stays and the array or
        // table goes on.
        if (open_.empty()) mode_ = Mode::LineStart;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        // blanks change nothing
      } else if (mode_ == Mode::LineStart) {
        if (c == '[') {
          mode_ = Mode::Header;
          parts_ = 1;
          Note(parts_);
        } else {
          StartKeyAtLineStart();
          if (c == '.') AddPart();
          if (c == '=') EndKey();
        }
      } else if (mode_ == Mode::Header) {
        if (c == '.') {
          Note(++parts_);
        } else if (c == ']' && (at_ >= text_.size() || text_[at_] != ']')) {
          // For [[a.b]] the first ']' is passed over, as another follows; the second sets the
          // depth to 2, where the next keys start.
          headerDepth_ = parts_;
          mode_ = Mode::Value;  // anything after the header up to the line's end
        }
      } else if (mode_ == Mode::Key) {
        if (c == '.')
          AddPart();
        else if (c == '=')
          EndKey();
        else if (c == '}')
          Close('{');
      } else {
        Value(c);
      }
    }
    return deepest_;
  }

 private:
  enum class Mode { LineStart, Header, Key, Value };
  struct Open {
    char bracket;
    int depth;  // of the value the bracket opened
  };

  void StartKey(int base) {
    mode_ = Mode::Key;
    keyBase_ = base;
    parts_ = 1;
  }
  void AddPart() { Note(keyBase_ + ++parts_); }
  void EndKey() {
    // Under [a.b], "c.d = [1]" has base 2 and two parts: the value sits at 4 and the array's
    // elements at 5.
    valueDepth_ = keyBase_ + parts_;
    Note(valueDepth_);
    mode_ = Mode::Value;
  }

  // Where the next key or element after a comma sits: a table's members at its depth plus
  // their key's parts, an array's elements one below it.
  int Base() const {
    if (open_.empty()) return headerDepth_;
    return open_.back().bracket == '{' ? open_.back().depth : open_.back().depth + 1;
  }

  void Value(char c) {
    if (c == '[' || c == '{') {
      open_.push_back({c, valueDepth_});
      if (c == '{') {
        StartKey(valueDepth_);
      } else {
        Note(++valueDepth_);
      }
    } else if (c == ']') {
      Close('[');
    } else if (c == '}') {
      Close('{');
    } else if (c == ',' && !open_.empty()) {
      if (open_.back().bracket == '{')
        StartKey(Base());
      else
        valueDepth_ = Base();
    }
  }

  void Close(char bracket) {
    if (open_.empty() || open_.back().bracket != bracket) return;  // malformed: the parser says so
    // Back at the depth of the value that just ended, so what follows is not counted as inside it.
    valueDepth_ = open_.back().depth;
    open_.pop_back();
    mode_ = Mode::Value;
  }

  void StartKeyAtLineStart() { StartKey(headerDepth_); }

  void Note(int depth) {
    if (depth > deepest_.depth) deepest_ = {depth, line_};
  }

  // From the opening quote to past the closing one; three quotes open a multi-line string.
  void SkipString(char quote) {
    // Run sends quotes here before looking at the mode, so a quoted key at a line's start must
    // open its key here.
    if (mode_ == Mode::LineStart) StartKeyAtLineStart();
    const bool multiLine = text_.substr(at_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''");
    at_ += multiLine ? 3 : 1;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\\' && quote == '"') {
        at_ += 2;
        continue;
      }
      if (c == '\n') {
        if (!multiLine) return;  // unterminated: the parser reports it
        ++line_;
      }
      if (c == quote && (!multiLine || text_.substr(at_, 3) == std::string_view(quote == '"' ? "\"\"\"" : "'''"))) {
        at_ += multiLine ? 3 : 1;
        return;
      }
      ++at_;
    }
  }

  std::string_view text_;
  int limit_;
  std::size_t at_ = 0;
  int line_ = 1;
  Mode mode_ = Mode::LineStart;
  int headerDepth_ = 0;
  int keyBase_ = 0;
  int parts_ = 0;
  int valueDepth_ = 0;
  std::vector<Open> open_;
  TomlNesting deepest_{0, 1};
};

}  // namespace

TomlNesting TomlNesting::Of(std::string_view text, int limit) { return Scanner(text, limit).Run(); }

}  // namespace engine
