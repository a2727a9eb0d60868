#pragma once
// The stock database's replacement as a Qt signal, for windows and models
// that hold on to data read from it.

#include <QObject>
#include <QString>

#include "stock/Stock_Database.h"

namespace tb {

class Stock_Database_Events : public QObject {
    Q_OBJECT
public:
    // Listens to `stock` for as long as this object lives; `stock` must
    // outlive it.
    explicit Stock_Database_Events(Stock_Database& stock, QObject* parent = nullptr);

signals:
    // The current database changed: path of the new one, "" for none. The
    // database held before is still alive while the slots run.
    void replaced(const QString& path);

private:
    Stock_Database::Subscription subscription_;
};

}  // namespace tb
