// The grid model of the main window's data sets: the ordered list of row
// keys from a key-list query, and the row data read by key as the view needs
// it, in blocks. One instance per data set; several views may share it and
// its selection model (one current row per data set).
#pragma once

#include <QAbstractTableModel>
#include <QItemSelectionModel>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "windows/Data_Set_Queries.h"
#include "windows/Grid_Columns.h"
#include "db/Database.h"
#include "db/Value.h"
#include "stock/Stock_Database.h"

namespace tb {

class Data_Set_Model : public QAbstractTableModel {
    Q_OBJECT
public:
    // The role that gives a cell's stored value: keys and numbers as
    // qlonglong or double, currency as qlonglong ten-thousandths, text as
    // QString, Method as its code, dates as "YYYY-MM-DD HH:MM:SS"; null as an
    // invalid QVariant.
    static constexpr int Raw_Role = Qt::UserRole + 1;
    static constexpr int Block_Size = 64;

    // Reads from stock's current database, taken anew for every query and
    // never kept; `stock` must outlive the model. When stock's database is
    // replaced, the rows read so far are dropped and the next requery runs
    // its SELECT.
    Data_Set_Model(const Data_Set_Layout& layout, Stock_Database& stock, QObject* parent = nullptr);

    // Runs the key-list query (its first column is the key) and shows its
    // rows. The SELECT is skipped while the query and the database's write
    // stamp are unchanged and the database was not replaced. Either way the current
    // row becomes row 0 (none when empty) and the views scroll to the top.
    // Returns true when the query ran. Without a database the view becomes
    // empty. Throws db::Error when the query fails; the rows shown before stay.
    bool requery(const Sql_Query& query);
    // Runs the last query again (same skip rule); an empty view without one.
    bool requery_again();
    // Forgets the skip state, so the next requery runs its SELECT.
    void invalidate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    // A cell, its row read by key with its block as the view needs it.
    // When a block cannot be read (another program holds the write lock),
    // no further block is read until the next requery or a replaced
    // database: the grid shows the rows it has, a paint waits out at most
    // one busy timeout, and the failure is reported once through Log_Error
    // (routine: the model's objectName) when control returns to the event
    // loop. A deleted or unreadable row shows empty cells.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const Data_Set_Layout& layout() const { return layout_; }
    QItemSelectionModel* selection() const { return selection_; }

    // Key of a row; nullopt outside the list.
    std::optional<int64_t> key_at(int row) const;
    // The current row, -1 when none.
    int current_row() const;
    std::optional<int64_t> current_key() const { return key_at(current_row()); }
    // Makes the first row with this key current and scrolls to it; false
    // (nothing moves) when the key is not in the list.
    bool move_to_key(int64_t key);
    // Makes a row current and scrolls to it; false outside the list.
    bool move_to_row(int row);
    // Stored value of a cell by column name; nullopt when the row's data is
    // gone, cannot be read now (see data()) or the column is unknown.
    std::optional<db::Value> stored_value(int row, const std::string& column) const;
    // The picture shown in every "Barcodes" cell.
    void Set_Barcode_Picture(const QVariant& picture) { barcode_picture_ = picture; }
    // Number of SELECTs of key lists run so far (for tests and benchmarks).
    int64_t queries_run() const { return queries_run_; }

signals:
    // The current row changed by requery or move; views scroll to index.
    void positioned(const QModelIndex& index);

private:
    struct Block {
        std::vector<std::vector<db::Value>> rows;   // aligned with keys_[first..]
        std::vector<bool> present;
    };
    // The block holding row, read when missing; nullptr without a database
    // or when the read failed.
    const Block* block_for(int row) const;
    // Reports a failed block read once, after the paint that met it.
    void report_read_failure(const QString& description) const;
    void set_current(int row);

    // Drops what was read from the database held before.
    void database_replaced();
    // Every cell may show otherwise now: the views repaint.
    void emit_all_changed();

    Data_Set_Layout layout_;
    Stock_Database& stock_;
    QItemSelectionModel* selection_;
    std::vector<int64_t> keys_;
    std::vector<int> bound_columns_;           // column index -> position in a fetched row, -1 unbound
    std::vector<std::string> fetched_columns_; // columns read per row, in order
    std::string fetch_sql_;

    std::optional<Sql_Query> last_query_;
    db::WriteStamp last_stamp_{};
    bool have_state_ = false;
    int64_t queries_run_ = 0;

    QVariant barcode_picture_;
    mutable std::unordered_map<int, Block> blocks_;
    mutable std::list<int> block_order_;   // most recently used first
    mutable bool read_failed_ = false;      // a block read failed since the last requery
};

}  // namespace tb
