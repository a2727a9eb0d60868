/*
 * Implements the Jet-style LIKE with * ? # and [sets], ignoring ASCII case, and installs it as
 * SQLite's like(). compile() turns a pattern into tokens and match() runs them over UTF-8 text one
 * code point at a time. likeMatch() does both on each call, while likeFunction() keeps the
 * compiled pattern with the running statement, so rows sharing a constant pattern do not compile
 * it again.
 */
#include "db/Like.h"

#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "Connection.h"

namespace db {
namespace {

// Decodes one UTF-8 code point at s[i], advancing i. A malformed byte counts
// as one character of its own value.
char32_t next(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length, and 0 marks a byte that cannot start a character. C3 A9 has
    // length 2 and decodes to (3 << 6) | 0x29 = 0xE9.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return c;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
        if ((cc >> 6) != 2) {
            ++i;
            return c;
        }
        cp = (cp << 6) | (cc & 0x3f);
    }
    i += static_cast<size_t>(len);
    return cp;
}

// Folds ASCII letters only; accented letters keep their case and must match exactly.
char32_t fold(char32_t c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

struct Range { char32_t lo, hi; };

struct Token {
    enum Type { Any, One, Digit, Char, Set } type;
    char32_t ch = 0;           // Char: folded
    bool negate = false;       // Set
    std::vector<Range> ranges; // Set
};

struct Pattern {
    std::vector<Token> tokens;
};

// Parses "[...]" starting just after '['. Returns false when unclosed.
bool parseSet(std::string_view p, size_t& i, Token& t) {
    // Works on a copy of the position, so i is unchanged when no ']' follows.
    size_t j = i;
    t.type = Token::Set;
    if (j < p.size() && p[j] == '!') {
        t.negate = true;
        ++j;
    }
    std::vector<char32_t> items;
    while (j < p.size() && p[j] != ']') items.push_back(next(p, j));
    if (j >= p.size()) return false;
    ++j;  // past ']'
    for (size_t k = 0; k < items.size(); ++k) {
        // A '-' makes a range only between two items; first or last in the set, as in "[-a]" or
        // "[a-]", it stands for itself.
        if (k + 2 < items.size() && items[k + 1] == '-') {
            char32_t lo = items[k], hi = items[k + 2];
            // A reversed range is put in order, so "[z-a]" equals "[a-z]".
            if (lo > hi) std::swap(lo, hi);
            t.ranges.push_back({lo, hi});
            k += 2;
        } else {
            t.ranges.push_back({items[k], items[k]});
        }
    }
    i = j;
    return true;
}

Pattern compile(std::string_view p) {
    Pattern out;
    size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        Token t{};
        if (c == '*') {
            ++i;
            // Adjacent stars mean the same as one and are merged.
            if (!out.tokens.empty() && out.tokens.back().type == Token::Any) continue;
            t.type = Token::Any;
        } else if (c == '?') {
            ++i;
            t.type = Token::One;
        } else if (c == '#') {
            ++i;
            t.type = Token::Digit;
        } else if (c == '[') {
            size_t j = i + 1;
            if (parseSet(p, j, t)) {
                i = j;
                // "[]" matches nothing and takes no character: drop it.
                if (t.ranges.empty() && !t.negate) continue;
            } else {
                ++i;  // an unclosed '[' stands for itself
                // parseSet() may already have set the type and negate, so the token starts afresh.
                t = Token{};
                t.type = Token::Char;
                t.ch = '[';
            }
        } else {
            t.type = Token::Char;
            // Folded once here, so matchOne() has to fold only the text's character.
            t.ch = fold(next(p, i));
        }
        out.tokens.push_back(std::move(t));
    }
    return out;
}

// Ranges are stored unfolded, so the character is tried as it is and in both cases: 'c' falls
// within "[A-F]" through 'C'.
bool inSet(const Token& t, char32_t c) {
    char32_t lower = fold(c);
    char32_t upper = c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c;
    bool hit = false;
    for (const Range& r : t.ranges) {
        if ((c >= r.lo && c <= r.hi) || (lower >= r.lo && lower <= r.hi) || (upper >= r.lo && upper <= r.hi)) {
            hit = true;
            break;
        }
    }
    // A set without ranges never hits, so "[!]" matches any one character.
    return hit != t.negate;
}

bool matchOne(const Token& t, char32_t c) {
    switch (t.type) {
    case Token::One: return true;
    case Token::Digit: return c >= '0' && c <= '9';
    case Token::Char: return fold(c) == t.ch;
    case Token::Set: return inSet(t, c);
    // match() handles stars before calling here.
    case Token::Any: return false;
    }
    return false;
}

// Iterative matching with one backtrack point: the last '*' seen. Linear in
// the text for each star, never exponential.
bool match(const Pattern& pat, std::string_view s) {
    // The pattern must cover the whole text. With "*ab" on "aab", the star first takes nothing:
    // 'a' matches, then 'b' fails against the second 'a'. The star then takes one 'a' and the rest
    // matches. Remembering the last star is enough, because whatever an earlier star could take in
    // addition, the last one can take as well.
    const auto& tk = pat.tokens;
    size_t ti = 0, si = 0;
    // SIZE_MAX means no star has been seen, so a mismatch is final.
    size_t starT = SIZE_MAX, starS = 0;
    while (si < s.size()) {
        if (ti < tk.size() && tk[ti].type == Token::Any) {
            starT = ti++;
            starS = si;
            continue;
        }
        if (ti < tk.size()) {
            // si moves only after a match; a failed try must not consume the character.
            size_t probe = si;
            char32_t c = next(s, probe);
            if (matchOne(tk[ti], c)) {
                si = probe;
                ++ti;
                continue;
            }
        }
        if (starT == SIZE_MAX) return false;
        // Let the last star swallow one more character and retry after it.
        ti = starT + 1;
        // Advances by a whole code point, so a retry never starts inside a multi-byte character.
        next(s, starS);
        si = starS;
    }
    while (ti < tk.size() && tk[ti].type == Token::Any) ++ti;
    // Tokens left over at the end of the text, other than stars, still wanted a character.
    return ti == tk.size();
}

void deletePattern(void* p) { delete static_cast<Pattern*>(p); }

void likeFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    // The SQL expression x LIKE y calls like(y, x), so the pattern is argv[0] and the text
    // argv[1]. A null on either side gives null, neither true nor false.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    // The bytes are counted after sqlite3_value_text(), which may convert the value to UTF-8 and
    // so change its length.
    std::string_view ts(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(argv[1])));
    // The pattern is usually the same for every row: keep it compiled.
    if (const auto* kept = static_cast<const Pattern*>(sqlite3_get_auxdata(ctx, 0))) {
        sqlite3_result_int(ctx, match(*kept, ts) ? 1 : 0);
        return;
    }
    const char* p = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    std::string_view ps(p ? p : "", static_cast<size_t>(sqlite3_value_bytes(argv[0])));
    // An exception must not pass through the engine's C frames, so running out of memory becomes
    // an SQL error.
    try {
        auto fresh = std::make_unique<Pattern>(compile(ps));
        // The match runs before the pattern is handed over, as it may no longer exist afterwards.
        sqlite3_result_int(ctx, match(*fresh, ts) ? 1 : 0);
        // The engine owns it from here, and may free it at once.
        sqlite3_set_auxdata(ctx, 0, fresh.release(), deletePattern);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

}  // namespace

bool likeMatch(std::string_view pattern, std::string_view text) { return match(compile(pattern), text); }

namespace detail {

void registerLike(sqlite3* db) {
    // Registering two arguments replaces the function behind the plain LIKE operator on this
    // connection. LIKE with ESCAPE calls a three-argument like() and keeps the built-in rules.
    int rc = sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                                        nullptr, likeFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) throwLast(db, rc);
}

}  // namespace detail
}  // namespace db
