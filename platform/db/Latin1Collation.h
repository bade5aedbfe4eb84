#pragma once

#include <string>
#include <string_view>

// How the server compares latin1 text under latin1_swedish_ci, the collation a latin1 table takes
// unless it names another: two texts are equal for the server exactly when their keys are. Letter
// case and most accents do not count, and it takes "\", Ä and Æ for one letter, as it does "]"
// and Ö, "[" and Å, and Y, Ü and Ý; nor do blanks at the end count.
std::string latin1SwedishKey(std::string_view latin1);
