/*
 * Puts a test table on the simulated handheld in three steps: it writes a tab-separated layout
 * file, has the Perl script turn that into a database file, and has the simhandheld tool install
 * the result. Both steps outside this program report through one status and one output text, which
 * end up in the exception on failure.
 */
#include "collection/testing/Handheld_Tables.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "kit/KitTestSupport.h"

namespace tb::testing {

std::string Handheld_Table_Name(Exchange_File file) {
    return "EHNZ70100_" + Exchange_File_Name(file).toUpper().section('.', 0, 0).toStdString();
}

void Put_Handheld_Table(const Handheld_Place& place, Exchange_File file, const std::vector<Handheld_Record>& records) {
    // The names are fixed, so calls that run at the same time need separate scratch folders.
    const std::string layout = place.scratch + "/table.layout", pdb = place.scratch + "/table.pdb";
    {
        // The stream's block ends before the script starts, which closes the file and flushes it
        // to disk.
        std::ofstream out(layout, std::ios::trunc);
        out << "name\t" << Handheld_Table_Name(file) << "\ncreator\tHNZ7\n";
        const auto columns = Exchange_Table_Columns(file);
        for (const Exchange_Column& c : columns) {
            const char letter = c.type == kFieldText ? 'C' : c.type == kFieldNumeric ? 'F' : 'L';
            out << "field\t" << c.name << '\t' << letter << '\t' << c.width << '\t' << int(c.decimals) << '\n';
        }
        for (const Handheld_Record& r : records) {
            // An attribute byte is recognised by the count alone: with three columns, four cells
            // mean that the first is the attribute. Otherwise "00" is written.
            const bool attribute = r.size() == columns.size() + 1;
            out << "record\t" << (attribute ? r[0] : "00");
            for (std::size_t i = attribute ? 1 : 0; i < r.size(); ++i) out << '\t' << r[i];
            out << '\n';
        }
    }
    const char* source = std::getenv("TB_SOURCE_DIR");
    if (source == nullptr) throw std::runtime_error("TB_SOURCE_DIR is not set");
    int status = -1;
    std::string output = kittest::Run("perl '" + std::string(source) + "/tallybook/collection/tests/palm_table.pl' '" +
                                          layout + "' '" + pdb + "' 2>&1",
                                      &status);
    // The install runs only on a fresh database file; after a failed script, its status and output
    // stand.
    if (status == 0) {
        output = kittest::Run("'" + place.simhandheld + "' put '" + place.handheld + "' '" + pdb + "' 2>&1", &status);
    }
    if (status != 0) throw std::runtime_error(Handheld_Table_Name(file) + ": " + output);
}

}  // namespace tb::testing
