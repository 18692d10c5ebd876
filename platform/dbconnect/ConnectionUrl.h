#pragma once
// The connection URL of the PDM database and where it comes from.
//   sqlite:PATH                                  the embedded database in a file
//   postgresql://user[:password]@host[:port]/db  a PostgreSQL server (query items become connect options)
//   odbc:DSN=...;UID=...;PWD=...                 a data source of unixODBC's odbc.ini
//   odbc:Driver={PostgreSQL Unicode};Server=...;Port=...;Database=...;Uid=...
//   odbc:Driver={SQLite3};Database=/path/pdm.db  DSN-less: any driver of odbcinst.ini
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
// "rnds\spt\zqpdmcad.ini" (a relative sqlite: path there counts from the installation), else
// "sqlite:<installation>/pdm.db".
QString ConfiguredConnectionUrl();

// A sqlite: URL with a relative path made to point inside the installation; others as they are.
QString InInstallation(const QString& url);

// The content index (the text of the stored files, written by zqpdm-index), a database of its own:
// ZQPDM_INDEX, else key "Url" of section "内容索引" in the installation's "rnds\spt\zqpdmcad.ini"
// (a relative sqlite: path there counts from the installation), else
// "sqlite:<installation>/content-index.db". It is the PDM database only when a URL says so.
QString ConfiguredContentIndexUrl();

// The value of one key of an ODBC connection text ("Driver={SQLite3};Database=x" → "SQLite3" for
// "driver"), braces removed; "" when the key is not there.
QString OdbcAttribute(const QString& connectionText, const QString& key);

// The URL as messages show it: the whole user information of a server URL ("scheme://***@host…")
// and ODBC's PWD= and PASSWORD= values replaced by "***", whether the text parses or not.
QString RedactUrl(const QString& url);

} // namespace zq::db
