#include "DatabaseUrl.h"

#include "ConnectionUrl.h"
#include "DbmsInfo.h"
#include "OpenDatabase.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlError>

namespace zq::seed {

namespace {
QAtomicInt g_connectionCounter;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// The column types of a system we do not know are SQL Server's, the module's home ground.
Engine EngineOf(sql::Dbms dbms)
{
    switch (dbms) {
    case sql::Dbms::Sqlite: return Engine::Sqlite;
    case sql::Dbms::Postgres: return Engine::Postgres;
    case sql::Dbms::SqlServer:
    case sql::Dbms::Unknown: break;
    }
    return Engine::SqlServer;
}
bool StartsWithNoCase(const QString& text, const char* prefix)
{
    return text.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
}

// The pairs of an ODBC connection text as written, each with its key. A value in braces runs to
// the brace that closes it, "}}" inside standing for one "}", and may hold ';'.
QList<std::pair<QString, QString>> OdbcPairsAsWritten(const QString& text)
{
    QList<std::pair<QString, QString>> pairs;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype start = i;
        while (i < text.size() && text[i] != u'=' && text[i] != u';')
            ++i;
        const QString key = text.mid(start, i - start).trimmed();
        if (i < text.size() && text[i] == u'=') {
            ++i;
            while (i < text.size() && text[i] == u' ')
                ++i;
            if (i < text.size() && text[i] == u'{') {
                for (++i; i < text.size(); ++i) {
                    if (text[i] != u'}')
                        continue;
                    if (i + 1 < text.size() && text[i + 1] == u'}') {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
            }
            while (i < text.size() && text[i] != u';')
                ++i;
        }
        pairs.append({key, text.mid(start, i - start)});
        if (i < text.size())
            ++i;   // the ';'
    }
    return pairs;
}

} // namespace

QString AbsoluteSqliteUrl(const QString& url)
{
    const QString text = url.trimmed();
    if (!StartsWithNoCase(text, "sqlite:"))
        return url;
    QString path = text.mid(7);
    if (path.startsWith(u"//"))
        path.remove(0, 2);
    return QStringLiteral("sqlite:") + QFileInfo(path).absoluteFilePath();
}

QString UrlWithoutPassword(const QString& url, bool* passwordLeftOut)
{
    *passwordLeftOut = false;
    const QString text = url.trimmed();
    if (StartsWithNoCase(text, "sqlite:"))
        return text;
    if (StartsWithNoCase(text, "odbc:")) {
        QStringList kept;
        for (const auto& [key, written] : OdbcPairsAsWritten(text.mid(5))) {
            const bool password = key.compare(u"PWD", Qt::CaseInsensitive) == 0 ||
                                  key.compare(u"PASSWORD", Qt::CaseInsensitive) == 0;
            *passwordLeftOut = *passwordLeftOut || password;
            if (!password && !written.trimmed().isEmpty())
                kept.append(written);
        }
        return QStringLiteral("odbc:") + kept.join(u';');
    }
    // postgresql://user:password@host...: the user information lies between "://" and the last
    // '@' before the path.
    const qsizetype authority = text.indexOf(QStringLiteral("://"));
    if (authority < 0)
        return text;
    const qsizetype start = authority + 3;
    qsizetype end = text.indexOf(u'/', start);
    if (end < 0)
        end = text.size();
    const qsizetype at = text.lastIndexOf(u'@', end - 1);
    const qsizetype colon = text.indexOf(u':', start);
    if (at < start || colon < 0 || colon > at)
        return text;
    *passwordLeftOut = true;
    return text.left(colon) + text.mid(at);
}

QString PasswordAdvice(const QString& url)
{
    if (StartsWithNoCase(url.trimmed(), "odbc:"))
        return QStringLiteral("put the password in the ODBC data source (a DSN in odbc.ini, which may be made "
                              "readable by its users alone) or, for PostgreSQL's ODBC driver, in each user's "
                              "~/.pgpass");
    return QStringLiteral("put it in each user's ~/.pgpass, one line host:port:database:user:password, "
                          "readable by the user alone (chmod 600)");
}

std::optional<DatabaseTarget> ParseDatabaseUrl(const QString& url, QString* error)
{
    const std::optional<db::ConnectionUrl> parsed = db::ParseConnectionUrl(url, error);
    if (!parsed)
        return std::nullopt;
    DatabaseTarget target;
    target.driver = parsed->driver;
    target.engine = parsed->driver == QLatin1String("QPSQL")   ? Engine::Postgres
                    : parsed->driver == QLatin1String("QODBC") ? Engine::SqlServer
                                                               : Engine::Sqlite;
    // The seeder creates the SQLite file, so the name is made absolute here.
    target.databaseName =
        target.engine == Engine::Sqlite ? QFileInfo(parsed->database).absoluteFilePath() : parsed->database;
    target.host = parsed->host;
    target.port = parsed->port;
    target.user = parsed->user;
    target.password = parsed->password;
    return target;
}

SeedConnection::SeedConnection(const DatabaseTarget& target)
    : m_target(target), m_name(QStringLiteral("pdmseed-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

SeedConnection::~SeedConnection()
{
    close();
}

void SeedConnection::close()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
}

bool SeedConnection::open(QString* error)
{
    if (!QSqlDatabase::isDriverAvailable(m_target.driver)) {
        setError(error, QStringLiteral("the Qt SQL driver %1 is not installed").arg(m_target.driver));
        return false;
    }
    m_db = QSqlDatabase::addDatabase(m_target.driver, m_name);
    m_db.setDatabaseName(m_target.databaseName);
    if (!m_target.host.isEmpty())
        m_db.setHostName(m_target.host);
    if (m_target.port > 0)
        m_db.setPort(m_target.port);
    if (!m_target.user.isEmpty())
        m_db.setUserName(m_target.user);
    if (!m_target.password.isEmpty())
        m_db.setPassword(m_target.password);
    if (m_target.driver == QLatin1String("QPSQL"))
        m_db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    if (!db::OpenDatabase(m_db)) {
        setError(error, QStringLiteral("cannot open the database: %1").arg(m_db.lastError().text()));
        return false;
    }
    if (m_target.driver == QLatin1String("QODBC"))
        m_target.engine = EngineOf(db::DetectDbms(m_db).dbms);
    return true;
}

} // namespace zq::seed
