/*
 * Exposes a DicomViewer to late-bound callers through a table of members and one dispatch routine.
 * ViewerTable declares each member's id, kind and parameter types; ViewerDispatch hands that table
 * to its base class and turns a dispatch id into a call on the viewer. Arguments arrive as
 * VbVariants and are coerced with the vb conversion functions, and failures leave as vb errors. A
 * member therefore needs matching entries in both the table and the switch.
 */
#include "dicomview/viewer_dispatch.h"

#include "dicomview/dicomviewer.h"

namespace dicomview {

namespace {

MemberInfo Get(DISPID id, const char* name, QList<ParamInfo> index = {})
{
    return {id, QString::fromLatin1(name), MemberKind::PropGet, std::move(index), {}};
}

// The assigned value is declared as the last parameter, behind any index parameters, which is why
// Dispatch reads it with args.back().
MemberInfo Put(DISPID id, const char* name, ParamType type, QList<ParamInfo> index = {})
{
    index.append(ParamInfo{type});
    return {id, QString::fromLatin1(name), MemberKind::PropPut, std::move(index), {}};
}

// A failed save: "path/file access error", with the viewer's reason as its text.
constexpr int32_t kSaveErrorNumber = 75;

// The kept settings travel as plain values; objects are not kept.
QVariant ToQVariant(const VbVariant& value)
{
    // Types are widened in pairs: an Integer is kept as a Long and a Single as a Double, so a
    // setting may be read back with a wider type than it was written with.
    switch (value.type()) {
    case VbVariant::Type::Integer:
    case VbVariant::Type::Long: return QVariant(vb::CLng(value));
    case VbVariant::Type::Single:
    case VbVariant::Type::Double: return QVariant(vb::CDbl(value));
    case VbVariant::Type::Boolean: return QVariant(vb::CBool(value));
    case VbVariant::Type::String: return QVariant(vb::CStr(value));
    case VbVariant::Type::Object: throw vb::MakeError(vb::kErrTypeMismatch);
    // Anything else becomes an invalid QVariant, which FromQVariant turns back into a default
    // VbVariant.
    default: return QVariant();
    }
}

// Counterpart of ToQVariant: it accepts the four types produced there, and any other stored type
// reads as a default VbVariant.
VbVariant FromQVariant(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int: return int32_t(value.toInt());
    case QMetaType::Double: return value.toDouble();
    case QMetaType::QString: return value.toString();
    default: return VbVariant();
    }
}

} // namespace

const TypeTable& ViewerTable()
{
    // Built once, on the first call, and then shared by every ViewerDispatch, so the returned
    // reference stays valid.
    static const TypeTable table = [] {
        const ParamInfo along{ParamType::Long};
        // Reset and Tiling have only a put entry and FrameCount only a get. Their cases in
        // Dispatch do not look at kind, so adding the missing half here needs a change there too.
        std::vector<MemberInfo> members = {
            Get(kDispidFileName, "FileName"),
            Put(kDispidFileName, "FileName", ParamType::String),
            {kDispidSave, QStringLiteral("SaveImage"), MemberKind::Method, {ParamInfo{ParamType::String, true}}, {}},
            Put(kDispidReset, "Reset", ParamType::Long),
            Get(kDispidFrame, "Frame"),
            Put(kDispidFrame, "Frame", ParamType::Long),
            Get(kDispidFrameCount, "FrameCount"),
            Get(kDispidFit, "Fit"),
            Put(kDispidFit, "Fit", ParamType::Boolean),
            Get(kDispidZoom, "Zoom"),
            Put(kDispidZoom, "Zoom", ParamType::Long),
            Get(kDispidPalette, "Palette"),
            Put(kDispidPalette, "Palette", ParamType::Long),
            Get(kDispidMouseMode, "MouseMode"),
            Put(kDispidMouseMode, "MouseMode", ParamType::Long),
            Put(kDispidTiling, "Tiling", ParamType::Variant, {along, along, along}),
            Get(kDispidSmoothing, "Smoothing"),
            Put(kDispidSmoothing, "Smoothing", ParamType::Boolean),
            Get(kDispidInformation, "Information"),
            Put(kDispidInformation, "Information", ParamType::Boolean),
        };
        const std::pair<DISPID, const char*> settings[] = {
            {kDispidSettings204, "Setting204"}, {kDispidSettings242, "Setting242"}, {kDispidSettings246, "Setting246"}};
        // Each setting gets a get and a put under one id; that id is also the key passed to
        // Setting and SetSetting.
        for (const auto& [id, name] : settings) {
            members.push_back(Get(id, name));
            members.push_back(Put(id, name, ParamType::Variant));
        }
        return TypeTable(QStringLiteral("ezDICOMax.ezDICOMX"), std::move(members));
    }();
    return table;
}

