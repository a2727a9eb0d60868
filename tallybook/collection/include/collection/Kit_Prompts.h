#pragma once
// The kit's boxes and dialogs (LodeUtil, and the kit libraries loaded in
// Tallybook's process) shown through the forms prompts seam.

namespace tb {

// Makes the kit's message boxes forms::message boxes (OK, the kit's title
// and icon) and its modal dialogs go through forms::runModal. Call once at
// start, before the kit is first used.
void Install_Kit_Prompts();

}  // namespace tb
