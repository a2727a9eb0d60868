/*
 * Keeps one shared state, built on first use; resetting it also releases the database.
 */
#include "stock/Common.h"

#include "stock/Stock_Database.h"

namespace tb {

Common_State& Common() {
    static Common_State state;
    return state;
}

void Reset_Common() {
    Common() = Common_State{};
    Stock_DB().release();
}

}  // namespace tb
