#pragma once
// The database component: one connection object per process, normally created and connected
// by the host. The connection URL is ZQPDM_DB, else the installation's setting, else the
// demo database "<installation>/pdm.db":
//   sqlite:PATH | postgresql://user[:password]@host:port/db | odbc:DSN=...;UID=... | odbc:Driver={...};...
// With ZQPDM_SQL_TRACE=1 every statement is written to standard error as "SQL: <text>".
#include "ComError.h"
#include "Recordset.h"
#include <QString>
#include <functional>
#include <memory>

class CReportListCtrl;

namespace zq {

enum E_DataSystemType { DataSystemPDM = 0 };

// The ADO connection the pages open recordsets on.
class Connection {
public:
    virtual ~Connection() = default;
    virtual QString url() const = 0;
    virtual QString driver() const = 0;            // "QSQLITE", "QPSQL", "QODBC"
    // The database system behind the connection once it is open: "SQLite", "PostgreSQL",
    // "Microsoft SQL Server", or the name an ODBC driver reports for another one.
    virtual QString dbms() const = 0;
    struct Impl;
    virtual Impl* impl() = 0;
};

// Engine adaptation of the module's T-SQL-flavoured text ("x + '-%'" → "x || '-%'" and so on).
// `dbms` is a system name as Connection::dbms() gives it, or a native Qt driver name ("QPSQL").
QString AdaptSql(const QString& sql, const QString& dbms);

// Statement trace: on when ZQPDM_SQL_TRACE=1 or after EnableSqlTrace(true). Every statement, as the
// caller built it, also reaches the listener when one is set (whether or not tracing is on).
void EnableSqlTrace(bool on);
bool SqlTraceEnabled();
void SetSqlTraceListener(std::function<void(const QString& sql)> listener);
void TraceSql(const QString& sql);

class CZQDBConnect {
public:
    CZQDBConnect();
    explicit CZQDBConnect(const QString& url);
    ~CZQDBConnect();

    static CZQDBConnect* GetCurDBConnect();
    static void SetCurDBConnect(CZQDBConnect* connection);   // host side; not owned

    bool Init();           // reads the URL; false when there is none usable
    // Opens the connection; false on failure (LastError tells why). The first object connected
    // while there is no current one becomes the current one.
    bool ConnectPDM();
    Connection* GetPtrPDM();
    QString LastError() const;
    QString Url() const;

    // The system-type value: non-zero means recordsets are closed explicitly before release.
    int m_nDataSystemType = 1;

    // First column of the first row as text, "" when there is no row. Throws _com_error on bad SQL.
    QString GetSelectItemData(const QString& sql, int type = DataSystemPDM);
    // The count a count query returns (0 when none). Throws _com_error on bad SQL.
    long GetRecordCount(const QString& sql, const QString& database = QStringLiteral("PDM"));
    // Fills the list with the rows of the result, column by column, values through ValueToText. A list
    // without columns gets one per field, named after it; fields beyond the list's columns are not
    // shown. Not appending empties the list first; `start` records are skipped. Returns the number
    // of rows added, negative on failure (LastError tells why; rows already added stay).
    int GetRecordInfo(const QString& sql, CReportListCtrl* list, int start = 0, bool append = false, int type = DataSystemPDM);
    // The server's current date, "yyyy-MM-dd", comparable with stored date texts. Throws _com_error.
    QString FetchServerDate(int type = DataSystemPDM);
    // True when the connected database has the table (any case); false when not connected.
    bool HasTable(const QString& table);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zq
