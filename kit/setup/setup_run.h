// RuntimeSetup's run: the command line, the script, the registration steps,
// the restart of HotSync Manager and the two install dialogs, over a SetupUi.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"
#include "setup_script.h"
#include "setup_ui.h"

namespace runtime_setup {

// Runs every step args (the parameters, without the program name) asks for
// and returns the exit code: 1 after any error box, else 0. Calls LodeUtil
// (users, install folder, queue, flush, folders) and the registry stand-in.
int RunSetupSteps(const std::vector<std::string>& args, SetupUi& ui);

}  // namespace runtime_setup
