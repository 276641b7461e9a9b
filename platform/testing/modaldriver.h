// Drives the windows a test shows modal: while it lives, FormBase::ShowModal runs the given step
// on the loaded form instead of a modal loop (the step may click, type and then unload it; a form
// the step leaves loaded is unloaded afterwards). Without a step every modal show returns at once.
// Each shown form is remembered by its class name.
#pragma once

#include "forms/formbase.h"

#include <QStringList>
#include <functional>

class ModalDriver {
public:
    using Step = std::function<int(FormBase*)>;
    explicit ModalDriver(Step step = {});
    ~ModalDriver();
    ModalDriver(const ModalDriver&) = delete;
    ModalDriver& operator=(const ModalDriver&) = delete;

    void SetStep(Step step) { step_ = std::move(step); }
    // Class names of the forms shown modal so far, in order.
    const QStringList& Shown() const { return shown_; }
    // Their object names, in the same order (windows of one class built for several purposes).
    const QStringList& ShownNames() const { return shownNames_; }

private:
    Step step_;
    QStringList shown_;
    QStringList shownNames_;
};
