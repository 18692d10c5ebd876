// pdm-seed and an installation that is there already: a run that fails leaves the installation and
// its file store exactly as they were; an installation is replaced only with --replace, and then its
// old content index goes too; what is written down names the database so that every user of the
// installation reaches it and reads no password; the planner's statistics of other tables are left
// alone.
#include "DatabaseUrl.h"
#include "SeedCommandLine.h"
#include "SeedTestQueries.h"
#include "SeededHome.h"
#include "Seeder.h"
#include "Profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>
#include <gtest/gtest.h>

using namespace zq;

namespace {

std::string str(const QString& s) { return s.toStdString(); }

// Every file below a folder with a digest of its bytes, and every folder: what "as it was" means.
QStringList Snapshot(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QString entry = path.mid(root.size());
        QFile file(path);
        if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly))
            entry += u' ' + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        entries.append(entry);
    }
    entries.sort();
    return entries;
}

void Write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

seed::SeedOptions Options(const QString& home, const QString& databaseUrl = {}, bool replace = false)
{
    seed::SeedOptions options;
    options.home = home;
    options.databaseUrl = databaseUrl;
    options.replace = replace;
    options.today = test::DefaultTestToday();
    return options;
}

QString WrittenUrl(const QString& home)
{
    return GetPrivateProfileString(QStringLiteral("Database"), QStringLiteral("Url"), QString(), 1024,
                                   home + QStringLiteral("/rnds/spt/zqpdmcad.ini"));
}

// A role of the PostgreSQL test server that may log in and read, but not create tables.
QString RoleWithoutCreate(const test::PgTestDatabase& pg)
{
    test::Execute(pg.url(), QStringLiteral("DO $$ BEGIN CREATE ROLE zq_seed_reader LOGIN; "
                                           "EXCEPTION WHEN duplicate_object THEN NULL; END $$"));
    test::Execute(pg.url(), QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"));
    QUrl url(pg.url());
    url.setUserName(QStringLiteral("zq_seed_reader"));
    return url.toString();
}

TEST(SeedInstallation, AFailedRunLeavesTheInstallationAndItsStoreAsTheyWere)
{
    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("pdm"));
    ASSERT_TRUE(seed::Seeder(Options(home)).Run());
    Write(home + QStringLiteral("/content-index.db"), "the index of the installation");
    const QStringList before = Snapshot(home);
    ASSERT_EQ(before.filter(QStringLiteral("/ftpstore/Zq/")).filter(QRegularExpression(QStringLiteral(" [0-9a-f]{40}$"))).size(), 24);

    std::unique_ptr<test::PgTestDatabase> pg;
    QStringList targets{QStringLiteral("sqlite:") + scratch.filePath(QStringLiteral("no/such/folder/pdm.db")),
                        QStringLiteral("postgresql://nobody@127.0.0.1:1/nothing?connect_timeout=2")};
    if (test::PgTestDatabase::Available()) {
        pg = std::make_unique<test::PgTestDatabase>();
        ASSERT_TRUE(pg->ok()) << str(pg->error());
        targets.append(RoleWithoutCreate(*pg));
    }
    for (const QString& url : targets) {
        seed::Seeder seeder(Options(home, url, true));
        EXPECT_FALSE(seeder.Run()) << str(url);
        EXPECT_FALSE(seeder.LastError().isEmpty());
        EXPECT_EQ(Snapshot(home), before) << str(url) << ": " << str(seeder.LastError());
    }
    if (!pg)
        GTEST_SKIP() << "ZQ_TEST_PG is not set: a role that may not create tables was not tried";
    // The same from the command line, as an administrator would type it.
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    EXPECT_EQ(seed::RunSeedCommand({QStringLiteral("--home"), home, QStringLiteral("--db"), targets.last(),
                                    QStringLiteral("--replace")},
                                   outStream, errStream),
              seed::ExitFailed);
    EXPECT_TRUE(err.contains(QStringLiteral("permission denied"))) << str(err);
    EXPECT_EQ(Snapshot(home), before);
}

