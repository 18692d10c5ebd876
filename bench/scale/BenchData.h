#pragma once
// The data the benchmarks run on, made once and kept under the data folder (normally
// build/bench-data), so a bench run does not seed again: pdm-seed installations at a scale
// (SQLite files, or databases on the PostgreSQL server of ZQ_TEST_PG) and an installation with
// one product of a deep structure whose subassemblies are shared many times.
#include <QDate>
#include <QString>

#include <functional>

class QSqlDatabase;

namespace zq::bench {

// The day every bench installation is seeded for; the search window is given the same day.
inline QDate BenchToday() { return QDate(2026, 12, 8); }

struct Installation {
    QString home;          // the installation folder (page list, configuration)
    QString databaseUrl;   // what ZQPDM_DB would say
    QString sqlitePath;    // the database file; empty on PostgreSQL
    QString conninfo;      // libpq connection string; empty on SQLite
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The demo installation of pdm-seed --scale N with its SQLite database.
Installation SqliteInstallation(const QString& dataDir, int scale);

// The same data on the PostgreSQL server that adminUrl (postgresql://user@host:port/db) names, in
// a database of its own, seeded again unless it holds expectedTitles title rows already.
Installation PostgresInstallation(const QString& dataDir, const QString& adminUrl, int scale, qint64 expectedTitles);

// pdm-seed --scale N with its own shape (a shared parts library, ten years of dates) and its
// trigram indexes, on the PostgreSQL server of adminUrl in the database zqbench_large_N; kept
// while it holds the part-list lines it was seeded with.
Installation LargePostgresInstallation(const QString& dataDir, const QString& adminUrl, int scale);

// A Qt Sql connection of the bench's own to the PostgreSQL database a URL names
// (postgresql://user:password@host:port/db), for one piece of work and removed afterwards.
// Returns the reason when the database cannot be opened.
QString WithPostgres(const QString& url, const std::function<void(QSqlDatabase&)>& work);

// Rows of a table in an installation's database (−1 when it cannot be read).
qint64 CountRows(const Installation& installation, const QString& table);

// The product of the structure benchmark: levels 1 … uniqueLevels a tree with fanOut children
// per item; below every item of the last of those levels usesPerParent shared subassemblies
// (each used sharedUses times); below each shared subassembly level7 assemblies of level8 parts.
// Every matchEvery-th part carries the 规格 text kMatchedStand.
struct StructureShape {
    int fanOut = 4;
    int uniqueLevels = 5;
    int usesPerParent = 25;
    int sharedUses = 100;
    int level7 = 8;
    int level8 = 10;
    int matchEvery = 68;
    QString key() const;   // names the cached installation
};

inline constexpr const char* kStructureProduct = "ZQS0001";
QString MatchedStand();   // "M8×20"

// A scale-1 demo installation with the structure product added to its part list.
Installation StructureInstallation(const QString& dataDir, const StructureShape& shape, qint64* lines = nullptr);

} // namespace zq::bench
