#include "lodecontrol/LodeControl.h"

#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>

#include "lodeutil.h"

namespace lodecontrol {

namespace {

constexpr std::int32_t Command_Receive = 4;            // receive a table
constexpr std::int32_t Command_Send_With_Creator = 8;  // send a table under the given creator
constexpr qsizetype Max_Name_Bytes = 259;              // the kit's path fields hold 259 bytes

// Lowers the wait flag once, however the scope ends.
struct Flag_Holder {
    Flag_Holder() = default;
    Flag_Holder(const Flag_Holder&) = delete;
    Flag_Holder& operator=(const Flag_Holder&) = delete;
    ~Flag_Holder() { LF_DecWaitFlag(); }
};

bool Fits(const QByteArray& bytes) { return bytes.size() <= Max_Name_Bytes && !bytes.contains('\0'); }

}  // namespace

LodeControl::LodeControl(QObject* parent) : QObject(parent) {}

LodeControl::~LodeControl() {
    Stop_Listening();
    for (std::size_t i = 0; i < inbox_.size(); ++i) LF_DecWaitFlag();
}

QString LodeControl::Creator_Text(std::uint32_t id) {
    if (id == 0) return QString();
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) text += QChar(static_cast<char16_t>((id >> shift) & 0xFF));
    return text;
}

std::optional<std::uint32_t> LodeControl::Creator_Id(const QString& text) {
    if (text.size() != 4) return std::nullopt;
    std::uint32_t id = 0;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF) return std::nullopt;
        id = (id << 8) | c.unicode();
    }
    return id;
}

QString LodeControl::Sync_Creator() const {
    return Creator_Text(handingOver_ ? *handingOver_ : LF_GetCreatorId());
}

int LodeControl::Send_Table(const QString& file, const QString& creator, const QString& plugin, std::int32_t flags,
                            std::uint8_t major, std::uint8_t minor) {
    return Queue(Command_Send_With_Creator, file, creator, plugin, flags, major, minor);
}

int LodeControl::Receive_Table(const QString& file, const QString& creator, const QString& plugin,
                               std::int32_t flags, std::uint8_t major, std::uint8_t minor) {
    return Queue(Command_Receive, file, creator, plugin, flags, major, minor);
}

int LodeControl::Queue(std::int32_t type, const QString& file, const QString& creator, const QString& plugin,
                       std::int32_t flags, std::uint8_t major, std::uint8_t minor) {
    const std::optional<std::uint32_t> id = Creator_Id(creator);
    // Paths are file-system bytes, never text in the kit's character set.
    const QByteArray fileBytes = QFile::encodeName(file);
    const QByteArray pluginBytes = QFile::encodeName(plugin);
    if (!id || !Fits(fileBytes) || !Fits(pluginBytes)) return 0;
    const std::int32_t result = LF_AddToCommandQueueEx(type, fileBytes.constData(), *id, pluginBytes.constData(),
                                                       flags, major, minor);
    if (result == 1) requests_.push_back({type, fileBytes, generation_});
    return result;
}

bool LodeControl::setEnabled(bool on) {
    if (!on) {
        if (draining_) stopAfterDrain_ = true;
        else Stop_Listening();
        return true;
    }
    stopAfterDrain_ = false;
    if (target_ != nullptr) return true;
    target_ = LF_CreateMsgTarget(&LodeControl::On_Notice, this);
    if (target_ == nullptr) return false;
    notifier_ = std::make_unique<QSocketNotifier>(LF_MsgTargetFd(target_), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &LodeControl::Serve);
    return true;
}

void LodeControl::Stop_Listening() {
    stopAfterDrain_ = false;
    notifier_.reset();
    LF_DeleteMsgTarget(target_);
    target_ = nullptr;
}

// Called inside LodeUtil's dispatch, before the broadcaster gets its reply:
// the broadcaster is blocked, so the session state read here belongs to
// this notice. Only cheap work that cannot re-enter.
void LodeControl::On_Notice(void* context, std::int32_t code, std::int32_t result) {
    auto* self = static_cast<LodeControl*>(context);
    LF_IncWaitFlag();
    char file[Max_Name_Bytes + 1] = {};
    LF_GetCmdFilename(file, sizeof file);
    self->inbox_.push_back({code, result, LF_GetCreatorId(), LF_GetCmdType(), QByteArray(file)});
}

void LodeControl::Serve() {
    if (target_ == nullptr) return;
    LF_MsgTargetDispatch(target_);
    // A notice that came during a handler's nested event loop waits for the
    // drain further up the stack.
    if (!draining_) Drain();
}

void LodeControl::Drain() {
    const QPointer<LodeControl> alive(this);
    draining_ = true;
    while (!inbox_.empty()) {
        const Notice notice = std::move(inbox_.front());
        inbox_.pop_front();
        const Flag_Holder lower;
        if (notice.code == Transfer_Finished && !Ours(notice)) continue;
        if (!HotSyncStatus) continue;
        handingOver_ = notice.creator;
        const auto handler = HotSyncStatus;  // the handler may replace the member
        try {
            handler(notice.code, notice.result);
        } catch (...) {
            qWarning("LodeControl: a HotSyncStatus handler let an exception through");
        }
        if (alive.isNull()) return;
        handingOver_.reset();
    }
    draining_ = false;
    if (stopAfterDrain_) Stop_Listening();
}

// A finished command is ours when it is one this control queued: the first
// such request (type and file) and every one before it have left the kit's
// queue, which runs in order. Requests made before discardPending() are
// dropped without an event; a command of another program raises none.
bool LodeControl::Ours(const Notice& notice) {
    for (auto it = requests_.begin(); it != requests_.end(); ++it) {
        if (it->type != notice.commandType || it->file != notice.commandFile) continue;
        const bool current = it->generation == generation_;
        requests_.erase(requests_.begin(), it + 1);
        return current;
    }
    return false;
}

}  // namespace lodecontrol
