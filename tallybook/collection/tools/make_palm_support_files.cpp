// make_palm_support_files FOLDER: writes the seven empty exchange databases
// into FOLDER (data/Palm Support Files of the source tree is made with it).
#include <QFile>
#include <cstdio>
#include <string>

#include "Exchange_Maker.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    int failed = 0;
    for (const tb::Exchange_File file : tb::All_Exchange_Files) {
        const std::string path = std::string(argv[1]) + "/" + QFile::encodeName(tb::Exchange_File_Name(file)).toStdString();
        std::remove(path.c_str());
        if (!tb::Make_Exchange_File(path, file)) {
            std::fprintf(stderr, "%s: not made\n", path.c_str());
            failed = 1;
        }
    }
    return failed;
}
