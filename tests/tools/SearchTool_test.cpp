// zqpdm-search end to end: the real program run on a seeded installation, its exit codes, its
// output lines, the host command it receives, the files it exports.
#include "GbkText.h"
#include "SearchToolFixture.h"
#include "SeededHome.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <map>

namespace {

using zq::test::SearchTool;
using zq::test::ToolRun;

const QString kPartPage = QStringLiteral("设计零部件");

struct ExitCase {
    const char* arguments;
    int exitCode;
    const char* errorPart;   // a piece of standard error ("" for none)
};

class SearchToolExit : public SearchTool, public testing::WithParamInterface<ExitCase> {};

TEST_P(SearchToolExit, ExitCodeTellsHowTheRunWent)
{
    const ExitCase& c = GetParam();
    const ToolRun r = run(c.arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.arguments << "\n" << r.dump();
    EXPECT_TRUE(r.err.join(u'\n').contains(QString::fromUtf8(c.errorPart))) << r.dump();
    if (c.exitCode != 0) {
        EXPECT_TRUE(r.out.isEmpty()) << "no result list after a failed run";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchToolExit, testing::Values(
    ExitCase{"--page 设计零部件", 0, "STATUS\t"},
    ExitCase{"--page 不存在的页面", 1, "不存在的页面"},
    ExitCase{"--page 设计零部件 --db sqlite:/nonexistent-folder/x.db", 1, "failed to initialise"},
    ExitCase{"--page", 2, "usage: zqpdm-search"},
    ExitCase{"--page 设计零部件 --bogus", 2, "unknown option \"--bogus\""},
    ExitCase{"--page 设计零部件 --export out.txt:7", 2, "filter entry"},
    ExitCase{"--page 设计零部件 --select 999", 3, "no row 999"},
    ExitCase{"--page 设计零部件 --set 4242=1", 2, "no control 4242"},
    ExitCase{"--page 设计零部件 --set 1172=1", 3, "is disabled"},
    ExitCase{"--page 设计零部件 --set 1256=明细 --set 1172=1", 0, ""},
    ExitCase{"--page 设计零部件 --set 1256=7", 2, "has no item \"7\"; its items are 0 标题, 1 明细, 2 附加属性"},
    ExitCase{"--page 设计零部件 --set 1256=明", 2, "combo 1256 \"条件:\" has no item \"明\""},
    ExitCase{"--page 设计零部件 --set 1204=2026-02-30", 2, "not a date"},
    ExitCase{"--page 设计零部件 --today 2026-02-30", 2, "--today"},
    ExitCase{"--page 设计零部件 --tree ZQ8600::NOPE", 2, "no item at ZQ8600::NOPE"},
    ExitCase{"--page 设计零部件 --menu 0:9", 3, "no command 9; it offers 1 "},
    ExitCase{"--page 设计零件", 1, "the tabs are: 设计零部件, 资源文件"},
    ExitCase{"--page 设计零部件 --export out.csv", 1, "ERROR\t--export out.csv:1\t该文件必须是TXT类型的文本文件!"},
    ExitCase{"--page 设计零部件 --export /nonexistent-folder/x.txt", 1, "ERROR\t--export /nonexistent-folder/x.txt:1\t不能打开文件"},
    ExitCase{"--page 设计零部件 --export /nonexistent-folder/50%1%2.txt", 1,
             "ERROR\t--export /nonexistent-folder/50%1%2.txt:1\t不能打开文件"},
    // A search that finds nothing is no failure.
    ExitCase{"--page 设计零部件 --cell 1318:0=无此图号 --find", 0, "STATUS\t操作提示:共查到0项记录"},
    ExitCase{"--page 文档内容 --set 1260=无此词语 --find", 0, "STATUS\t操作提示:共查到0项记录"}));

// A search the database or the content index refuses fails the run with the engine's reason, so
// that a scheduled search tells "broken" from "no hits".
TEST_F(SearchTool, ASearchTheDatabaseRefusesFailsTheRun)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("pdm.db"));
    ASSERT_TRUE(QFile::copy(s_home->filePath(QStringLiteral("pdm.db")), copy));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop-title"));
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("DROP TABLE ZqlomiraAll_title")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop-title"));
    const ToolRun missingTable = run(QStringList{QStringLiteral("--page"), kPartPage, QStringLiteral("--db"),
                                                 QStringLiteral("sqlite:") + copy, QStringLiteral("--find")});
    EXPECT_EQ(missingTable.exitCode, 1) << missingTable.dump();
    EXPECT_TRUE(missingTable.out.isEmpty());
    EXPECT_EQ(missingTable.errStartingWith(QStringLiteral("ERROR\t")),
              QStringList{QStringLiteral("ERROR\t--find\tno such table: ZqlomiraAll_title")}) << missingTable.dump();

    const ToolRun noIndex = run(QStringList{QStringLiteral("--page"), QStringLiteral("文档内容"), QStringLiteral("--set"),
                                            QStringLiteral("1260=镀锌"), QStringLiteral("--find")},
                                true, {QStringLiteral("ZQPDM_INDEX=sqlite:") + dir.filePath(QStringLiteral("none.db"))});
    EXPECT_EQ(noIndex.exitCode, 1) << noIndex.dump();
    const QStringList errors = noIndex.errStartingWith(QStringLiteral("ERROR\t--find\t还没有内容索引"));
    EXPECT_EQ(errors.size(), 1) << noIndex.dump();

    // The same in JSON events.
    const ToolRun json = run(QStringList{QStringLiteral("--page"), kPartPage, QStringLiteral("--db"), QStringLiteral("sqlite:") + copy,
                                         QStringLiteral("--find"), QStringLiteral("--events"), QStringLiteral("json")});
    EXPECT_EQ(json.exitCode, 1) << json.dump();
    EXPECT_TRUE(json.err.contains(QStringLiteral(
        R"({"event":"ERROR","source":"--find","reason":"no such table: ZqlomiraAll_title"})"))) << json.dump();
}

// A name without an extension is written with ".txt", and that is a success; a file written that
// no program opens is a success too: the open failed, not the export.
TEST_F(SearchTool, AnExportWrittenIsASuccessWhateverItsNameOrTheOpening)
{
    QTemporaryDir out;
    const ToolRun bare = run(QStringList{QStringLiteral("--page"), kPartPage, QStringLiteral("--export"),
                                         out.filePath(QStringLiteral("结果"))});
    EXPECT_EQ(bare.exitCode, 0) << bare.dump();
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("结果.txt"))));
    EXPECT_TRUE(bare.errStartingWith(QStringLiteral("ERROR\t")).isEmpty()) << bare.dump();

    const QString bin = s_home->path() + QStringLiteral("/no-txt-viewer-bin");
    writeScript(bin + QStringLiteral("/xdg-open"), "exit 0");
    writeScript(bin + QStringLiteral("/xdg-mime"), "exit 0");
    const QString file = out.filePath(QStringLiteral("打开.txt"));
    const ToolRun opened = run(QStringList{QStringLiteral("--page"), kPartPage, QStringLiteral("--export"), file,
                                           QStringLiteral("--answer"), QStringLiteral("yes")},
                               true, {QStringLiteral("PATH=") + bin + QStringLiteral(":/usr/bin:/bin")});
    EXPECT_EQ(opened.exitCode, 0) << opened.dump();
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(opened.errStartingWith(QStringLiteral("ERROR\t")).isEmpty()) << opened.dump();
    EXPECT_TRUE(opened.err.join(u'\n').contains(QStringLiteral("was written; it was not opened"))) << opened.dump();
}

