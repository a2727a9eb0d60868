/*
 * Runs one exchange window modally: the database, the upload flag and the posting callback are all
 * set before the modal run, which blocks until it ends.
 */
#include "collection/Palm_Exchange.h"

#include "collection/Frm_Lode_Forms.h"
#include "forms/Prompts.h"

namespace tb {

void Run_Palm_Exchange(const Palm_Exchange_Request& request) {
    // Deleted only after the modal run returned.
    const auto window = std::make_unique<Frm_Lode_Forms>(request.sync_window);
    window->Set_Frm_Main(request.sync_window);
    window->Set_Database(request.database);
    window->Set_Upload_Flag(request.upload);
    window->Set_Posting(request.post);
    forms::runModal(*window);
}

}  // namespace tb
