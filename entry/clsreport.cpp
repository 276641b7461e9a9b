/*
 * Carries out the component's two calls, each ending in a modal window unless a message stops it
 * first. Direct and late-bound callers meet in createrpt and exelogin, which run their work inside
 * RunEntry, so that errors come out as failure results and cursor and connections are released at
 * the end. createrpt looks in the report database first and opens an existing report for update;
 * only without one does it ask the host database for the study and start a new report from it. The
 * user's id and name go into globals before any report window opens. exelogin prepares the system
 * and leaves the rest to the login window.
 */
#include "clsreport.h"

#include "editor/datarecord.h"
#include "forms/cursorlock.h"
#include "forms/instance.h"
#include "forms/msgbox.h"
#include "login.h"
#include "core/mmain.h"
#include "core/modadoconnect.h"
#include "core/modcreatedns.h"
#include "core/reportcolumns.h"
#include "core/studyfields.h"
#include "com/vberror.h"

#include <QComboBox>
#include <QLineEdit>
#include <memory>
#include <new>

namespace {
// Atomic because COM objects may be created and released on different threads.
std::atomic<long> gObjects{0};

// The columns are read by position: the table's first must be the id and its second the name.
const QString kUserQuery = QStringLiteral("select * from user where userid = ?");
// Of two reports of one study the older one opens.
const QString kReportQuery =
    QStringLiteral("select ctid, Modality from reports where StudyInstanceUID = ? order by ctid limit 1");
// CreateReportFor reads these columns by number, 0 to 6, so the order here and there must change
// together.
const QString kStudyQuery = QStringLiteral(
    "select patient.PatientID, patient.PatientsSex, patient.PatientsName, study.StudyInstanceUID, study.StudyDate, "
    "study.StudyTime, study.Modality from patient inner join study on patient.PatientUID = study.PatientUID "
    "where study.StudyInstanceUID = ?");

const QString kTitleError = QStringLiteral("错误");

// Runs an entry's body: every error becomes a failure result with error information, and every
// road ends with the cursor free and both connections closed.
template <class Body>
HRESULT RunEntry(Body&& body)
{
    HRESULT hr = S_OK;
    ErrorInfo info;
    info.source = kAppTitle;
    try {
        body();
    } catch (const vb::Error& error) {
        info.number = error.number;
        info.description = error.description;
        hr = HResultFromVbError(error.number);
    } catch (const std::bad_alloc&) {
        // This handler has to stand before the one for std::exception, from which bad_alloc
        // derives.
        info.number = 7;
        info.description = QStringLiteral("内存不足");
        hr = E_OUTOFMEMORY;
    } catch (const std::exception& error) {
        info.number = E_FAIL;
        info.description = QString::fromLocal8Bit(error.what());
        hr = E_FAIL;
    } catch (...) {
        info.number = E_FAIL;
        info.description = QStringLiteral("未知错误");
        hr = E_FAIL;
    }
    // Has its own try block so that an error while closing neither leaves the COM call nor
    // replaces the result of the body.
    try {
        cursor::Unlock();
        CloseAllDb();
    } catch (...) {
    }
    // Set after the clean-up, so nothing done there can overwrite it. Success clears the
    // information, or a caller could read that of an earlier call.
    if (FAILED(hr))
        SetErrorInfo(info);
    else
        ClearErrorInfo();
    return hr;
}

QString StudyText(const DbResult& result, int column)
{
    // Only for a result whose number is 0; the caller has sorted out errors and missing rows
    // before.
    return result.data->Text(column);
}
const TypeTable& ClsreportTable()
{
    static const TypeTable table(kAppTitle,
                                 {{DISPID_createrpt,
                                   QStringLiteral("createrpt"),
                                   MemberKind::Method,
                                   {{ParamType::String, true}, {ParamType::String, true}},
                                   {}},
                                  {DISPID_exelogin, QStringLiteral("exelogin"), MemberKind::Method, {}, {}}});
    return table;
}
} // namespace

Clsreport::Clsreport() : DispatchImpl(ClsreportTable(), IID__Clsreport)
{
    ++gObjects;
}

Clsreport::~Clsreport()
{
    --gObjects;
}

long Clsreport::ObjectCount()
{
    return gObjects.load();
}

void Clsreport::Dispatch(DISPID id, MemberKind, std::span<VbVariant> args, VbVariant* result)
{
    VARIANT returned;
    VariantInit(&returned);
    HRESULT hr = S_OK;
    if (id == DISPID_createrpt) {
        BSTR user = BstrFromQString(vb::CStr(args[0]));
        BSTR study = BstrFromQString(vb::CStr(args[1]));
        hr = createrpt(&user, &study, &returned);
        // Both strings belong to this method and are freed before the failure check below can
        // throw.
        SysFreeString(user);
        SysFreeString(study);
    } else {
        // The type table knows two members, so whatever is not createrpt is exelogin.
        hr = exelogin(&returned);
    }
    VariantClear(&returned);
    if (FAILED(hr)) {
        ErrorInfo info;
        // RunEntry has just stored the error; it is read back and thrown again, as late-bound
        // errors travel as exceptions here.
        GetErrorInfo(&info);
        throw vb::Error(info.number, info.description);
    }
    if (result)
        *result = VbVariant();
}