TEST_F(SearchTool, HelpDocumentsTheContract)
{
    const ToolRun r = run("--help");
    EXPECT_EQ(r.exitCode, 0);
    const QString help = r.out.join(u'\n');
    for (const char* part : {"--page CAPTION", "--cell ID:ROW=TEXT", "--export FILE[:N]", "--cancel-after N", "Exit status",
                             "keeps hidden", "selected first"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(part))) << part;
}

TEST_F(SearchTool, PrintsTheResultListAndTheStatusLine)
{
    const ToolRun r = run("--page 设计零部件");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    ASSERT_FALSE(r.out.isEmpty());
    EXPECT_EQ(r.out.first(), QStringLiteral("零部件图号\t零部件图名\t所在产品\t产品名称\t旧图号\t来源类型"));
    for (const QString& row : r.out.mid(1))
        EXPECT_EQ(row.count(u'\t'), 5) << row.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ZQ8600-01-02\t箱盖\tZQ8600\tZQ8600型减速器\tJQ8600.01.02\t")));
    EXPECT_EQ(r.errStartingWith(QStringLiteral("STATUS\t")),
              QStringList{QStringLiteral("STATUS\t操作提示:共查到%1项记录").arg(r.out.size() - 1)});
}

struct CountCase {
    const char* arguments;
    int rows;   // −1: some rows
};

