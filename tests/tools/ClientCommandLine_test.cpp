// zqpdm-client's command line, and its unattended runs: a picture taken with nobody there never
// waits on a message box.
#include "ClientCommandLine.h"
#include "Seeder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using zq::host::ClientCommandLine;
using zq::host::ClientParse;

TEST(ClientCommandLine, ParsesTheOptionsAndRefusesWhatItDoesNotKnow)
{
    const struct {
        QStringList arguments;
        ClientParse::Status status;
        const char* errorPart;
    } cases[] = {
        {{}, ClientParse::Status::Ok, ""},
        {{"--home", "demo", "--tab", "数据视图项", "--tree", "ZQ8600", "--screenshot", "x.png"}, ClientParse::Status::Ok, ""},
        {{"--search", "--window-screenshot", "w.png"}, ClientParse::Status::Ok, ""},
        {{"--help"}, ClientParse::Status::Help, ""},
        {{"--home"}, ClientParse::Status::Usage, "--home needs a value"},
        {{"--tab", ""}, ClientParse::Status::Usage, "--tab needs a value"},
        {{"--bogus"}, ClientParse::Status::Usage, "unknown option --bogus"},
        {{"--screenshot", "m.png", "--saved-menu"}, ClientParse::Status::Ok, ""},
        {{"--saved-menu"}, ClientParse::Status::Usage, "--saved-menu goes with --screenshot"},
        {{"--tab", "更改单", "--saved", "箱盖"}, ClientParse::Status::Ok, ""},
        {{"--saved"}, ClientParse::Status::Usage, "--saved needs a value"},
        {{"--maximized", "--screenshot", "m.png"}, ClientParse::Status::Ok, ""},
    };
    for (const auto& c : cases) {
        const ClientParse parsed = ClientCommandLine::parse(c.arguments);
        EXPECT_EQ(parsed.status, c.status) << c.arguments.join(u' ').toStdString();
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.errorPart))) << parsed.error.toStdString();
    }
    const ClientParse full = ClientCommandLine::parse(cases[1].arguments);
    EXPECT_EQ(full.options.home, QStringLiteral("demo"));
    EXPECT_EQ(full.options.treePath, QStringLiteral("ZQ8600"));
    EXPECT_TRUE(full.options.unattended());
    EXPECT_FALSE(ClientCommandLine::parse({QStringLiteral("--search")}).options.unattended());
    EXPECT_TRUE(ClientCommandLine::parse({QStringLiteral("--maximized")}).options.maximized);
    EXPECT_FALSE(full.options.maximized);
    for (const char* option : {"--home DIR", "--tree PATH", "--saved NAME", "--screenshot FILE", "--window-screenshot FILE", "--maximized", "ZQPDM_SYSDIR",
                               "Exit codes"})
        EXPECT_TRUE(ClientCommandLine::helpText().contains(QString::fromUtf8(option))) << option;
}

// With a database that cannot be reached the client would tell the user in a message box; taking
// a picture unattended, it writes the message to standard error and exits 1 instead of waiting.
TEST(ClientUnattended, AMessageBoxGoesToStandardErrorAndTheRunFails)
{
    const QString program = qEnvironmentVariable("ZQ_BINARY_DIR", QStringLiteral(".")) + QStringLiteral("/bin/zqpdm-client");
    if (!QFile::exists(program))
        GTEST_SKIP() << "zqpdm-client is not built at " << program.toStdString();
    QTemporaryDir home;
    zq::seed::SeedOptions options;
    options.home = home.path();
    ASSERT_TRUE(zq::seed::Seeder(options).Run());
    // A saved search of the user's own, made as a script would make it.
    const QString config = home.filePath(QStringLiteral("config"));
    const QString searchProgram = QFileInfo(program).absolutePath() + QStringLiteral("/zqpdm-search");
    const bool haveSaved = QFile::exists(searchProgram);
    if (haveSaved) {
        QProcess save;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        environment.remove(QStringLiteral("ZQPDM_DB"));
        save.setProcessEnvironment(environment);
        save.start(searchProgram, {QStringLiteral("--home"), home.path(), QStringLiteral("--page"), QStringLiteral("更改单"),
                                   QStringLiteral("--set"), QStringLiteral("主题含=箱盖"), QStringLiteral("--save"),
                                   QStringLiteral("箱盖")});
        ASSERT_TRUE(save.waitForFinished(60000));
        ASSERT_EQ(save.exitCode(), 0) << save.readAllStandardError().toStdString();
    }
    const struct {
        QStringList arguments;
        QString database;
        int exitCode;
        const char* errorPart;
    } cases[] = {
        {{"--window-screenshot", home.filePath("w.png")}, "postgresql://nobody:secret@127.0.0.1:1/none", 1, "不能连接产品数据库"},
        {{"--window-screenshot", home.filePath("w.png")}, QString(), 0, ""},
        {{"--tree", "ZQ8600::NOPE", "--window-screenshot", home.filePath("w.png")}, QString(), 4, "no item ZQ8600::NOPE"},
        {{"--tab", "没有这页", "--screenshot", home.filePath("s.png")}, QString(), 3, "no tab"},
        {{"--tab", "更改单", "--saved", "没有这个", "--screenshot", home.filePath("s.png")}, QString(), 5,
         "no saved search \"没有这个\" on 更改单; it has: 箱盖"},
        {{"--tab", "更改单", "--saved", "箱盖", "--screenshot", home.filePath("s.png")}, QString(), 0, ""},
    };
    for (const auto& c : cases) {
        if (!haveSaved && c.arguments.contains(QStringLiteral("--saved")))
            continue;
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.remove(QStringLiteral("ZQPDM_HOME"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        if (c.database.isEmpty())
            environment.remove(QStringLiteral("ZQPDM_DB"));
        else
            environment.insert(QStringLiteral("ZQPDM_DB"), c.database);
        client.setProcessEnvironment(environment);
        client.start(program, QStringList{QStringLiteral("--home"), home.path()} + c.arguments);
        ASSERT_TRUE(client.waitForFinished(60000)) << "the client waited: " << c.arguments.join(u' ').toStdString();
        const QString err = QString::fromLocal8Bit(client.readAllStandardError());
        EXPECT_EQ(client.exitCode(), c.exitCode) << c.arguments.join(u' ').toStdString() << "\n" << err.toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.errorPart))) << err.toStdString();
        EXPECT_FALSE(err.contains(QStringLiteral("secret"))) << err.toStdString();
    }
}

} // namespace