HRESULT Clsreport::createrpt(BSTR* strUser, BSTR* strStudyid, VARIANT* result)
{
    // Done before any work, so the caller finds an empty variant even when the call fails.
    if (result) VariantInit(result);
    const QString user = QStringFromBstr(strUser ? *strUser : nullptr);
    const QString study = QStringFromBstr(strStudyid ? *strStudyid : nullptr);
    return RunEntry([&] { CreateReportFor(user, study); });
}

HRESULT Clsreport::exelogin(VARIANT* result)
{
    if (result) VariantInit(result);
    return RunEntry([&] { LoginAndReport(); });
}

void Clsreport::CreateReportFor(const QString& strUser, const QString& strStudyid)
{
    EnsureGuiReady();
    // Each way out below unlocks again, and before a report window is shown, as ShowModal returns
    // only when it closes. If something throws, RunEntry unlocks.
    LockMouse();
    LoadHospitalName();
    InitSystem();
    OpenReportDatabase();

    const DbResult user = QueryReportDatabase(kUserQuery, {strUser});
    if (user.number == 0) {
        gUserId = user.data->Text(0);
        gUserName = user.data->Text(1);
    } else if (user.number != kNoRows) {
        MsgBox(user.text, vb::vbCritical, kTitleError);
        UnlockMouse();
        return;
    }

    const DbResult report = QueryReportDatabase(kReportQuery, {strStudyid});
    if (report.number == 0) {
        auto window = std::make_unique<DataRecord>();
        // Column 1 of the report query is the modality, column 0 the key of the row to update.
        window->SetOpenStatus(report.data->Text(1));
        window->SetSavebj(QStringLiteral("update"));
        window->SetUpdateId(ReportKeyText(report.data->Text(0)));
        UnlockMouse();
        window->ShowModal();
        return;
    }
    if (report.number != kNoRows) {
        MsgBox(report.text, vb::vbCritical, kTitleError);
        UnlockMouse();
        return;
    }

    // Opened only now, so a study that already has a report does not need the host database at
    // all.
    OpenHostDatabase();
    const DbResult study = QueryHostDatabase(kStudyQuery, {strStudyid});
    // A missing study gets its own message. Like the database errors shown in boxes here, it
    // returns normally, so the caller receives S_OK.
    if (study.number == kNoRows) {
        MsgBox(QStringLiteral("在Efilm数据库中没找到记录"), vb::vbOKOnly, kAppTitle);
        UnlockMouse();
        return;
    }
    if (study.number != 0) {
        MsgBox(study.text, vb::vbCritical, kTitleError);
        UnlockMouse();
        return;
    }
    const QString patientId = StudyText(study, 0);
    const QString sex = ConvertSex(StudyText(study, 1));
    const QString name = StudyText(study, 2);
    const QString studyUid = StudyText(study, 3);
    const QString date = ConvertStudyDate(StudyText(study, 4));
    const QString time = ConvertStudyTime(StudyText(study, 5));
    const QString modality = StudyText(study, 6);

    auto window = std::make_unique<DataRecord>();
    // Modality, mode and study are set before the next step, which loads the window.
    window->SetOpenStatus(modality);
    window->SetSavebj(QStringLiteral("insert"));
    window->SetEfilmID(studyUid);
    window->Text1()->setText(patientId); // the first touch loads the window
    window->Text2()->setText(name);
    window->Text3()->setCurrentText(sex);
    // The study query brings no age, so only its unit is preset.
    window->Text4()->setCurrentText(QStringLiteral("岁"));
    window->Text9()->setText(date);
    window->Text20()->setText(time);
    UnlockMouse();
    window->ShowModal();
}

void Clsreport::LoginAndReport()
{
    EnsureGuiReady();
    LoadHospitalName();
    InitSystem();
    auto window = std::make_unique<login>();
    window->ShowModal();
}

void Clsreport::InitSystem()
{
    if (PrevInstance(AppFolder())) {
        MsgBox(QStringLiteral("此程式已经在执行中！"), vb::vbCritical, QStringLiteral("对不起"));
        return;
    }
    CreateAccessDsn(QStringLiteral("qnyx"), AppFile(QStringLiteral("\\data.mdb")));
    OpenReportDatabase();
}

void Clsreport::LockMouse()
{
    cursor::Lock();
}

void Clsreport::UnlockMouse()
{
    cursor::Unlock();
}