class SearchToolCounts : public SearchTool, public testing::WithParamInterface<CountCase> {};

TEST_P(SearchToolCounts, OptionsShapeTheSearch)
{
    const CountCase& c = GetParam();
    const ToolRun r = run(c.arguments);
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    const int rows = int(r.out.size()) - 1;
    if (c.rows < 0)
        EXPECT_GT(rows, 0);
    else
        EXPECT_EQ(rows, c.rows) << c.arguments;
    EXPECT_EQ(r.errStartingWith(QStringLiteral("STATUS\t")).value(0), QStringLiteral("STATUS\t操作提示:共查到%1项记录").arg(rows));
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchToolCounts, testing::Values(
    CountCase{"--page 设计零部件 --cell 1318:0=ZQ8600-01-02-01", 3},
    CountCase{"--page 设计零部件 --cancel-after 3", 3},
    // The date pickers start from --today: a year and a half later the seeded drawings are too old.
    CountCase{"--page 设计零部件 --today 2027-09-01", 0},
    CountCase{"--page 设计零部件 --set 1204=2025-01-01 --set 1258=2025-06-30", 1},
    CountCase{"--page 批次产品 --cell 1318:0=B2026-01", 15},
    CountCase{"--page 批次产品 --set 1256=明细 --cell 1318:0=B2026-02", 9},
    // The host tree is whole before the first action: every item below the product is found.
    CountCase{"--page 数据视图项 --tree ZQ8600", 21},
    CountCase{"--page 数据视图项", 0}));

TEST_F(SearchTool, SelectingARowWithTheLinkTickedSendsLocate)
{
    const ToolRun r = run("--page 设计零部件 --cell 1318:0=ZQ8600-01-02 --link 1 --select 0 --select 0");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    ASSERT_GE(r.out.size(), 2);
    const QStringList row0 = r.out[1].split(u'\t');
    EXPECT_EQ(r.errStartingWith(QStringLiteral("CMD\t")),
              QStringList{QStringLiteral("CMD\tLocate\t%1@^%2").arg(row0.value(0), row0.value(2))});
    EXPECT_LT(r.errIndex(QStringLiteral("STATUS\t")), r.errIndex(QStringLiteral("CMD\t")));
}

TEST_F(SearchTool, AFoundTreeItemIsLocatedByItsPathOfTexts)
{
    const ToolRun r = run("--page 数据视图项 --tree ZQ8600 --set 1046=*透气? --link 1 --select 0");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_EQ(r.out.value(1), QStringLiteral("ZQ8600-01-02-01-01 透气塞\tZQ8600-01-02-01 视孔盖组件\tZQ8600 ZQ8600型减速器\\"
                                             "ZQ8600-01 箱体部件\\ZQ8600-01-02 箱盖\\ZQ8600-01-02-01 视孔盖组件\\"
                                             "ZQ8600-01-02-01-01 透气塞\\"));
    EXPECT_EQ(r.errStartingWith(QStringLiteral("CMD\t")),
              QStringList{QStringLiteral("CMD\tLocate\t") + r.out.value(1).section(u'\t', 0, 0) + QStringLiteral("@^") +
                          r.out.value(1).section(u'\t', 2, 2)});
}

TEST_F(SearchTool, WithoutTheLinkNoLocateIsSent)
{
    const ToolRun r = run("--page 设计零部件 --select 0 --link 0");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_TRUE(r.errStartingWith(QStringLiteral("CMD\t")).isEmpty());
}

