#pragma once

#include <string_view>

namespace orbwander {

// The quick way to the float nearest to a plain decimal text ("-1.70710683", "5E-06",
// "123456.7"): at most 15 significant digits and a small exponent make it one correctly
// rounded double operation and a rounding to float, which is exact unless the double lands
// on a tie between two floats. None for every other text, for such a tie and for results
// outside the normal float range: the caller then converts the text the full way.
class DecimalFloat {
 public:
  // True with the value in `value`; false (and `value` unchanged) to ask for the full way.
  static bool Quick(std::string_view text, float& value);
  // The same for the number at the start of [begin, end): the end of its text, or nullptr
  // to ask for the full way. Quick takes a text exactly when this reads to its end.
  static const char* QuickPrefix(const char* begin, const char* end, float& value);
};

}  // namespace orbwander