TEST(SeedInstallation, AnExistingInstallationIsReplacedOnlyWhenAsked)
{
    QTemporaryDir scratch;
    const struct {
        const char* name;
        const char* present;   // a file already in the folder; "" for none
        bool refused;
    } cases[] = {
        {"an empty folder", "", false},
        {"a folder of other files", "notes.txt", false},
        {"an installation's page list", "Support/Search.cfg", true},
        {"the page list spelt otherwise", "SUPPORT/search.cfg", true},
        {"an installation's database", "pdm.db", true},
    };
    for (const auto& c : cases) {
        const QString home = scratch.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(home));
        if (*c.present)
            Write(home + u'/' + QString::fromLatin1(c.present), "already there");
        const QStringList before = Snapshot(home);
        seed::Seeder seeder(Options(home));
        EXPECT_EQ(seeder.Run(), !c.refused) << c.name << ": " << str(seeder.LastError());
        if (c.refused) {
            EXPECT_TRUE(seeder.LastError().contains(QStringLiteral("--replace"))) << str(seeder.LastError());
            EXPECT_EQ(Snapshot(home), before) << c.name;
        } else {
            EXPECT_TRUE(QFile::exists(home + QStringLiteral("/pdm.db"))) << c.name;
        }
    }

    // --replace: the database, the store's Zq and the configuration are new, the old content index
    // (which lists the old files) is gone, the rest of the folder stays.
    const QString home = scratch.filePath(QStringLiteral("an empty folder"));
    test::Execute(seed::DefaultDatabaseUrl(home), QStringLiteral("INSERT INTO Product (ProductDwgCode) VALUES ('OLD')"));
    for (const char* file : {"content-index.db", "content-index.db-journal", "ftpstore/Zq/Proven/OLD/old.txt", "ftpstore/keep.txt",
                             "mine.txt"})
        Write(home + u'/' + QLatin1String(file), "old");
    ASSERT_TRUE(seed::Seeder(Options(home, {}, true)).Run());
    EXPECT_EQ(test::Count(seed::DefaultDatabaseUrl(home), QStringLiteral("SELECT count(*) FROM Product WHERE ProductDwgCode = 'OLD'")), 0);
    for (const char* gone : {"content-index.db", "content-index.db-journal", "ftpstore/Zq/Proven/OLD/old.txt"})
        EXPECT_FALSE(QFileInfo::exists(home + u'/' + QLatin1String(gone))) << gone;
    for (const char* kept : {"ftpstore/keep.txt", "mine.txt"})
        EXPECT_TRUE(QFileInfo::exists(home + u'/' + QLatin1String(kept))) << kept;
    EXPECT_TRUE(QDir(home).entryList({QStringLiteral(".pdm-seed-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_TRUE(QDir(home + QStringLiteral("/ftpstore")).entryList({QStringLiteral(".pdm-seed-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

// What is replaced is moved aside below the home folder first, whatever its name holds.
TEST(SeedInstallation, AHomeWithPercentSignsInItsNameIsReplaced)
{
    QTemporaryDir scratch;
    const QString home = scratch.filePath(QStringLiteral("50%1 %2"));
    ASSERT_TRUE(seed::Seeder(Options(home)).Run());
    seed::Seeder replacing(Options(home, {}, true));
    EXPECT_TRUE(replacing.Run()) << str(replacing.LastError());
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/pdm.db")));
    EXPECT_TRUE(QDir(home).entryList({QStringLiteral(".pdm-seed-*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST(SeedInstallation, ARelativeSqlitePathIsWrittenDownAsTheFileTheSeederMade)
{
    QTemporaryDir scratch;
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(scratch.path()));
    ASSERT_TRUE(QDir().mkpath(QStringLiteral("data")));
    seed::Seeder seeder(Options(scratch.filePath(QStringLiteral("home")), QStringLiteral("sqlite:data/pdm.db")));
    const bool seeded = seeder.Run();
    QDir::setCurrent(previous);
    ASSERT_TRUE(seeded) << str(seeder.LastError());
    const QString made = scratch.filePath(QStringLiteral("data/pdm.db"));
    EXPECT_TRUE(QFile::exists(made));
    EXPECT_EQ(WrittenUrl(scratch.filePath(QStringLiteral("home"))), QStringLiteral("sqlite:") + made);
    EXPECT_EQ(seeder.Report().databaseUrl, QStringLiteral("sqlite:") + made);
}

TEST(SeedInstallation, NoPasswordIsWrittenIntoTheInstallation)
{
    const struct {
        const char* given;
        const char* written;
        bool leftOut;
    } cases[] = {
        {"postgresql://zq:secret@db.example:5432/pdm", "postgresql://zq@db.example:5432/pdm", true},
        {"postgresql://zq:p%40ss%3Aw@db.example/pdm?sslmode=require", "postgresql://zq@db.example/pdm?sslmode=require", true},
        {"postgresql://zq@db.example:5432/pdm", "postgresql://zq@db.example:5432/pdm", false},
        {"postgresql://db.example:5432/pdm", "postgresql://db.example:5432/pdm", false},
        {"odbc:DSN=pdm;UID=zq;PWD=secret", "odbc:DSN=pdm;UID=zq", true},
        {"odbc:Driver={PostgreSQL Unicode};Server=db;PWD={a}}b;c};Database=pdm",
         "odbc:Driver={PostgreSQL Unicode};Server=db;Database=pdm", true},
        {"odbc:DSN=pdm;password = x;Uid=zq", "odbc:DSN=pdm;Uid=zq", true},
        {"odbc:DSN=pdm", "odbc:DSN=pdm", false},
        {"sqlite:/srv/pdm.db", "sqlite:/srv/pdm.db", false},
    };
    for (const auto& c : cases) {
        bool leftOut = false;
        EXPECT_EQ(str(seed::UrlWithoutPassword(QString::fromUtf8(c.given), &leftOut)), c.written) << c.given;
        EXPECT_EQ(leftOut, c.leftOut) << c.given;
    }

    if (!test::PgTestDatabase::Available())
        GTEST_SKIP() << "ZQ_TEST_PG is not set: a seeding run with a password was not tried";
    test::PgTestDatabase pg;
    ASSERT_TRUE(pg.ok()) << str(pg.error());
    QUrl withPassword(pg.url());
    withPassword.setPassword(QStringLiteral("not-for-the-ini"));   // the test server trusts every local role
    QTemporaryDir scratch;
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    ASSERT_EQ(seed::RunSeedCommand({QStringLiteral("--home"), scratch.path(), QStringLiteral("--db"), withPassword.toString()},
                                   outStream, errStream),
              seed::ExitOk)
        << str(err);
    QUrl without(withPassword);
    without.setPassword(QString());
    EXPECT_EQ(WrittenUrl(scratch.path()), without.toString());
    for (QDirIterator it(scratch.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("not-for-the-ini")) << str(file.fileName());
    }
    EXPECT_FALSE(out.contains(QStringLiteral("not-for-the-ini")));
    EXPECT_TRUE(out.contains(QStringLiteral("~/.pgpass"))) << str(out);
}

TEST(SeedInstallation, OnlyItsOwnTablesAreAnalysed)
{
    if (!test::PgTestDatabase::Available())
        GTEST_SKIP() << "ZQ_TEST_PG is not set";
    test::PgTestDatabase pg;
    ASSERT_TRUE(pg.ok()) << str(pg.error());
    test::Execute(pg.url(), QStringLiteral("CREATE TABLE CustomerOwn (Id INTEGER)"));
    test::Execute(pg.url(), QStringLiteral("INSERT INTO CustomerOwn SELECT generate_series(1, 100)"));
    QTemporaryDir scratch;
    seed::Seeder seeder(Options(scratch.path(), pg.url()));
    ASSERT_TRUE(seeder.Run()) << str(seeder.LastError());
    const QString analysed = QStringLiteral("SELECT count(*) FROM pg_stat_user_tables WHERE relname = '%1' AND last_analyze IS NOT NULL");
    EXPECT_EQ(test::Count(pg.url(), analysed.arg(QStringLiteral("product"))), 1);
    EXPECT_EQ(test::Count(pg.url(), analysed.arg(QStringLiteral("customerown"))), 0);
}

} // namespace