TEST_F(SearchTool, AContextMenuCommandCallsTheService)
{
    const ToolRun r = run("--page 设计零部件 --cell 1318:0=ZQ8600-01-02-01-02 --menu 0:1");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_TRUE(r.errStartingWith(QStringLiteral("CALL\t")).contains(
        QStringLiteral("CALL\tCZQPartBorrowManage::PartUsedSearch\tZQ8600-01-02-01-02")))
        << r.dump();
}

TEST_F(SearchTool, TheSqlTraceComesBeforeTheStatusOfItsFind)
{
    const ToolRun r = run("--page 设计零部件 --cell 1318:1=O'型 --trace-sql");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    const qsizetype select = r.errIndex(QStringLiteral("SQL: SELECT DISTINCT Tcode"));
    ASSERT_GE(select, 0) << r.dump();
    EXPECT_TRUE(r.err[select].contains(QStringLiteral("O''型"))) << "quotes doubled: " << r.err[select].toStdString();
    EXPECT_LT(select, r.errIndex(QStringLiteral("STATUS\t")));
    EXPECT_EQ(r.out.value(1).section(u'\t', 0, 1), QStringLiteral("ZQ8600-00-01\tO'型圈"));
}

TEST_F(SearchTool, DocumentKindsOnTheHiddenListAndADoubleClickOpensTheStoredFile)
{
    const ToolRun r = run("--page 设计文档 --set 1254=0 --dblclick 0");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_EQ(r.out.size(), 14) << "project, team-work and archived documents";
    const QString local = privateTempFolder() + QStringLiteral("/输入轴计算书.doc");
    EXPECT_EQ(r.errStartingWith(QStringLiteral("OPEN\t")), QStringList{QStringLiteral("OPEN\t") + local}) << r.dump();
    EXPECT_TRUE(r.errStartingWith(QStringLiteral("CALL\tCZQSaveFileToFTP::GetFileFromFTP\t"))
                    .contains(QStringLiteral("CALL\tCZQSaveFileToFTP::GetFileFromFTP\t\\Zq\\Proven\\XM2026-01\\ZQ8600-02\\A\\\t"
                                             "输入轴计算书.doc\t") + local))
        << r.dump();
}

TEST_F(SearchTool, AResourceFileOpensFromTheDatabase)
{
    const ToolRun r = run("--page 资源文件 --cell 1318:0=电机 --dblclick 0");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_EQ(r.out.value(1).section(u'\t', 0, 0), QStringLiteral("Y系列电机样本"));
    EXPECT_EQ(r.errStartingWith(QStringLiteral("CALL\tCZQSaveFileToDB::PopFileFromDB\t")).size(), 1) << r.dump();
    EXPECT_EQ(r.errStartingWith(QStringLiteral("OPEN\t")),
              QStringList{QStringLiteral("OPEN\t") + privateTempFolder() + QStringLiteral("/Y系列电机样本.pdf")});
}

TEST_F(SearchTool, ADoubleClickOnTheTaskJustLocatedSendsNoSecondLocate)
{
    const ToolRun r = run(QStringList{QStringLiteral("--page"), QStringLiteral("设计任务"), QStringLiteral("--select"),
                                      QStringLiteral("0"), QStringLiteral("--link"), QStringLiteral("1"),
                                      QStringLiteral("--dblclick"), QStringLiteral("0")},
                          true, {QStringLiteral("ZQPDM_USER=zhangwei")});
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_EQ(r.errStartingWith(QStringLiteral("CMD\t")), QStringList{QStringLiteral("CMD\tLocate\tXM2026-01")}) << r.dump();
}

TEST_F(SearchTool, AStoredFileNotFetchedFailsTheRunWithTheTransfersReason)
{
    // The file store's server does not answer: nothing listens on port 1.
    const ToolRun r = run(QStringList{QStringLiteral("--page"), QStringLiteral("设计文档"), QStringLiteral("--set"),
                                      QStringLiteral("1254=0"), QStringLiteral("--dblclick"), QStringLiteral("0")},
                          true, {QStringLiteral("ZQPDM_FTP=ftp://reader:s3cret@127.0.0.1:1/zq")});
    EXPECT_EQ(r.exitCode, 1) << r.dump();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.errStartingWith(QStringLiteral("MSG\t")).contains(QStringLiteral("MSG\t操作提示\t文件没有下载成功"))) << r.dump();
    const QStringList errors = r.errStartingWith(QStringLiteral("ERROR\t"));
    ASSERT_EQ(errors.size(), 2) << r.dump();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("ERROR\tCZQSaveFileToFTP::GetFileFromFTP\t"))) << r.dump();
    EXPECT_TRUE(errors[0].contains(QStringLiteral("onnect"))) << "the transfer's own reason: " << r.dump();
    EXPECT_EQ(errors[1], QStringLiteral("ERROR\t--dblclick 0\tthe stored file was not fetched"));
    EXPECT_FALSE(r.err.join(u'\n').contains(QStringLiteral("s3cret"))) << r.dump();
}

