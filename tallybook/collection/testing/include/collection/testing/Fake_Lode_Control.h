#pragma once
// A stand-in for the handheld-forms control: records the requests, answers
// them with a set result, and fires the status event by hand.

#include <QString>
#include <cstdint>
#include <vector>

#include "lodecontrol/ILodeControl.h"

namespace tb::testing {

class Fake_Lode_Control final : public lodecontrol::ILodeControl {
public:
    struct Request {
        bool send;  // false: receive
        QString file, creator, plugin;
        std::int32_t flags;
        std::uint8_t major, minor;
    };

    QString Sync_Creator() const override { return creator; }
    int Send_Table(const QString& file, const QString& c, const QString& plugin, std::int32_t flags,
                   std::uint8_t major, std::uint8_t minor) override {
        requests.push_back({true, file, c, plugin, flags, major, minor});
        return answer;
    }
    int Receive_Table(const QString& file, const QString& c, const QString& plugin, std::int32_t flags,
                      std::uint8_t major, std::uint8_t minor) override {
        requests.push_back({false, file, c, plugin, flags, major, minor});
        return answer;
    }
    bool setEnabled(bool on) override {
        enabled = on && canListen;
        return enabled || !on;
    }
    void discardPending() override { ++discards; }

    // The event as the control raises it, with `c` as the running creator.
    void Fire(std::int32_t code, std::int32_t result, const QString& c = QStringLiteral("HNZ7")) {
        creator = c;
        if (HotSyncStatus) HotSyncStatus(code, result);
    }

    QString creator = QStringLiteral("HNZ7");
    int answer = 1;          // what every request returns
    bool canListen = true;   // what setEnabled(true) manages
    bool enabled = false;
    int discards = 0;
    std::vector<Request> requests;
};

}  // namespace tb::testing
