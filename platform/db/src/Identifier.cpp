/*
 * Makes names fit to stand in SQL text, where they cannot be bound as parameters.
 */
#include "db/Identifier.h"

#include "db/Error.h"

namespace db {

std::string quoted(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos)
        throw Error("Invalid identifier: " + std::string(name));
    std::string out = "\"";
    for (char c : name) {
        // A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
        // early.
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// The match is exact, including letter case, and an empty list refuses every name.
std::string identifier(std::string_view name, std::span<const std::string_view> allowed) {
    for (std::string_view a : allowed)
        if (a == name) return quoted(name);
    throw Error("Invalid identifier: " + std::string(name));
}

std::string identifier(std::string_view name, std::initializer_list<std::string_view> allowed) {
    return identifier(name, std::span<const std::string_view>(allowed.begin(), allowed.size()));
}

}  // namespace db