TEST_F(SearchTool, CancelAfterOnAPageWithoutAProgressWindowSaysSo)
{
    const ToolRun r = run("--page 设计任务 --cancel-after 1");
    EXPECT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_TRUE(r.err.join(u'\n').contains(QStringLiteral("--cancel-after 1: the page read its rows without a progress window")))
        << r.dump();
}

TEST_F(SearchTool, WithoutAnInstallationItSaysWhatItLookedForAndHowToNameOne)
{
    const ToolRun r = run(QStringList{QStringLiteral("--page"), kPartPage}, true, {}, false);
    EXPECT_EQ(r.exitCode, 1) << r.dump();
    const QString err = r.err.join(u'\n');
    EXPECT_TRUE(err.contains(QStringLiteral("without an installation"))) << r.dump();
    EXPECT_TRUE(err.contains(QStringLiteral("--home DIR"))) << r.dump();
}

TEST_F(SearchTool, DescribeListsTheResultMenuWithTheNumbersMenuTakes)
{
    const ToolRun before = run("--page 设计零部件 --describe");
    ASSERT_EQ(before.exitCode, 0) << before.dump();
    EXPECT_TRUE(before.out.contains(QStringLiteral("1319\tmenu\t右键菜单\t\t\t(shown on a row: search first, e.g. --find --describe)")))
        << before.out.join(u'\n').toStdString();

    const ToolRun after = run("--page 设计零部件 --find --describe");
    ASSERT_EQ(after.exitCode, 0) << after.dump();
    const QStringList menu = after.out.filter(QRegularExpression(QStringLiteral("^1319\tmenu\t")));
    ASSERT_EQ(menu.size(), 1) << after.out.join(u'\n').toStdString();
    const QStringList entries = menu[0].section(u'\t', 5).split(QStringLiteral(" | "));
    ASSERT_FALSE(entries.isEmpty());
    // Each number listed is one --menu takes.
    for (const QString& entry : entries) {
        const QString command = entry.section(u' ', 0, 0);
        const ToolRun chosen = run(QStringLiteral("--page 设计零部件 --menu 0:%1 --answer no").arg(command).split(u' '));
        EXPECT_NE(chosen.exitCode, 3) << entry.toStdString() << "\n" << chosen.dump();
    }
}

TEST_F(SearchTool, AFileNoProgramOpensIsNamedInAMessage)
{
    // A desktop that has a launcher but no program for the file's type.
    const QString bin = s_home->path() + QStringLiteral("/no-viewer-bin");
    writeScript(bin + QStringLiteral("/xdg-open"), "exit 0");
    writeScript(bin + QStringLiteral("/xdg-mime"), "exit 0");
    const ToolRun r = run(QStringList{QStringLiteral("--page"), QStringLiteral("资源文件"), QStringLiteral("--cell"),
                                      QStringLiteral("1318:0=电机"), QStringLiteral("--dblclick"), QStringLiteral("0")},
                          true, {QStringLiteral("PATH=") + bin + QStringLiteral(":/usr/bin:/bin")});
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    const QString file = privateTempFolder() + QStringLiteral("/Y系列电机样本.pdf");
    EXPECT_TRUE(QFile::exists(file));
    const QStringList messages = r.errStartingWith(QStringLiteral("MSG\t"));
    ASSERT_EQ(messages.size(), 1) << r.dump();
    EXPECT_TRUE(messages.first().contains(file)) << r.dump();
}

struct ExportCase {
    const char* filter;      // "" or ":1" / ":2"
    const char* answer;
    bool separatedByComma;
    bool opened;
};

