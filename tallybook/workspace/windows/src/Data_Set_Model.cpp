/*
 * A table model that holds the keys of its whole result but reads the rows themselves only when
 * cells ask for them. requery runs the query for the keys and resets the model; data and
 * stored_value then go through block_for, which reads a block of rows by key and caches it. A
 * repeated query on an unchanged database is skipped by comparing write stamps. After a failed
 * read no further block is read until a requery or a database change clears read_failed_. The
 * current row lives in selection_, and set_current announces each positioning with positioned.
 */
#include "windows/Data_Set_Model.h"

#include <algorithm>

#include "db/Statement.h"
#include "stock/Double_Text.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Codes.h"
#include "windows/Stock_Database_Events.h"

namespace tb {
namespace {

// The most blocks kept at once; beyond that the least recently used one is dropped and read again
// when needed.
constexpr size_t kMaxBlocks = 32;

// The value for Raw_Role, unformatted: a Currency gives its raw integer and not the amount
// displayed, a Bool gives 1 or 0, and a date gives text. NULL and Bytes both come out as an
// invalid QVariant, so the caller cannot tell them apart.
QVariant raw_variant(const db::Value& v) {
    switch (v.kind()) {
    case db::Kind::Null: return {};
    case db::Kind::Bool: return QVariant(qlonglong(v.get<bool>() ? 1 : 0));
    case db::Kind::Int64: return QVariant(qlonglong(v.get<std::int64_t>()));
    case db::Kind::Double: return QVariant(v.get<double>());
    case db::Kind::Currency: return QVariant(qlonglong(v.get<db::Currency>().raw));
    case db::Kind::Text: return QVariant(QString::fromStdString(v.get<std::string>()));
    case db::Kind::DateTime: return QVariant(QString::fromStdString(v.get<db::DateTime>().toString()));
    case db::Kind::Bytes: return {};
    }
    return {};
}

std::optional<double> as_number(const db::Value& v) {
    if (auto p = v.getIf<std::int64_t>()) return static_cast<double>(*p);
    if (auto p = v.getIf<double>()) return *p;
    if (auto p = v.getIf<bool>()) return *p ? 1.0 : 0.0;
    if (auto p = v.getIf<db::Currency>()) return p->toDouble();
    return std::nullopt;
}

QString two(int n) { return QString::number(n).rightJustified(2, QChar('0')); }

// Formats by the column's kind first; a value whose type does not fit falls through to plain text
// or number at the end, except in a Method column, which stays empty. An integer in a Currency
// column is taken as a raw currency value. A date of 5 March 2024, 7:04:09, shows as "03/05/2024
// 07:04:09" in a Date_Time column, but as nothing in a column of another kind, since it is neither
// text nor number.
QString display_text(const db::Value& v, Cell_Kind kind) {
    if (v.isNull()) return {};
    switch (kind) {
    case Cell_Kind::Currency:
        if (auto c = v.getIf<db::Currency>()) return QString::fromStdString(Currency_Display(c->raw));
        if (auto i = v.getIf<std::int64_t>()) return QString::fromStdString(Currency_Display(*i));
        break;
    case Cell_Kind::Method:
        if (auto i = v.getIf<std::int64_t>()) return tb::Method_Display_Text(*i);
        return {};
    case Cell_Kind::Date_Time:
        if (auto t = v.getIf<db::DateTime>())
            return two(t->month) + "/" + two(t->day) + "/" + QString::number(t->year) + " " + two(t->hour) +
                   ":" + two(t->minute) + ":" + two(t->second);
        break;
    case Cell_Kind::Yes_No:
        if (auto n = as_number(v)) return *n != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
        break;
    case Cell_Kind::Number:
        if (auto n = as_number(v)) return QString::fromStdString(Double_Text(*n));
        break;
    default: break;
    }
    if (auto s = v.getIf<std::string>()) return QString::fromStdString(*s);
    if (auto n = as_number(v)) return QString::fromStdString(Double_Text(*n));
    return {};
}

}  // namespace

// Works out the columns to fetch and builds the block query once. The key is always fetched at
// position 0, which block_for relies on, and a column shown twice is fetched once. bound_columns_
// maps each shown column to its fetched position, -1 for one without data: key "ID" with columns
// "ID", "" and "Qty" fetches ID and Qty and maps to 0, -1, 1. The query always has Block_Size
// parameters, so a single cached statement serves short blocks too.
Data_Set_Model::Data_Set_Model(const Data_Set_Layout& layout, Stock_Database& stock, QObject* parent)
    : QAbstractTableModel(parent), layout_(layout), stock_(stock), selection_(new QItemSelectionModel(this, this)) {
    auto* events = new Stock_Database_Events(stock_, this);
    connect(events, &Stock_Database_Events::replaced, this, [this] { database_replaced(); });
    fetched_columns_.push_back(layout_.key);
    for (const Column_Layout& c : layout_.columns) {
        if (c.column.empty()) {
            bound_columns_.push_back(-1);
            continue;
        }
        auto it = std::find(fetched_columns_.begin(), fetched_columns_.end(), c.column);
        if (it == fetched_columns_.end()) {
            fetched_columns_.push_back(c.column);
            it = fetched_columns_.end() - 1;
        }
        bound_columns_.push_back(static_cast<int>(it - fetched_columns_.begin()));
    }
    fetch_sql_ = "SELECT ";
    for (size_t i = 0; i < fetched_columns_.size(); ++i) {
        if (i) fetch_sql_ += ", ";
        fetch_sql_ += "\"" + fetched_columns_[i] + "\"";
    }
    fetch_sql_ += " FROM " + layout_.table + " WHERE " + layout_.key + " IN (";
    for (int i = 0; i < Block_Size; ++i) fetch_sql_ += i ? ",?" : "?";
    fetch_sql_ += ")";
}

// Returns true only when the query was really run. With the database closed the model is emptied,
// but the query is remembered so that requery_again can run it later. The same query with an
// unchanged write stamp keeps the rows; even then the position goes back to the first row. The
// query's first column must be the integer key, and its order becomes the row order.
bool Data_Set_Model::requery(const Sql_Query& query) {
    if (!stock_.is_open()) {
        beginResetModel();
        keys_.clear();
        blocks_.clear();
        block_order_.clear();
        read_failed_ = false;
        endResetModel();
        last_query_ = query;
        have_state_ = false;
        set_current(-1);
        return false;
    }
    const std::shared_ptr<db::Database> database = stock_.current();
    db::WriteStamp stamp = database->writeStamp();
    if (have_state_ && last_query_ && *last_query_ == query && stamp == last_stamp_) {
        if (read_failed_) {   // the rows that could not be read are read again
            read_failed_ = false;
            emit_all_changed();
        }
        set_current(keys_.empty() ? -1 : 0);
        return false;
    }
    // Collected aside before the reset begins: if the query throws, the model keeps its former
    // rows and keys.
    std::vector<int64_t> keys;
    {
        db::Statement st = Bound_Statement(*database, query);
        while (st.step()) keys.push_back(st.int64(0));
    }
    ++queries_run_;
    beginResetModel();
    keys_ = std::move(keys);
    blocks_.clear();
    block_order_.clear();
    read_failed_ = false;
    endResetModel();
    last_query_ = query;
    last_stamp_ = database->writeStamp();
    have_state_ = true;
    set_current(keys_.empty() ? -1 : 0);
    return true;
}

bool Data_Set_Model::requery_again() {
    if (!last_query_) return false;
    // A copy, because requery assigns last_query_ while its parameter would still refer to it.
    Sql_Query q = *last_query_;
    return requery(q);
}

// Makes the next requery run its query even if neither text nor stamp changed; the rows shown stay
// until then.
void Data_Set_Model::invalidate() { have_state_ = false; }

// Drops the rows cached from the former database, whose write stamp says nothing about the new
// one. The keys stay until the next requery, so until then cells are looked up by the old keys and
// show empty where there is no match.
void Data_Set_Model::database_replaced() {
    invalidate();
    blocks_.clear();
    block_order_.clear();
    read_failed_ = false;
    emit_all_changed();
}

void Data_Set_Model::emit_all_changed() {
    if (rowCount() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int Data_Set_Model::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(keys_.size());
}

int Data_Set_Model::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(layout_.columns.size());
}

// Returns the cached block holding the row, reading it if needed; nullptr when it cannot be read.
// The row must be in range, or count would wrap around. If Block_Size were 100, row 250 of 260
// would lie in block 2, with first 200 and count 60. Cached blocks are still served after a
// failure, because the lookup comes before the read_failed_ test. The pointer holds only until the
// block is evicted or the cache cleared.
const Data_Set_Model::Block* Data_Set_Model::block_for(int row) const {
    int b = row / Block_Size;
    auto it = blocks_.find(b);
    if (it != blocks_.end()) {
        block_order_.remove(b);
        block_order_.push_front(b);
        return &it->second;
    }
    if (read_failed_ || !stock_.is_open()) return nullptr;
    const std::shared_ptr<db::Database> database = stock_.current();
    size_t first = static_cast<size_t>(b) * Block_Size;
    size_t count = std::min<size_t>(Block_Size, keys_.size() - first);
    Block block;
    block.rows.resize(count);
    block.present.assign(count, false);
    try {
        db::Statement st = database->cached(fetch_sql_);
        for (size_t i = 0; i < static_cast<size_t>(Block_Size); ++i) {
            // Parameters beyond the last key are bound to NULL, which matches no row in an IN
            // list.
            if (i < count) st.bind(static_cast<int>(i) + 1, static_cast<long long>(keys_[first + i]));
            else st.bind(static_cast<int>(i) + 1, db::Null{});
        }
        // Keys of a block are distinct, so one pass maps each fetched row back.
        std::unordered_map<int64_t, size_t> where;
        for (size_t i = 0; i < count; ++i) where.emplace(keys_[first + i], i);
        while (st.step()) {
            auto w = where.find(st.int64(0));
            if (w == where.end()) continue;
            std::vector<db::Value> values;
            values.reserve(fetched_columns_.size());
            for (int c = 0; c < static_cast<int>(fetched_columns_.size()); ++c) values.push_back(st.value(c));
            block.rows[w->second] = std::move(values);
            block.present[w->second] = true;
        }
    } catch (const std::exception& e) {
        // Another read now would wait out the busy timeout again, for every
        // cell painted: stop reading until the next requery.
        read_failed_ = true;
        report_read_failure(Error_Description(e));
        return nullptr;
    }
    if (blocks_.size() >= kMaxBlocks) {
        blocks_.erase(block_order_.back());
        block_order_.pop_back();
    }
    block_order_.push_front(b);
    return &blocks_.emplace(b, std::move(block)).first->second;
}

void Data_Set_Model::report_read_failure(const QString& description) const {
    // Not from inside the paint: the box runs an event loop of its own.
    const QString routine = objectName().isEmpty() ? QStringLiteral("Data_Set_Model") : objectName();
    // Queued on the model itself, so the message is dropped if the model is destroyed before the
    // event loop gets to it.
    QMetaObject::invokeMethod(
        const_cast<Data_Set_Model*>(this), [description, routine] { Log_Error(description, routine); },
        Qt::QueuedConnection);
}

QVariant Data_Set_Model::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount()) return {};
    const Column_Layout& col = layout_.columns[static_cast<size_t>(index.column())];
    if (role == Qt::TextAlignmentRole) {
        bool right = col.kind == Cell_Kind::Number || col.kind == Cell_Kind::Currency;
        return QVariant::fromValue(Qt::Alignment(right ? Qt::AlignRight | Qt::AlignVCenter
                                                       : Qt::AlignLeft | Qt::AlignVCenter));
    }
    if (role == Qt::DecorationRole) return col.kind == Cell_Kind::Barcode ? barcode_picture_ : QVariant();
    // Other roles are turned away before block_for, so they never cause a database read.
    if (role != Qt::DisplayRole && role != Raw_Role) return {};
    int pos = bound_columns_[static_cast<size_t>(index.column())];
    if (pos < 0) return {};
    const Block* block = block_for(index.row());
    if (!block) return {};
    size_t i = static_cast<size_t>(index.row() % Block_Size);
    if (!block->present[i]) return {};   // deleted since the requery: empty cells
    const db::Value& v = block->rows[i][static_cast<size_t>(pos)];
    return role == Raw_Role ? raw_variant(v) : QVariant(display_text(v, col.kind));
}

