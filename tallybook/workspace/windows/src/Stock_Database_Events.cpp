/*
 * Passes the stock database's replaced callback on as a Qt signal with the path.
 */
#include "windows/Stock_Database_Events.h"

namespace tb {

Stock_Database_Events::Stock_Database_Events(Stock_Database& stock, QObject* parent)
    : QObject(parent), subscription_(stock.on_replaced([this](const QString& path) { emit replaced(path); })) {}

}  // namespace tb
