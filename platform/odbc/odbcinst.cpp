#include "odbc/odbcinst.h"

#include "registry/hive_store.h"

#include <QList>
#include <QPair>

namespace {

const QString kOdbcIni = QStringLiteral("Software\\ODBC\\ODBC.INI");
const QString kSourceList = QStringLiteral("Software\\ODBC\\ODBC.INI\\ODBC Data Sources");

QString KeyOf(const QString& dsn)
{
    return kOdbcIni + QLatin1Char('\\') + dsn;
}

// "KEY=value\0KEY=value\0\0" as (key, value) pairs; the list ends at an empty entry or at the end
// of the text, so a list without its final NUL reads the same. Entries without "=" are skipped.
QList<QPair<QString, QString>> ParseAttributes(const QString& attributes)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString& entry : attributes.split(QChar(0))) {
        if (entry.isEmpty())
            break;
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        pairs.append({entry.left(eq).trimmed(), entry.mid(eq + 1)});
    }
    return pairs;
}

// The characters the ODBC installer refuses in a data-source name ("\" would also reach into
// another key), and the name of the list key beside the data sources.
bool IsValidDsn(const QString& dsn)
{
    if (dsn.trimmed().isEmpty() || dsn.compare(QLatin1String("ODBC Data Sources"), Qt::CaseInsensitive) == 0)
        return false;
    for (QChar c : dsn)
        if (QStringLiteral("[]{}(),;?*=!@\\").contains(c) || c.unicode() < 0x20)
            return false;
    return true;
}

// The registry value an attribute is kept in; DSN names the key and is not stored.
QString ValueNameOf(const QString& attribute)
{
    if (attribute.compare(QLatin1String("DESCRIPTION"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Description");
    if (attribute.compare(QLatin1String("DBQ"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DBQ");
    if (attribute.compare(QLatin1String("DRIVER"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Driver");
    return attribute;
}

} // namespace

bool SQLConfigDataSource(void* /*parentWindow*/, int request, const QString& driver, const QString& attributes)
{
    const auto pairs = ParseAttributes(attributes);
    QString dsn;
    QList<QPair<QString, QString>> values;
    for (const auto& [key, value] : pairs) {
        if (key.compare(QLatin1String("DSN"), Qt::CaseInsensitive) == 0)
            dsn = value;
        else
            values.append({ValueNameOf(key), value});
    }
    if (!IsValidDsn(dsn))
        return false;

    using reg::detail::HiveData;
    switch (request) {
    case ODBC_ADD_DSN:
        if (driver.trimmed().isEmpty())
            return false;
        // One change of the hive, so no reader ever sees the data source half replaced.
        return reg::detail::Edit(Hive::CurrentUser, [&](HiveData& hive) {
            const HiveData before = hive;
            hive.RemoveTree(KeyOf(dsn));
            auto& key = hive.Ensure(KeyOf(dsn));
            key.SetValue(QStringLiteral("Driver"), driver);
            for (const auto& [name, value] : values)
                if (name != QLatin1String("Driver"))
                    key.SetValue(name, value);
            auto& list = hive.Ensure(kSourceList);
            list.RemoveValue(dsn);
            list.SetValue(dsn, driver);
            // Registering the same data source again (every start does) leaves the file alone.
            return !(hive == before);
        });
    case ODBC_CONFIG_DSN: {
        bool found = false;
        const bool written = reg::detail::Edit(Hive::CurrentUser, [&](HiveData& hive) {
            auto* key = hive.Find(KeyOf(dsn));
            found = key != nullptr;
            if (!key)
                return false;
            for (const auto& [name, value] : values)
                if (name != QLatin1String("Driver"))
                    key->SetValue(name, value);
            return !values.isEmpty();
        });
        return written && found;
    }
    case ODBC_REMOVE_DSN: {
        bool found = false;
        const bool written = reg::detail::Edit(Hive::CurrentUser, [&](HiveData& hive) {
            found = hive.RemoveTree(KeyOf(dsn));
            if (auto* list = hive.Find(kSourceList))
                found = list->RemoveValue(dsn) || found;
            return found;
        });
        return written && found;
    }
    default:
        return false;
    }
}

std::optional<DataSource> FindDataSource(const QString& name)
{
    if (!IsValidDsn(name))
        return std::nullopt;
    const auto hive = reg::detail::Snapshot(Hive::CurrentUser);
    const auto* key = hive->Find(KeyOf(name));
    if (!key)
        return std::nullopt;
    const auto value = [key](const char* n) {
        const QString* v = key->Value(QLatin1String(n));
        return v ? *v : QString();
    };
    DataSource source;
    source.name = key->path.mid(key->path.lastIndexOf(QLatin1Char('\\')) + 1);
    source.driver = value("Driver");
    source.dbq = value("DBQ");
    source.description = value("Description");
    return source;
}
