#pragma once
// The trace log switched on, into a temporary program folder, for the life of the object.

#include "app/PublicVars.h"
#include "app/frmLog.h"

#include <QListWidget>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TraceCapture {
public:
    TraceCapture() {
        PublicVars.TraceOn = true;
        log_ = std::make_unique<frmLog>(folder_.path());
    }
    ~TraceCapture() {
        log_.reset();
        PublicVars.TraceOn = false;
    }
    QStringList Lines() const {
        QStringList lines;
        for (int i = 0; i < log_->lstLog->count(); ++i) lines << log_->lstLog->item(i)->text();
        return lines;
    }
    void Clear() { log_->lstLog->clear(); }

private:
    QTemporaryDir folder_;
    std::unique_ptr<frmLog> log_;
};
