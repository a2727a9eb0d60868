// lodestar_reg: reads and writes the registry stand-in's hive files.
//   lodestar_reg [--dir DIR] get    HIVE KEY NAME          prints the value
//   lodestar_reg [--dir DIR] set    HIVE KEY NAME sz TEXT
//   lodestar_reg [--dir DIR] set    HIVE KEY NAME dword NUMBER
//   lodestar_reg [--dir DIR] delete HIVE KEY [NAME]        a value, or the key
//   lodestar_reg [--dir DIR] create HIVE KEY               an empty key
//   lodestar_reg [--dir DIR] list   HIVE KEY               subkey names, one a line
//   lodestar_reg [--dir DIR] dump   HIVE                   prints the hive file
// NAME "@" is the key's default value. Exit code 0 on success, 1 when the
// value or key is missing, 2 on a usage or file error. Every write goes
// through registry::Update_Hive, so concurrent writers lose nothing.
#include "registry.h"

#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: lodestar_reg [--dir DIR] get|set|delete|create|list|dump HIVE [KEY [NAME [sz|dword VALUE]]]\n";
    return 2;
}

std::string value_name(const std::string& arg) { return arg == "@" ? std::string() : arg; }

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::filesystem::path dir = registry::Registry_Dir();
    if (args.size() >= 2 && args[0] == "--dir") {
        dir = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() < 2) return usage();
    auto hive = registry::Parse_Hive(args[1]);
    if (!hive) return usage();
    const std::string& cmd = args[0];
    try {
        if (cmd == "dump" || cmd == "get" || cmd == "list") {
            registry::Hive_File file(*hive);
            file.Load(dir);
            if (cmd == "dump" && args.size() == 2) {
                std::cout << file.Serialize();
                return 0;
            }
            if (cmd == "list" && args.size() == 3) {
                if (!file.Key_Exists(args[2])) return 1;
                for (const std::string& name : file.Subkeys(args[2])) std::cout << name << "\n";
                return 0;
            }
            if (cmd == "get" && args.size() == 4) {
                auto v = file.Get(args[2], value_name(args[3]));
                if (!v) return 1;
                if (auto d = v->as_dword()) {
                    std::cout << *d << "\n";
                } else {
                    std::string text = v->data;
                    if (!text.empty() && text.back() == '\0') text.pop_back();
                    std::cout << text << "\n";
                }
                return 0;
            }
            return usage();
        }
        if (cmd == "set" && args.size() == 6) {
            registry::Value v;
            if (args[4] == "sz") {
                v = registry::Value::sz(args[5]);
            } else if (args[4] == "dword") {
                uint32_t n = 0;
                const std::string& t = args[5];
                auto r = std::from_chars(t.data(), t.data() + t.size(), n);
                if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return usage();
                v = registry::Value::dword(n);
            } else {
                return usage();
            }
            registry::Update_Hive(*hive, [&](registry::Hive_File& file) {
                file.Set(args[2], value_name(args[3]), v);
                return true;
            }, dir);
            return 0;
        }
        if (cmd == "create" && args.size() == 3) {
            registry::Update_Hive(*hive, [&](registry::Hive_File& file) {
                file.Create_Key(args[2]);
                return true;
            }, dir);
            return 0;
        }
        if (cmd == "delete" && (args.size() == 3 || args.size() == 4)) {
            bool removed = false;
            registry::Update_Hive(*hive, [&](registry::Hive_File& file) {
                removed = args.size() == 3 ? file.Remove_Key(args[2])
                                           : file.Remove_Value(args[2], value_name(args[3]));
                return removed;
            }, dir);
            return removed ? 0 : 1;
        }
        return usage();
    } catch (const std::exception& e) {
        std::cerr << "lodestar_reg: " << e.what() << "\n";
        return 2;
    }
}
