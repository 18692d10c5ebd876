#pragma once
// The seeder's database target, from the same URL forms the client uses:
//   sqlite:PATH | postgresql://user[:password]@host[:port]/db | odbc:DSN=...;UID=... | odbc:Driver={...};...
// Through ODBC the engine (and so the column types) is the system the driver reports once open.
#include "Schema.h"
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace zq::seed {

struct DatabaseTarget {
    Engine engine = Engine::Sqlite;   // ODBC: SQL Server until SeedConnection::open has asked the driver
    QString driver;         // "QSQLITE", "QPSQL", "QODBC"
    QString databaseName;   // file path, database name or ODBC connection string
    QString host;
    int port = -1;
    QString user;
    QString password;
};

// nullopt and *error set when the URL has none of the forms above.
std::optional<DatabaseTarget> ParseDatabaseUrl(const QString& url, QString* error = nullptr);

// A sqlite: URL with a relative path made absolute from the current folder, where the seeder makes
// the file; other URLs as they are.
QString AbsoluteSqliteUrl(const QString& url);

// The URL without its password, for the installation's configuration, which every user of the
// installation reads: the user information's ":password" of a server URL, an ODBC text's PWD= and
// PASSWORD= (braced values with "}}" inside included). *passwordLeftOut is set when one was.
QString UrlWithoutPassword(const QString& url, bool* passwordLeftOut);

// Where the password left out of the configuration goes instead, for a URL of this form.
QString PasswordAdvice(const QString& url);

// A named Qt connection for one seeding run, removed again when this object goes away.
class SeedConnection {
public:
    explicit SeedConnection(const DatabaseTarget& target);
    ~SeedConnection();
    SeedConnection(const SeedConnection&) = delete;
    SeedConnection& operator=(const SeedConnection&) = delete;

    // Opens the connection; through ODBC it also sets the target's engine from the DBMS.
    bool open(QString* error);
    // Closes the connection (an SQLite file can then be moved).
    void close();
    QSqlDatabase& db() { return m_db; }
    const DatabaseTarget& target() const { return m_target; }

private:
    DatabaseTarget m_target;
    QString m_name;
    QSqlDatabase m_db;
};

} // namespace zq::seed