ViewerDispatch::ViewerDispatch(DicomViewer* viewer)
    : DispatchImpl(ViewerTable())
    , viewer_(viewer)
{
}

void ViewerDispatch::Dispatch(DISPID id, MemberKind kind, std::span<VbVariant> args, VbVariant* result)
{
    DicomViewer* v = viewer_;
    // The QPointer is null after Detach and also once the viewer object has been destroyed, so
    // both end in the same error.
    if (!v)
        throw vb::MakeError(vb::kErrObjectNotSet);
    const bool get = kind == MemberKind::PropGet;
    // For a property put this is the assigned value; with no arguments, as in a plain get, it is a
    // default VbVariant that goes unused.
    const VbVariant value = args.empty() ? VbVariant() : args.back();
    switch (id) {
    case kDispidFileName:
        // The void cast gives both branches of the conditional the same type, since the setter
        // returns nothing. The other get/put cases use the same form.
        get ? void(*result = v->FileName()) : v->SetFileName(vb::CStr(value));
        return;
    case kDispidSave: {
        QString error;
        // A failed save throws before the result is written, so a caller sees either True or an
        // error, never False.
        if (!v->Save(vb::CStr(args[0]), &error))
            throw vb::Error{kSaveErrorNumber, error};
        *result = true;
        return;
    }
    case kDispidReset:
        // Only -1, the numeric value of True in Visual Basic, triggers the reset; any other number
        // is accepted and ignored.
        if (vb::CLng(value) == -1)
            v->Reset();
        return;
    case kDispidFrame:
        get ? void(*result = v->Frame()) : v->SetFrame(vb::CLng(value));
        return;
    case kDispidFrameCount:
        *result = v->FrameCount();
        return;
    case kDispidFit:
        get ? void(*result = v->Fit()) : v->SetFit(vb::CBool(value));
        return;
    case kDispidZoom:
        get ? void(*result = v->Zoom()) : v->SetZoom(vb::CLng(value));
        return;
    case kDispidPalette:
        get ? void(*result = v->Palette()) : v->SetPalette(vb::CLng(value));
        return;
    case kDispidMouseMode:
        get ? void(*result = v->MouseMode()) : v->SetMouseMode(vb::CLng(value));
        return;
    case kDispidTiling:
        // The three indexes carry the whole request. The assigned value, the fourth argument, is
        // not used.
        v->SetTiling(vb::CLng(args[0]), vb::CLng(args[1]), vb::CLng(args[2]));
        return;
    case kDispidSmoothing:
        get ? void(*result = v->Smoothing()) : v->SetSmoothing(vb::CBool(value));
        return;
    case kDispidInformation:
        get ? void(*result = v->Information()) : v->SetInformation(vb::CBool(value));
        return;
    case kDispidSettings204:
    case kDispidSettings242:
    case kDispidSettings246:
        get ? void(*result = FromQVariant(v->Setting(id))) : v->SetSetting(id, ToQVariant(value));
        return;
    }
    // Every case above returns or throws, so only an id without a case gets here.
    throw vb::MakeError(vb::kErrNoSuchMember);
}

} // namespace dicomview
