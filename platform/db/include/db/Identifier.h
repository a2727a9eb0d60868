#pragma once
// The only way a column or table name chosen at run time reaches SQL.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace db {

// Returns name in double quotes when it is one of the allowed names
// (compared exactly); throws Error("Invalid identifier: <name>") otherwise.
std::string identifier(std::string_view name, std::span<const std::string_view> allowed);
std::string identifier(std::string_view name, std::initializer_list<std::string_view> allowed);

// Any name in double quotes, embedded quotes doubled: for names that come
// from a table definition (a driver creating the tables a file describes),
// never for names a user picks. An empty name or one holding a NUL throws
// Error("Invalid identifier: <name>").
std::string quoted(std::string_view name);

}  // namespace db