QVariant Data_Set_Model::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section < 0 || section >= columnCount()) return {};
    return layout_.columns[static_cast<size_t>(section)].caption;
}

// Answered from the key list alone, so it works without a read and also for a row deleted since
// the requery.
std::optional<int64_t> Data_Set_Model::key_at(int row) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    return keys_[static_cast<size_t>(row)];
}

int Data_Set_Model::current_row() const {
    QModelIndex i = selection_->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// A row out of range, such as -1 for an empty result, clears both selection and current row.
// positioned is emitted even when the row stays the same, so listeners also hear of a requery that
// kept the position.
void Data_Set_Model::set_current(int row) {
    if (row < 0 || row >= rowCount()) {
        selection_->clear();
        emit positioned(QModelIndex());
        return;
    }
    QModelIndex i = index(row, 0);
    selection_->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    emit positioned(i);
}

// Unlike set_current, a row out of range leaves the position untouched.
bool Data_Set_Model::move_to_row(int row) {
    if (row < 0 || row >= rowCount()) return false;
    set_current(row);
    return true;
}

// Searches the keys in memory, so it also finds rows whose block has not been read; an unknown key
// leaves the position as it was.
bool Data_Set_Model::move_to_key(int64_t key) {
    auto it = std::find(keys_.begin(), keys_.end(), key);
    if (it == keys_.end()) return false;
    set_current(static_cast<int>(it - keys_.begin()));
    return true;
}

// nullopt means that there is no value to give: row out of range, column not fetched, read failed
// or row deleted since the requery. A stored NULL comes back as a null Value inside the optional
// instead. The column name must match the layout's spelling exactly, and the key column can be
// asked for even when it is not shown.
std::optional<db::Value> Data_Set_Model::stored_value(int row, const std::string& column) const {
    if (row < 0 || row >= rowCount()) return std::nullopt;
    auto it = std::find(fetched_columns_.begin(), fetched_columns_.end(), column);
    if (it == fetched_columns_.end()) return std::nullopt;
    const Block* block = block_for(row);
    if (!block) return std::nullopt;
    size_t i = static_cast<size_t>(row % Block_Size);
    if (!block->present[i]) return std::nullopt;
    return block->rows[i][static_cast<size_t>(it - fetched_columns_.begin())];
}

}  // namespace tb
