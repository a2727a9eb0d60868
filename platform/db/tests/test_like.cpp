#include <gtest/gtest.h>

#include "TempDir.h"
#include "db/Database.h"
#include "db/Like.h"

namespace {

struct LikeCase {
    const char* pattern;
    const char* text;
    bool match;
};

const LikeCase kCases[] = {
    // '*' any run, also none; the whole text must match
    {"*", "", true},
    {"*", "anything", true},
    {"abc*", "abcdef", true},
    {"abc*", "xabc", false},
    {"*def", "abcdef", true},
    {"a*c", "abbbc", true},
    {"a*c", "ac", true},
    {"a*c", "acb", false},
    {"abc", "abcd", false},
    {"", "", true},
    {"", "a", false},
    {"**b", "ab", true},
    // '?' one character: a code point, not a byte
    {"?", "a", true},
    {"?", "", false},
    {"?", "ab", false},
    {"?", "\xC3\xA9", true},            // é
    {"??", "\xC3\xA9", false},
    {"a?c", "a\xE2\x82\xAC" "c", true}, // a€c
    // '#' one digit
    {"#", "7", true},
    {"#", "x", false},
    {"A-###", "A-123", true},
    {"A-###", "A-12", false},
    // lists and ranges
    {"[abc]", "b", true},
    {"[abc]", "d", false},
    {"[a-c]x", "bx", true},
    {"[a-c]x", "dx", false},
    {"[!abc]", "d", true},
    {"[!abc]", "a", false},
    {"[!a-z]", "5", true},
    {"[a-]", "-", true},
    {"[ab-]", "-", true},
    {"[0-9][0-9]", "42", true},
    // wildcards as literals inside brackets
    {"[*]", "*", true},
    {"[*]", "a", false},
    {"[?]", "?", true},
    {"[?]", "a", false},
    {"[#]", "#", true},
    {"[#]", "1", false},
    {"[[]", "[", true},
    {"a[*]b", "a*b", true},
    // stand for themselves
    {"100%", "100%", true},
    {"100%", "1000", false},
    {"a_b", "a_b", true},
    {"a_b", "axb", false},
    {"a]b", "a]b", true},
    {"!a", "!a", true},
    {"[abc", "[abc", true},   // unclosed '[': literal
    {"[abc", "a", false},
    {"x[", "x[", true},
    // ASCII case folding, as NOCASE
    {"ABC", "abc", true},
    {"abc*", "ABCdef", true},
    {"[A-C]", "b", true},
    {"[a-c]", "B", true},
    {"[!a]", "A", false},
    {"\xC3\x89", "\xC3\xA9", false},  // É is not é (ASCII folding only)
    // quotes and dashes are ordinary
    {"it's*", "it's here", true},
    {"*\"q\"*", "say \"q\" now", true},
    {"a-b", "a-b", true},
};

TEST(Like, PatternTable) {
    for (const auto& c : kCases)
        EXPECT_EQ(db::likeMatch(c.pattern, c.text), c.match) << "'" << c.text << "' LIKE '" << c.pattern << "'";
}

TEST(Like, StarsBacktrackInLinearTime) {
    // Naive recursion explores every way to split the text among the stars.
    const std::string text(20000, 'a');
    EXPECT_FALSE(db::likeMatch("*a*a*a*a*a*a*a*a*b", text));
    EXPECT_TRUE(db::likeMatch("*a*a*a*a*a*a*a*a*", text));
}

// In SQL "X LIKE Y" is like(Y, X): the pattern comes first. Every connection
// has it, and a NULL operand gives NULL.
TEST(Like, ReplacesTheBuiltInOnEveryConnection) {
    TempDir dir;
    db::Database d = db::Database::createNew(dir.file("l.db"));
    d.exec("CREATE TABLE t(s TEXT COLLATE NOCASE)");
    auto ins = d.prepare("INSERT INTO t VALUES (?1)");
    for (const char* s : {"ABC-1", "abc_2", "abc%3", "xyz", "A*B"}) ins.bind(1, s).run();
    ins.bind(1, nullptr).run();

    auto check = [&](db::Database& conn, const char* pattern, std::int64_t expected) {
        auto st = conn.prepare("SELECT count(*) FROM t WHERE s LIKE ?1");
        st.bind(1, pattern);
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), expected) << pattern;
    };
    check(d, "abc*", 3);
    check(d, "abc%", 0);       // '%' is literal: no row is exactly "abc%"
    check(d, "abc%3", 1);
    check(d, "abc_2", 1);
    check(d, "*[_]*", 1);
    check(d, "??" "?-#", 1);
    check(d, "A[*]B", 1);

    db::Database other = db::Database::open(d.path());
    check(other, "ABC*", 3);

    auto nulls = d.prepare("SELECT NULL LIKE 'a', 'a' LIKE NULL, like('a*', 'abc'), 'abc' LIKE 'a*'");
    ASSERT_TRUE(nulls.step());
    EXPECT_TRUE(nulls.isNull(0));
    EXPECT_TRUE(nulls.isNull(1));
    EXPECT_EQ(nulls.int64(2), 1);
    EXPECT_EQ(nulls.int64(3), 1);

    // A column as the pattern (not constant across rows) works too.
    d.exec("CREATE TABLE p(pat TEXT, txt TEXT)");
    d.exec("INSERT INTO p VALUES ('a*', 'abc'), ('#', 'x'), ('[!x]', 'y')");
    auto cols = d.prepare("SELECT group_concat(txt LIKE pat) FROM (SELECT * FROM p ORDER BY rowid)");
    ASSERT_TRUE(cols.step());
    EXPECT_EQ(cols.text(0), "1,0,1");
}

}  // namespace
