#pragma once
// An event filter whose handlers may fail: a failure is traced under the filter's name and the
// event goes on unconsumed, so that nothing is thrown into the event loop.

#include "app/ErrorPolicy.h"

#include <QObject>

class TracedEventFilter : public QObject {
public:
    TracedEventFilter(QObject* parent, const char* where) : QObject(parent), where_(where) {}

    bool eventFilter(QObject* watched, QEvent* event) final {
        bool consumed = false;
        ErrorPolicy::RunStep(where_, [&] { consumed = Dispatch(watched, event); }, ErrorPolicy::Skip::Always);
        return consumed;
    }

protected:
    // True when the event is consumed.
    virtual bool Dispatch(QObject* watched, QEvent* event) = 0;

private:
    const char* where_;
};
