#pragma once
// The event pump and the terminated flag the listing build watches.

#include <QObject>

#include "listing/listing_host.h"

namespace qm::qt {

class TApplication : public QObject, public EventPump {
public:
    // Watches the session's end (logoff) and the application's quit.
    TApplication();

    // Runs every pending event, posted ones included, then returns. Deferred
    // deletes stay for the main loop, so no window goes away under a handler.
    void ProcessMessages() override;
    bool Terminated() const override { return terminated_; }

    // Takes a request to end the program: sets the flag and stops the main
    // loop once control returns to it.
    void Terminate();

private:
    bool terminated_ = false;
};

} // namespace qm::qt
