// Connection URLs, where they come from, and the connection object's life: current object,
// failures that must be reported and never crash.
#include "ConnectionUrl.h"
#include "DbTestSupport.h"
#include "ListCtrl.h"
#include "Recordset.h"
#include "SqlSession.h"
#include "ZQDBConnect.h"

#include <QDir>
#include <QFile>

using namespace zq;
using zq::db::ParseConnectionUrl;

namespace {

struct UrlCase {
    const char* url;
    const char* driver = nullptr;   // nullptr: rejected
    const char* database = "";
    const char* host = "";
    int port = -1;
    const char* user = "";
    const char* password = "";
    const char* options = "";
};

const UrlCase kUrls[] = {
    {"sqlite:/tmp/a.db", "QSQLITE", "/tmp/a.db", "", -1, "", "", ""},
    {"sqlite:///tmp/a b.db", "QSQLITE", "/tmp/a b.db", "", -1, "", "", ""},
    {"SQLite:rel/x.db", "QSQLITE", "rel/x.db", "", -1, "", "", ""},
    {"  sqlite:/tmp/a.db  ", "QSQLITE", "/tmp/a.db", "", -1, "", "", ""},
    {"sqlite:", nullptr},
    {"postgresql://zq@127.0.0.1:5433/zqtest", "QPSQL", "zqtest", "127.0.0.1", 5433, "zq", "", "connect_timeout=10"},
    {"postgresql://u:p%40ss@db.example:5432/pdm", "QPSQL", "pdm", "db.example", 5432, "u", "p@ss", "connect_timeout=10"},
    {"postgres://u@h/pdm", "QPSQL", "pdm", "h", 5432, "u", "", "connect_timeout=10"},
    {"postgresql://u@h/db?connect_timeout=3&sslmode=disable", "QPSQL", "db", "h", 5432, "u", "", "connect_timeout=3;sslmode=disable"},
    {"postgresql://u@h:5432/", nullptr},
    {"postgresql://u@:5432/db", nullptr},
    {"postgresql://u@h:port/db", nullptr},
    {"odbc:DSN=pdm;UID=sa;PWD=x", "QODBC", "pdm", "", -1, "sa", "x", ""},
    {"odbc:DSN=pdm;Database=PDM;UID=sa", "QODBC", "pdm;Database=PDM", "", -1, "sa", "", ""},
    {"odbc:DRIVER={ODBC Driver 18 for SQL Server};SERVER=h;UID=sa;PWD=x", "QODBC",
     "DRIVER={ODBC Driver 18 for SQL Server};SERVER=h;UID=sa;PWD=x", "", -1, "", "", ""},
    {"odbc:pdm", "QODBC", "pdm", "", -1, "", "", ""},
    {"odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=pdm;Uid=zq", "QODBC",
     "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=pdm;Uid=zq", "", -1, "", "", ""},
    {"odbc:", nullptr},
    {"mysql://u@h/db", nullptr},
    {"", nullptr},
};

TEST(ConnectionUrl, ParsesEachForm)
{
    for (const UrlCase& c : kUrls) {
        QString error;
        const auto url = ParseConnectionUrl(QString::fromUtf8(c.url), &error);
        if (!c.driver) {
            EXPECT_FALSE(url.has_value()) << c.url;
            EXPECT_FALSE(error.isEmpty()) << c.url;
            continue;
        }
        ASSERT_TRUE(url.has_value()) << c.url << ": " << error.toStdString();
        EXPECT_EQ(url->driver, c.driver) << c.url;
        EXPECT_EQ(url->database, QString::fromUtf8(c.database)) << c.url;
        EXPECT_EQ(url->host, c.host) << c.url;
        EXPECT_EQ(url->port, c.port) << c.url;
        EXPECT_EQ(url->user, c.user) << c.url;
        EXPECT_EQ(url->password, c.password) << c.url;
        EXPECT_EQ(url->options, c.options) << c.url;
    }
}

TEST(ConnectionUrl, ReadsOneAttributeOfAnOdbcText)
{
    const QString text = QStringLiteral("Driver={SQLite3};database = /a b/pdm.db ;Pwd={x;y};Empty=;Flag;Uid={a}}b;c};Port=1");
    const struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"Driver", "SQLite3"}, {"DATABASE", "/a b/pdm.db"}, {"pwd", "x;y"}, {"Empty", ""}, {"Flag", ""}, {"Server", ""},
        {"Uid", "a}b;c"},      {"Port", "1"},   // "}}" inside braces is a brace of the value
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::OdbcAttribute(text, QString::fromLatin1(c.key)), QString::fromUtf8(c.value)) << c.key;
}

