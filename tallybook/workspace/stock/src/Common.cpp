#include "stock/Common.h"

#include "db/Error.h"

namespace tb {

Common_State& Common() {
    static Common_State state;
    return state;
}

void Reset_Common() { Common() = Common_State{}; }

const std::shared_ptr<db::Database>& Master_DB() {
    const std::shared_ptr<db::Database>& db = Common().Master_DB_Handle;
    if (!db || !db->isOpen()) throw db::Error("No database is open.");
    return db;
}

}  // namespace tb
