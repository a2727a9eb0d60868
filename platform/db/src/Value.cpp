/*
 * Translates between type names and value kinds, and words the error for a value read as the wrong
 * type. Statement hands declaredKind() the type from a column's declaration and uses the result to
 * tell apart kinds that share a storage form, such as amounts and plain integers.
 */
#include "db/Value.h"

#include <cctype>

#include "db/Error.h"

namespace db {

void Value::throwMismatch() const {
    if (isNull()) throw Error("Invalid use of Null");
    throw Error("Type mismatch");
}

const char* kindName(Kind k) {
    switch (k) {
    case Kind::Null: return "Null";
    case Kind::Bool: return "Bool";
    case Kind::Int64: return "Int64";
    case Kind::Double: return "Double";
    case Kind::Currency: return "Currency";
    case Kind::Text: return "Text";
    case Kind::DateTime: return "DateTime";
    case Kind::Bytes: return "Bytes";
    }
    // Reached only by a number that is none of the enumerators.
    return "?";
}

// The length part is cut first, then outer spaces, then case is ignored: " varchar (20)" becomes
// VARCHAR and gives Text. The whole name must match, so "UNSIGNED INT" gives Null.
Kind declaredKind(std::string_view t) {
    if (auto paren = t.find('('); paren != std::string_view::npos) t = t.substr(0, paren);
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    // The limit keeps the copy inside up; no name in the table is longer than 10 characters.
    if (t.empty() || t.size() > 16) return Kind::Null;
    char up[17];
    for (size_t i = 0; i < t.size(); ++i)
        up[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(t[i])));
    std::string_view u(up, t.size());
    struct Entry { std::string_view name; Kind kind; };
    static constexpr Entry table[] = {
        {"BIT", Kind::Bool},          {"BOOLEAN", Kind::Bool},    {"YESNO", Kind::Bool},
        {"CURRENCY", Kind::Currency}, {"MONEY", Kind::Currency},
        {"DATETIME", Kind::DateTime}, {"DATE", Kind::DateTime},
        {"DOUBLE", Kind::Double},     {"FLOAT", Kind::Double},    {"REAL", Kind::Double},
        {"INTEGER", Kind::Int64},     {"INT", Kind::Int64},       {"LONG", Kind::Int64},
        {"COUNTER", Kind::Int64},     {"BIGINT", Kind::Int64},    {"SMALLINT", Kind::Int64},
        {"TEXT", Kind::Text},         {"VARCHAR", Kind::Text},    {"CHAR", Kind::Text},
        {"MEMO", Kind::Text},         {"LONGTEXT", Kind::Text},
        {"BLOB", Kind::Bytes},        {"LONGBINARY", Kind::Bytes}, {"BINARY", Kind::Bytes},
    };
    for (const auto& e : table)
        if (e.name == u) return e.kind;
    return Kind::Null;
}

}  // namespace db