TEST(ConnectionUrl, PasswordsStayOutOfMessages)
{
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"postgresql://u:secret@h:1/db", "postgresql://***@h:1/db"},
        {"postgresql://u@h:1/db", "postgresql://***@h:1/db"},
        {"postgresql://h:1/db", "postgresql://h:1/db"},
        // Reserved characters not encoded: the text does not parse, the user information is
        // still hidden whole.
        {"postgresql://odd:p@ss:w/rd%@127.0.0.1:35499/pwdb", "postgresql://***@127.0.0.1:35499/pwdb"},
        {"postgres://a@b@c:d@h/db", "postgres://***@h/db"},
        {"POSTGRESQL://u:p%40ss@h/db?sslmode=require", "POSTGRESQL://***@h/db?sslmode=require"},
        {"ftp://reader:s3cret@files.example/zq", "ftp://***@files.example/zq"},
        {"odbc:DSN=a;PWD=secret;UID=u", "odbc:DSN=a;PWD=***;UID=u"},
        {"odbc:DSN=a;pwd={se;cret}", "odbc:DSN=a;pwd=***"},
        {"odbc:Driver={PostgreSQL Unicode};Server=h;Uid=u;Password=secret", "odbc:Driver={PostgreSQL Unicode};Server=h;Uid=u;Password=***"},
        {"odbc:DSN=a;PWD = secret", "odbc:DSN=a;PWD = ***"},
        {"sqlite:/tmp/pwd.db", "sqlite:/tmp/pwd.db"},
        {"sqlite:///tmp/a@b.db", "sqlite:///tmp/a@b.db"},
        // Every form the README shows, and ODBC's braces: "}}" inside them is a brace of the value.
        {"sqlite:/path/to/pdm.db", "sqlite:/path/to/pdm.db"},
        {"postgresql://user:password@host:5432/pdm", "postgresql://***@host:5432/pdm"},
        {"postgresql://odd:p%40ss%3Aw%2Frd%25@dbhost:5432/pdm", "postgresql://***@dbhost:5432/pdm"},
        {"postgresql://u:a;b{c}@h/db", "postgresql://***@h/db"},
        {"odbc:DSN=PDM;UID=user;PWD=secret", "odbc:DSN=PDM;UID=user;PWD=***"},
        {"odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=pdm;Uid=pdm;Pwd=secret",
         "odbc:Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=pdm;Uid=pdm;Pwd=***"},
        {"odbc:Driver={SQLite3};Database=/path/to/pdm.db", "odbc:Driver={SQLite3};Database=/path/to/pdm.db"},
        {"odbc:Driver={ODBC Driver 18 for SQL Server};Server=host;Database=PDM;Uid=sa;Pwd=secret",
         "odbc:Driver={ODBC Driver 18 for SQL Server};Server=host;Database=PDM;Uid=sa;Pwd=***"},
        {"odbc:Driver={PostgreSQL Unicode};Pwd={a}}b;c};Uid=u", "odbc:Driver={PostgreSQL Unicode};Pwd=***;Uid=u"},
        {"odbc:DSN=a;Pwd={a}}b;c}", "odbc:DSN=a;Pwd=***"},
        {"odbc:DSN=a;PWD={}}};Uid=u", "odbc:DSN=a;PWD=***;Uid=u"},
        {"odbc:DSN=a;Pwd={se;cret;Uid=u", "odbc:DSN=a;Pwd=***"},   // no closing brace: all of it may be the password
        {"odbc:DSN=a;Password={x=y};Pwd=;Uid=u", "odbc:DSN=a;Password=***;Pwd=***;Uid=u"},
        {"ftp://user:password@ftphost:21/root", "ftp://***@ftphost:21/root"},
        {"file:///srv/pdm/store", "file:///srv/pdm/store"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db::RedactUrl(QString::fromUtf8(c.url)), c.shown);
        // Nor does a URL that does not parse come back in the reason.
        QString error;
        if (!ParseConnectionUrl(QString::fromUtf8(c.url), &error)) {
            EXPECT_FALSE(error.contains(QStringLiteral("secret")) || error.contains(QStringLiteral("ss:w/rd")))
                << error.toStdString();
        }
        for (const char* secret : {"secret", "password", "b;c", "a}", "se;cret", "x=y"}) {
            if (QString::fromUtf8(c.shown).contains(QString::fromUtf8(secret)))
                ADD_FAILURE() << c.url << " shows " << secret;
        }
    }
}

