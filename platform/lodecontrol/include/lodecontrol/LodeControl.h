#pragma once
// LodeControl: the handheld-forms control over LodeUtil's command queue and
// the conduit's notices. It never shows anything and never blocks.
//
// Each notice is taken in LodeUtil's listener callback, which raises the
// kit's wait flag (so the HotSync waits) and keeps a snapshot of the session
// state; the notice is then handed to HotSyncStatus from the event loop, and
// the flag is lowered once the handler returned, on every path. Requests a
// handler makes are therefore queued before the conduit looks for its next
// command. Notices that arrive while a handler runs (its nested event loops)
// are answered at once and handed over after it, in order.

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>

#include "lodecontrol/ILodeControl.h"

class QSocketNotifier;
struct LF_MsgTarget;

namespace lodecontrol {

class LodeControl final : public QObject, public ILodeControl {
    Q_OBJECT
public:
    explicit LodeControl(QObject* parent = nullptr);
    // Stops listening, and lowers the wait flag for every notice not handed
    // over yet. Never destroy the control from inside HotSyncStatus.
    ~LodeControl() override;
    LodeControl(const LodeControl&) = delete;
    LodeControl& operator=(const LodeControl&) = delete;

    // While a notice is handed over: the creator in force when it arrived;
    // otherwise the session's creator now.
    QString Sync_Creator() const override;
    // Command 8 (send with creator) or 4 (receive) of the kit queue with
    // these fields. Refused (0, nothing queued) when the creator is not
    // exactly four Latin-1 characters, or the file (as file-system bytes) or
    // the plug-in name is 260 bytes or longer or holds a NUL; otherwise the
    // queue's answer (0 for a full queue or a command the kit refuses, with
    // the kit's own box for the latter).
    int Send_Table(const QString& file, const QString& creator, const QString& plugin, std::int32_t flags,
                   std::uint8_t major, std::uint8_t minor) override;
    int Receive_Table(const QString& file, const QString& creator, const QString& plugin, std::int32_t flags,
                      std::uint8_t major, std::uint8_t minor) override;
    // true: a listener in the user's runtime folder (false when the bus is
    // off or the socket cannot be made); false: the listener goes once the
    // notices being handed over are done. Returns true then.
    bool setEnabled(bool on) override;
    bool isEnabled() const { return target_ != nullptr; }
    void discardPending() override { ++generation_; }

    // A creator id as text: four Latin-1 characters, the most significant
    // byte first; "" for 0.
    static QString Creator_Text(std::uint32_t id);
    // The id of a creator text of exactly four Latin-1 characters; nullopt
    // for any other text.
    static std::optional<std::uint32_t> Creator_Id(const QString& text);

private:
    struct Notice {
        std::int32_t code;
        std::int32_t result;
        std::uint32_t creator;
        std::int32_t commandType;
        QByteArray commandFile;
    };
    struct Request {
        std::int32_t type;
        QByteArray file;
        std::uint64_t generation;
    };

    static void On_Notice(void* context, std::int32_t code, std::int32_t result);
    int Queue(std::int32_t type, const QString& file, const QString& creator, const QString& plugin,
              std::int32_t flags, std::uint8_t major, std::uint8_t minor);
    void Serve();
    void Drain();
    bool Ours(const Notice& notice);
    void Stop_Listening();

    LF_MsgTarget* target_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::deque<Notice> inbox_;       // taken, not handed over yet (each holds the flag once)
    std::deque<Request> requests_;   // queued by this control, oldest first
    std::uint64_t generation_ = 0;
    bool draining_ = false;
    bool stopAfterDrain_ = false;
    std::optional<std::uint32_t> handingOver_;  // the creator of the notice being handed over
};

}  // namespace lodecontrol
