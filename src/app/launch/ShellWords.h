#pragma once
// Splitting a line of parameters into words as a POSIX shell does, so that
// +name "John Doe" reaches the game as two arguments and not three.

#include <string>
#include <string_view>
#include <vector>

namespace orvalin {

// Words are separated by blanks and control characters. Inside single quotes
// every character stands for itself; inside double quotes a backslash escapes
// only \ " $ and `; outside quotes a backslash escapes the next character.
// Quotes join what they enclose to the word around them ("a"'b'c is abc), an
// empty pair makes an empty word, and a quote left open runs to the end.
std::vector<std::string> SplitShellWords(std::string_view text);

} // namespace orvalin