class SearchToolExport : public SearchTool, public testing::WithParamInterface<ExportCase> {};

TEST_P(SearchToolExport, WritesTheFileAndAsksToOpenIt)
{
    const ExportCase& c = GetParam();
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("结果.txt"));
    const ToolRun r = run(QStringList{QStringLiteral("--page"), kPartPage, QStringLiteral("--cell"), QStringLiteral("1318:0=ZQ8700-02"),
                                  QStringLiteral("--export"), file + QString::fromUtf8(c.filter), QStringLiteral("--answer"),
                                  QString::fromUtf8(c.answer)});
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << r.dump();
    const QString text = zq::DecodeGbk(written.readAll());
    EXPECT_TRUE(text.startsWith(QStringLiteral("零部件图号"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ZQ8700-02-01")));
    EXPECT_EQ(text.contains(u','), c.separatedByComma);
    EXPECT_EQ(r.errStartingWith(QStringLiteral("MSG\t")), QStringList{QStringLiteral("MSG\t操作提示\t存储完毕，是否打开该文件?")});
    EXPECT_EQ(r.errStartingWith(QStringLiteral("OPEN\t")),
              c.opened ? QStringList{QStringLiteral("OPEN\t") + file} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, SearchToolExport, testing::Values(
    ExportCase{"", "no", true, false},
    ExportCase{":1", "yes", true, true},
    ExportCase{":2", "no", false, false}));

TEST_F(SearchTool, RunsWithoutAnyDisplay)
{
    const ToolRun r = run("--page 设计零部件 --find", false);
    EXPECT_EQ(r.exitCode, 0) << r.dump();
    EXPECT_GT(r.out.size(), 1);
}

// The same searches on every other engine, natively and through ODBC, list the same rows with the
// same status and the same host commands; the DISTINCT searches in the same order too, the
// others in whatever order the engine returns them.
// Values in lower case find upper-case data: LIKE ignores case on every engine.
class SearchToolEngines : public SearchTool, public testing::WithParamInterface<const char*> {
protected:
    static const ToolRun& onSqlite(const QString& search)
    {
        static std::map<QString, ToolRun> runs;
        auto it = runs.find(search);
        if (it == runs.end())
            it = runs.emplace(search, run(search.split(u' '))).first;
        return it->second;
    }
};

TEST_P(SearchToolEngines, GiveTheRowsSqliteGives)
{
    zq::test::SeededHome::Options options;
    options.today = QDate(2026, 3, 1);
    options.setEnvironment = false;
    zq::test::EngineHome engine(QString::fromLatin1(GetParam()), options);
    if (!engine.available())
        GTEST_SKIP() << engine.skipReason();
    ASSERT_TRUE(engine.ok()) << engine.error().toStdString();

    const struct {
        const char* search;
        int rows;   // result rows expected (the header line aside)
        bool ordered = false;
    } searches[] = {
        {"--page 设计零部件 --cell 1318:1=轴 --link 1 --select 0", 8, true},
        {"--page 设计零部件", 30, true},
        {"--page 更改单 --set 1023=6 --set 1022=zq8600", 3},
        {"--page 更改发放部门 --pick 二车间 --click 1009", 2},
        {"--page 更改影响面 --set 1022=zq8600-01-02", 2},
        {"--page 设计过程零部件 --cell 24013:0=zq8600-0", 5},
        {"--page 设计任务 --set 1084=lina", 3},
        {"--page 设计文档 --set 1254=0", 13},
        {"--page 批次产品", 22, true},
    };
    for (const auto& s : searches) {
        const QString search = QString::fromUtf8(s.search);
        ToolRun reference = onSqlite(search);
        ToolRun other = run(search.split(u' ') << QStringLiteral("--db") << engine.databaseUrl());
        ASSERT_EQ(reference.exitCode, 0) << reference.dump();
        ASSERT_EQ(other.exitCode, 0) << other.dump();
        EXPECT_EQ(other.out.size(), s.rows + 1) << s.search << "\n" << other.dump();
        if (s.ordered) {
            EXPECT_EQ(other.out, reference.out) << s.search << ": the same order";
        }
        std::sort(reference.out.begin(), reference.out.end());
        std::sort(other.out.begin(), other.out.end());
        EXPECT_EQ(other.out, reference.out) << s.search;
        EXPECT_EQ(other.errStartingWith(QStringLiteral("STATUS\t")), reference.errStartingWith(QStringLiteral("STATUS\t")))
            << s.search;
        EXPECT_EQ(other.errStartingWith(QStringLiteral("CMD\t")).size(), reference.errStartingWith(QStringLiteral("CMD\t")).size())
            << s.search;
        EXPECT_TRUE(other.errStartingWith(QStringLiteral("MSG\t")).isEmpty()) << s.search << "\n" << other.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchToolEngines, testing::Values("postgresql", "odbc-sqlite", "odbc-postgresql"),
                         [](const testing::TestParamInfo<const char*>& info) { return zq::test::EngineTestName(info.param); });

// "设计过程零部件": a double-click sends the part's locate text every time, also on the same row;
// the trace shows the page's own SQL (string "+"), and PostgreSQL lists the same parts.
TEST_F(SearchTool, DesignProcessPartsLocateOnEveryDoubleClick)
{
    const QString search = QStringLiteral("--page 设计过程零部件 --cell 24013:0=ZQ8600-0 --trace-sql --link 1 "
                                          "--dblclick 4 --dblclick 4");
    ToolRun onSqlite = run(search.split(u' '));
    ASSERT_EQ(onSqlite.exitCode, 0) << onSqlite.dump();
    ASSERT_EQ(onSqlite.out.size(), 6);   // header and five parts
    const QStringList row = onSqlite.out[5].split(u'\t');
    const QString locate = QStringLiteral("CMD\tLocate\t%1@^%2@^%3").arg(row.value(0), row.value(1), row.value(5));
    EXPECT_EQ(onSqlite.errStartingWith(QStringLiteral("CMD\t")), (QStringList{locate, locate}));
    const QStringList sql = onSqlite.errStartingWith(QStringLiteral("SQL: SELECT a.PartCode"));
    ASSERT_EQ(sql.size(), 1);
    EXPECT_TRUE(sql[0].contains(QStringLiteral("(b.WorkID Like (c.ProjectNo + '-%'))"))) << sql[0].toStdString();
    EXPECT_TRUE(sql[0].endsWith(QStringLiteral("'项目管理'  AND a.PartCode LIKE 'ZQ8600-0%' "))) << sql[0].toStdString();

    zq::test::SeededHome::Options options;
    options.today = QDate(2026, 3, 1);
    options.setEnvironment = false;
    zq::test::EngineHome pg(QStringLiteral("postgresql"), options);
    if (!pg.available())
        GTEST_SKIP() << "ZQ_TEST_PG is not set";
    ASSERT_TRUE(pg.ok()) << pg.error().toStdString();
    ToolRun onPg = run(search.split(u' ') << QStringLiteral("--db") << pg.databaseUrl());
    ASSERT_EQ(onPg.exitCode, 0) << onPg.dump();
    std::sort(onSqlite.out.begin(), onSqlite.out.end());
    std::sort(onPg.out.begin(), onPg.out.end());
    EXPECT_EQ(onPg.out, onSqlite.out);
    EXPECT_EQ(onPg.errStartingWith(QStringLiteral("CMD\t")).size(), 2);
}

// "设计任务": a double-click sends the task number, but not twice for the same row in a row.
TEST_F(SearchTool, DesignTasksLocateTheTaskNumber)
{
    const ToolRun r = run("--page 设计任务 --set 1084= --set 1250=更改任务 --link 1 --dblclick 0 --dblclick 0 --dblclick 1");
    ASSERT_EQ(r.exitCode, 0) << r.dump();
    ASSERT_EQ(r.out.size(), 3) << r.dump();
    QStringList numbers{r.out[1].split(u'\t').value(1), r.out[2].split(u'\t').value(1)};
    EXPECT_EQ(r.errStartingWith(QStringLiteral("CMD\t")),
              (QStringList{"CMD\tLocate\t" + numbers[0], "CMD\tLocate\t" + numbers[1]}));
    numbers.sort();
    EXPECT_EQ(numbers, (QStringList{"GG2026-01", "GG2026-02"}));
}

} // namespace
