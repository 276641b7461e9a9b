/*
 * Turns VB error numbers and HRESULTs into vb::Error values. ErrorFromHResult() picks a number and
 * takes its text from ErrorText(), mostly through MakeError().
 */
#include "com/vberror.h"

namespace vb {

QString ErrorText(int32_t number)
{
    switch (number) {
    case kErrInvalidCall: return QStringLiteral("无效的过程调用或参数");
    case kErrOverflow: return QStringLiteral("溢出");
    case kErrOutOfMemory: return QStringLiteral("内存溢出");
    case kErrTypeMismatch: return QStringLiteral("类型不匹配");
    case kErrInternal: return QStringLiteral("内部错误");
    case kErrFileNotFound: return QStringLiteral("文件未找到");
    case kErrObjectNotSet: return QStringLiteral("对象变量或 With 块变量未设置");
    case kErrInvalidUseOfNull: return QStringLiteral("无效使用 Null");
    case kErrInvalidPropertyValue: return QStringLiteral("无效的属性值");
    case kErrNotAutomationObject: return QStringLiteral("类不支持自动化操作");
    case kErrNoSuchMember: return QStringLiteral("对象不支持该属性或方法");
    case kErrAutomation: return QStringLiteral("自动化错误");
    case kErrArgumentNotOptional: return QStringLiteral("参数不可选");
    case kErrWrongArgumentCount: return QStringLiteral("错误的参数号或无效的属性赋值");
    case kErrInvalidPicture: return QStringLiteral("无效图片");
    default: return QString();
    }
}

// A number without a known text keeps its value and gets an empty description.
Error MakeError(int32_t number)
{
    return Error{number, ErrorText(number)};
}

Error ErrorFromHResult(HRESULT hr)
{
    // The upper half must match exactly: 0x800A0BB8 passes and gives 3000, while the DISP_E_
    // codes, which start with 0x8002, go on to the switch.
    if ((uint32_t(hr) & 0xFFFF0000u) == 0x800A0000u)
        return MakeError(VbErrorFromHResult(hr));
    switch (hr) {
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME: return MakeError(kErrNoSuchMember);
    case DISP_E_BADPARAMCOUNT:
    case DISP_E_NONAMEDARGS: return MakeError(kErrWrongArgumentCount);
    case DISP_E_TYPEMISMATCH: return MakeError(kErrTypeMismatch);
    case DISP_E_OVERFLOW: return MakeError(kErrOverflow);
    case DISP_E_PARAMNOTOPTIONAL: return MakeError(kErrArgumentNotOptional);
    case E_NOINTERFACE: return MakeError(kErrNotAutomationObject);
    case E_OUTOFMEMORY: return MakeError(kErrOutOfMemory);
    // Meant for failures only: a success code would also end here and come back as an Error.
    // E_FAIL, 0x80004005, keeps its value as a negative number.
    default: return Error{hr, ErrorText(kErrAutomation)};
    }
}

} // namespace vb
