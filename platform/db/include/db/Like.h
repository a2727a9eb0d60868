#pragma once
// Jet's LIKE, as registered on every connection.

#include <string_view>

namespace db {

// True when the whole UTF-8 text matches the pattern. Wildcards: '*' any run
// (also none), '?' one character, '#' one digit, [abc] / [a-z] one of the
// list, [!abc] one not in it; [*] [?] [#] [[] the literal character. '%',
// '_', and ']' or '!' outside brackets, and an unclosed '[', stand for
// themselves. Letters compare with ASCII case folding. In SQL,
// "X LIKE Y" calls like(Y, X) and a NULL operand gives NULL.
bool likeMatch(std::string_view pattern, std::string_view text);

}  // namespace db
