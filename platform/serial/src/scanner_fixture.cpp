/*
 * Turns fixture text into the scanner's numbered record lists and back. Parsing appends to the
 * lists it is handed and stores fields in Windows-1252. Formatting walks the lists by file number
 * and writes UTF-8, so blank lines, comments and the interleaving of files are not kept.
 */
#include "cradlesim/scanner_fixture.h"

#include "cradlesim/cp1252.h"

namespace cradlesim {

// Returns an empty string on success, else a message with the 1-based line number; records from
// earlier lines stay in files.
std::string parseScannerFixture(std::string_view text, ScanFiles& files) {
    int number = 0;
    while (!text.empty()) {
        ++number;
        const std::size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.size() < 2 || line[0] < '0' || line[0] > '6' || line[1] != ':')
            return "line " + std::to_string(number) + ": \"<file 0-6>: fields\" expected";
        std::string_view rest = line.substr(2);
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        ScanFields fields;
        // "6:" alone stores a record without fields, while "A~~4" gives three, the middle one
        // empty.
        if (!rest.empty()) {
            for (;;) {
                const std::size_t tilde = rest.find('~');
                fields.push_back(utf8ToCp1252(rest.substr(0, tilde)));
                if (tilde == std::string_view::npos) break;
                rest.remove_prefix(tilde + 1);
            }
        }
        files[static_cast<std::size_t>(line[0] - '0')].push_back(std::move(fields));
    }
    return {};
}

std::string formatScannerFiles(const ScanFiles& files) {
    std::string out;
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (const auto& record : files[i]) {
            out += std::to_string(i) + ": ";
            for (std::size_t k = 0; k < record.size(); ++k) {
                if (k > 0) out.push_back('~');
                out += cp1252ToUtf8(record[k]);
            }
            out.push_back('\n');
        }
    }
    return out;
}

}  // namespace cradlesim