// Environment first, then the installation's setting, then the demo database.
TEST(ConnectionUrl, ComesFromEnvironmentThenSettingThenDemo)
{
    QTemporaryDir home;
    qputenv("ZQPDM_HOME", QFile::encodeName(home.path()));
    qunsetenv("ZQPDM_DB");
    EXPECT_EQ(db::ConfiguredConnectionUrl(), QStringLiteral("sqlite:") + home.path() + QStringLiteral("/pdm.db"));

    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("RNDS/Spt")));
    QFile ini(home.filePath(QStringLiteral("RNDS/Spt/ZQPDMCAD.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[产品属性]\r\nUrl=wrong\r\n[database]\r\n; comment\r\nurl = \"postgresql://zq@127.0.0.1:5432/pdm\"\r\n");
    ini.close();
    EXPECT_EQ(db::ConfiguredConnectionUrl(), QStringLiteral("postgresql://zq@127.0.0.1:5432/pdm"));

    qputenv("ZQPDM_DB", "sqlite:/elsewhere.db");
    EXPECT_EQ(db::ConfiguredConnectionUrl(), QStringLiteral("sqlite:/elsewhere.db"));
    CZQDBConnect configured;
    EXPECT_TRUE(configured.Init());
    EXPECT_EQ(configured.Url(), QStringLiteral("sqlite:/elsewhere.db"));
    CZQDBConnect explicitUrl(QStringLiteral("sqlite:/given.db"));
    EXPECT_TRUE(explicitUrl.Init());
    EXPECT_EQ(explicitUrl.Url(), QStringLiteral("sqlite:/given.db"));
    qunsetenv("ZQPDM_DB");
    qunsetenv("ZQPDM_HOME");
}

// The content index is found like the PDM database, under its own variable and section, and is
// never the PDM database unless a URL says so.
TEST(ConnectionUrl, ContentIndexComesFromEnvironmentThenSettingThenInstallation)
{
    QTemporaryDir home;
    qputenv("ZQPDM_HOME", QFile::encodeName(home.path()));
    qputenv("ZQPDM_DB", "sqlite:/pdm-elsewhere.db");
    qunsetenv("ZQPDM_INDEX");
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("rnds/spt")));
    const struct {
        const char* section;   // written into zqpdmcad.ini, "" for none
        const char* variable;  // ZQPDM_INDEX, "" for unset
        QString expected;
    } cases[] = {
        {"", "", QStringLiteral("sqlite:") + home.path() + QStringLiteral("/content-index.db")},
        {"[Database]\r\nUrl=sqlite:pdm.db\r\n", "", QStringLiteral("sqlite:") + home.path() + QStringLiteral("/content-index.db")},
        {"[内容索引]\r\nUrl=sqlite:index/../ci.db\r\n", "", QStringLiteral("sqlite:") + home.path() + QStringLiteral("/ci.db")},
        {"[内容索引]\r\nUrl=postgresql://zq@db.example/ci\r\n", "", QStringLiteral("postgresql://zq@db.example/ci")},
        {"[内容索引]\r\nUrl=sqlite:ci.db\r\n", "sqlite:/given.db", QStringLiteral("sqlite:/given.db")},
    };
    for (const auto& c : cases) {
        QFile ini(home.filePath(QStringLiteral("rnds/spt/zqpdmcad.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(c.section);
        ini.close();
        if (*c.variable)
            qputenv("ZQPDM_INDEX", c.variable);
        else
            qunsetenv("ZQPDM_INDEX");
        EXPECT_EQ(db::ConfiguredContentIndexUrl(), c.expected) << c.section;
    }
    qunsetenv("ZQPDM_INDEX");
    qunsetenv("ZQPDM_DB");
    qunsetenv("ZQPDM_HOME");
}

class ConnectionLife : public testing::Test {
protected:
    void SetUp() override
    {
        dbtest::app();
        CZQDBConnect::SetCurDBConnect(nullptr);
    }
    void TearDown() override { CZQDBConnect::SetCurDBConnect(nullptr); }
};

// A connection that could not be opened: ConnectPDM says why, everything else fails cleanly.
TEST_F(ConnectionLife, FailedConnectionsReportAndNeverCrash)
{
    const struct {
        const char* url;
        bool initOk;
        const char* reason;   // part of LastError
    } cases[] = {
        {"sqlite:/no/such/dir/pdm.db", true, "/no/such/dir/pdm.db"},
        {"postgresql://zq:secret@127.0.0.1:1/pdm", true, "postgresql://***@127.0.0.1:1/pdm"},   // nothing listens
        {"odbc:DSN=zq_no_such_dsn", true, "odbc:DSN=zq_no_such_dsn"},
        {"odbc:Driver={ZQ No Such Driver};Database=x", true, "odbc:Driver={ZQ No Such Driver};Database=x"},
        // Through ODBC too, a missing SQLite file is reported, not created empty.
        {"odbc:Driver={SQLite3};Database=/no/such/dir/pdm.db", true, "数据库文件不存在: /no/such/dir/pdm.db"},
        {"ftp://x", false, "ftp://x"},
    };
    for (const auto& c : cases) {
        CZQDBConnect connect{QString::fromUtf8(c.url)};
        EXPECT_EQ(connect.Init(), c.initOk) << c.url;
        EXPECT_FALSE(connect.ConnectPDM()) << c.url;
        const QString why = connect.LastError();
        EXPECT_TRUE(why.contains(QString::fromUtf8(c.reason))) << c.url << ": " << why.toStdString();
        EXPECT_FALSE(why.contains(QStringLiteral("secret"))) << why.toStdString();
        EXPECT_EQ(CZQDBConnect::GetCurDBConnect(), nullptr) << c.url;

        ASSERT_NE(connect.GetPtrPDM(), nullptr);
        Recordset rs;
        try {
            rs.Open(QStringLiteral("SELECT 1"), connect.GetPtrPDM());
            ADD_FAILURE() << "recordset opened on " << c.url;
        } catch (const _com_error& e) {
            EXPECT_EQ(e.Error(), kErrInvalidConnection);
            EXPECT_EQ(e.Sql(), QStringLiteral("SELECT 1"));
        }
        EXPECT_FALSE(rs.IsOpen());
        EXPECT_THROW(connect.GetSelectItemData(QStringLiteral("SELECT 1")), _com_error);
        EXPECT_THROW(connect.GetRecordCount(QStringLiteral("SELECT 1")), _com_error);
        EXPECT_THROW(connect.FetchServerDate(), _com_error);
        CReportListCtrl list;
        EXPECT_LT(connect.GetRecordInfo(QStringLiteral("SELECT 1"), &list), 0);
    }
}

TEST_F(ConnectionLife, FirstConnectedObjectBecomesCurrent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pdm.db"));
    {
        QSqlDatabase make = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make-pdm"));
        make.setDatabaseName(path);
        ASSERT_TRUE(make.open());
        QSqlQuery(make).exec(QStringLiteral("CREATE TABLE t (x TEXT)"));
        make.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("make-pdm"));

    auto first = std::make_unique<CZQDBConnect>(QStringLiteral("sqlite:") + path);
    EXPECT_TRUE(first->Init());
    EXPECT_EQ(CZQDBConnect::GetCurDBConnect(), nullptr);   // initialised is not yet connected
    EXPECT_TRUE(first->ConnectPDM());
    EXPECT_EQ(CZQDBConnect::GetCurDBConnect(), first.get());
    EXPECT_TRUE(first->ConnectPDM());   // again: still fine

    CZQDBConnect second(QStringLiteral("sqlite:") + path);
    EXPECT_TRUE(second.ConnectPDM());   // initialises itself
    EXPECT_EQ(CZQDBConnect::GetCurDBConnect(), first.get());
    EXPECT_EQ(second.GetPtrPDM()->driver(), QStringLiteral("QSQLITE"));
    EXPECT_EQ(second.GetPtrPDM()->url(), QStringLiteral("sqlite:") + path);

    first.reset();
    EXPECT_EQ(CZQDBConnect::GetCurDBConnect(), nullptr);   // no dangling current object
    CZQDBConnect::SetCurDBConnect(&second);
    EXPECT_EQ(CZQDBConnect::GetCurDBConnect(), &second);
}

// Recordsets that need a session of their own borrow one and give it back.
TEST_F(ConnectionLife, SessionPoolLendsAndTakesBack)
{
    QTemporaryDir dir;
    db::ConnectionUrl url;
    url.driver = QStringLiteral("QSQLITE");
    url.database = dir.filePath(QStringLiteral("pool.db"));
    auto pool = std::make_shared<db::SessionPool>(url);
    QString firstName;
    {
        auto a = pool->acquire(QStringLiteral("SELECT 1"));
        auto b = pool->acquire(QStringLiteral("SELECT 2"));
        EXPECT_NE(a->name(), b->name());
        EXPECT_TRUE(a->isOpen() && b->isOpen());
        firstName = a->name();
        b.reset();
        EXPECT_EQ(pool->idleCount(), 1);
    }
    EXPECT_EQ(pool->idleCount(), 2);
    auto again = pool->acquire(QStringLiteral("SELECT 3"));
    EXPECT_EQ(pool->idleCount(), 1);
    pool.reset();   // a session outliving its pool is simply closed when let go
    EXPECT_TRUE(again->isOpen());
    again.reset();
    EXPECT_FALSE(QSqlDatabase::contains(firstName));
}

TEST(ComError, MessageNamesCodeAndDescription)
{
    const _com_error e(kErrItemNotFound, QStringLiteral("找不到"), QStringLiteral("src"), QStringLiteral("SELECT 1"));
    EXPECT_EQ(e.ErrorMessage(), QStringLiteral("错误 0x800A0CC1: 找不到"));
    EXPECT_STREQ(e.what(), "错误 0x800A0CC1: 找不到");
    EXPECT_EQ(e.Sql(), QStringLiteral("SELECT 1"));
    EXPECT_EQ(e.Source(), QStringLiteral("src"));
    EXPECT_EQ(_com_error(kErrFail, QStringLiteral("%1 %2")).ErrorMessage(), QStringLiteral("错误 0x80004005: %1 %2"));
}

} // namespace
