#include "editorfixture.h"

#include "com/com.h"
#include "core/mmain.h"
#include "core/modcreatedns.h"
#include "core/modadoconnect.h"
#include "forms/formbase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStringList>
#include <QTest>
#include <sqlite3.h>

namespace {
const QStringList& ReportColumns()
{
    static const QStringList columns{
        "ctid", "brname", "sex", "age", "ageunit", "bedid", "sectionoffice", "utpatientid", "inpatientid", "pgdate",
        "pgtime", "rpdate", "pgdr", "rpdr", "facility", "times", "part", "checktechnique", "checkname", "checksymptom",
        "checkconclusion", "obligate1", "obligate2", "obligate3", "obligate4", "obligate5", "StudyInstanceUID",
        "Modality", "pic1", "pic2", "pic3", "pic4", "jcmc", "xl", "crjcfs", "crjp", "crfh", "yx"};
    return columns;
}

sqlite3* OpenRaw(const QString& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.toUtf8().constData(), &db) != SQLITE_OK)
        qFatal("cannot open %s", qPrintable(file));
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void Bind(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        sqlite3_bind_null(statement, index);
    else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(statement, index, value.toLongLong());
    else if (value.typeId() == QMetaType::Double)
        sqlite3_bind_double(statement, index, value.toDouble());
    else
        sqlite3_bind_text(statement, index, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
}

sqlite3_stmt* Prepare(sqlite3* db, const QString& sql, const QVariantList& parameters)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
        qFatal("fixture sql failed: %s (%s)", sqlite3_errmsg(db), qPrintable(sql));
    for (int i = 0; i < parameters.size(); ++i)
        Bind(statement, i + 1, parameters[i]);
    return statement;
}
} // namespace

EditorFixture::EditorFixture(bool withWorkstation) : component_(withWorkstation)
{
    // As the entry finds it: COM initialised by the plug-in (the window's controls are COM
    // objects of this thread) and the report database's data source registered.
    CoInitialize(nullptr);
    CreateAccessDsn(QStringLiteral("qnyx"), component_.ReportDatabase());
    gHospitalName = QStringLiteral("测试医院");
    gUserId = QStringLiteral("1");
    gUserName = QStringLiteral("张医生");
    // A window shown modal by a command returns at once.
    FormBase::SetModalHook([this](FormBase* form) {
        shownForms_ << form->objectName();
        if (modalStep_)
            modalStep_(form);
        form->Unload();
        return 0;
    });
}

EditorFixture::~EditorFixture()
{
    CloseAllDb();
    FormBase::SetModalHook(nullptr);
    CoUninitialize();
}

std::unique_ptr<DataRecord> EditorFixture::Open(const QString& openStatus, const QString& savebj,
                                                const QString& updateId, const QString& efilmId)
{
    if (!gReportConn || !gReportConn->IsOpen())
        OpenReportDatabase();
    auto window = std::make_unique<DataRecord>();
    window->SetOpenStatus(openStatus);
    window->SetSavebj(savebj);
    if (!updateId.isEmpty())
        window->SetUpdateId(updateId);
    if (!efilmId.isEmpty())
        window->SetEfilmID(efilmId);
    window->Text1(); // the first touch loads
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    QApplication::processEvents();
    return window;
}

QList<MsgBoxRecord> EditorFixture::TakeBoxes()
{
    return boxes_.Take();
}

QStringList EditorFixture::TakeShownForms()
{
    QStringList taken;
    taken.swap(shownForms_);
    return taken;
}

qint64 EditorFixture::InsertReport(const QMap<QString, QVariant>& columns)
{
    QStringList names, marks;
    QVariantList values;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        marks << QStringLiteral("?");
        values << it.value();
    }
    sqlite3* db = OpenRaw(component_.ReportDatabase());
    const QString sql = names.isEmpty() ? QStringLiteral("insert into reports default values")
                                        : QStringLiteral("insert into reports (%1) values (%2)")
                                              .arg(names.join(u','), marks.join(u','));
    sqlite3_stmt* statement = Prepare(db, sql, values);
    if (sqlite3_step(statement) != SQLITE_DONE)
        qFatal("fixture insert failed: %s", sqlite3_errmsg(db));
    sqlite3_finalize(statement);
    const qint64 ctid = sqlite3_last_insert_rowid(db);
    sqlite3_close(db);
    return ctid;
}

QVariantList EditorFixture::ReportRow(qint64 ctid)
{
    sqlite3* db = OpenRaw(component_.ReportDatabase());
    sqlite3_stmt* statement = Prepare(db, QStringLiteral("select * from reports where ctid = ?"), {ctid});
    QVariantList row;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        for (int i = 0; i < sqlite3_column_count(statement); ++i) {
            switch (sqlite3_column_type(statement, i)) {
            case SQLITE_NULL: row << QVariant(); break;
            case SQLITE_INTEGER: row << QVariant(qint64(sqlite3_column_int64(statement, i))); break;
            case SQLITE_FLOAT: row << QVariant(sqlite3_column_double(statement, i)); break;
            default:
                row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, i))));
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    Q_ASSERT(row.isEmpty() || row.size() == ReportColumns().size());
    return row;
}

qint64 EditorFixture::Count(const QString& sql, const QVariantList& parameters)
{
    sqlite3* db = OpenRaw(component_.ReportDatabase());
    sqlite3_stmt* statement = Prepare(db, sql, parameters);
    qint64 value = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        value = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return value;
}

void TypeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

QStringList Items(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}
