#pragma once
// The connection URL of the PDM database and where it comes from.
//   sqlite:PATH                                  the embedded database in a file
//   postgresql://user[:password]@host[:port]/db  a PostgreSQL server (query items become connect options)
//   odbc:DSN=...;UID=...;PWD=...                 anything QODBC reaches (SQL Server and others)
#include <QString>
#include <optional>

namespace zq::db {

struct ConnectionUrl {
    QString driver;      // "QSQLITE", "QPSQL", "QODBC"
    QString database;    // file path, database name, or the ODBC connection text
    QString host;
    int port = -1;
    QString user;
    QString password;
    QString options;     // driver connect options, "key=value;key=value"
};

// Parses one URL; on failure returns nothing and says why in *error.
std::optional<ConnectionUrl> ParseConnectionUrl(const QString& url, QString* error);

// The URL in force: ZQPDM_DB, else key "Url" of section "Database" in the installation's
// "rnds\spt\zqpdmcad.ini", else "sqlite:<installation>/pdm.db".
QString ConfiguredConnectionUrl();

// The URL with any password replaced by "***", for messages.
QString RedactUrl(const QString& url);

} // namespace zq::db
