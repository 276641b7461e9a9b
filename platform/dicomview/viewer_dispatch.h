// The viewer's dispatch interface: its members by dispatch id, each doing what the typed member
// of DicomViewer of the same meaning does.
#pragma once

#include "activex/dispatchimpl.h"

#include <QPointer>

namespace dicomview {

class DicomViewer;

const TypeTable& ViewerTable();

class ViewerDispatch final : public DispatchImpl<> {
public:
    explicit ViewerDispatch(DicomViewer* viewer);
    // The viewer is going: later calls fail with error 91.
    void Detach() { viewer_ = nullptr; }

protected:
    void Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result) override;

private:
    ~ViewerDispatch() override = default;
    QPointer<DicomViewer> viewer_;
};

} // namespace dicomview
