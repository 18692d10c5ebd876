#include "IndexCommandLine.h"

namespace zq::index {

namespace {

constexpr int kMaxTimeLimit = 24 * 3600;

} // namespace

QString IndexUsageLine()
{
    return QStringLiteral("usage: zqpdm-index [--home DIR] [--db URL] [--index URL] [--rebuild] [--retry-failed] "
                          "[--quiet] [--wait] [--time-limit SECONDS]");
}

QString IndexHelpText()
{
    return IndexUsageLine() + QStringLiteral(R"(

Fills the content index: the text inside every stored design document and resource file that the
search pages 设计文档 and 资源文件 can open, for the search page 文档内容. Each file is fetched as the
pages fetch it (from the database or the file store, by the storage settings of section
图纸入库配置 of rnds/spt/zqpdmcad.ini) into the user's private temporary folder, its text is read in
a separate worker process (PDF, Office Open XML, OpenDocument, plain text and CSV, DXF; other
types are indexed by name and description only) and the copy is removed again.

The run is incremental: a file whose row (description, type, size, date) is unchanged is not read
again, a changed one is replaced, one the database no longer lists is removed, and a run with
nothing to do writes nothing. A file that cannot be fetched or read is listed at the end with its
reason and does not stop the run. One that could not be fetched (the file store unreachable, the
file missing from it) is tried again next time. One that failed by itself (damaged, encrypted,
too large, out of time) is remembered in the index with its size, date and reason and not tried
again until its row changes or --retry-failed is given; later runs list it as a known failure,
with the reason remembered, and end with exit status 0 for it. No more of a stored file is
fetched than its reader takes: a PDF or Office file larger than 50 MB is not fetched at all, of
any other file the first 50 MB.

One run at a time writes an index: a run that finds another one at work on the same index says
"another indexing run is in progress" and ends without touching it (exit 0), or with --wait waits
for it to end. SIGINT (Ctrl+C) and SIGTERM stop a run cleanly: the extraction worker is ended,
the fetched copies removed, the files finished kept in the index; the rest is read next time.

Options:
  --home DIR          the client installation (sets ZQPDM_HOME; also ZQPDM_SYSDIR=DIR/sys when
                      that folder exists and ZQPDM_SYSDIR is unset)
  --db URL            the PDM database (sets ZQPDM_DB): sqlite:PATH, postgresql://user@host:port/db,
                      odbc:DSN=...
  --index URL         the content index: sqlite:PATH or postgresql://user@host:port/db (default:
                      ZQPDM_INDEX, else [内容索引] Url= of rnds/spt/zqpdmcad.ini, else
                      sqlite:<installation>/content-index.db)
  --rebuild           read every file again, whatever the index holds (known failures too)
  --retry-failed      read again the files that failed before and have not changed since; a
                      file that fails again is listed as failed, as in the run that met it first
  --quiet             no progress, no summary; failures are still listed
  --wait              when another run is at work on the index, wait for it to end and then run
                      (without it: say so and end)
  --time-limit SECONDS
                      what reading one file may take, the start of its worker included (default
                      30); a file that takes longer is cut off there and listed as failed
  --help, -h          this text

Progress goes to standard error: a bar on a terminal (files done of those to read, files a
second, time left), else a line now and then. The summary goes to standard output (ending
"; N known failures not tried again" when there are any), the failed files to standard error,
one a line: the table, the file's codes and name, the reason; then the known failures, as many
and listed the same way.

Environment:
  ZQPDM_HOME       the client installation (as --home)
  ZQPDM_DB         the PDM database (as --db), over the installation's [Database] Url=
  ZQPDM_FTP        the file store as one URL (file://FOLDER or ftp://user:password@host:port/root),
                   over the installation's [FTP] Url=; default: the installation's ftpstore folder
  ZQPDM_INDEX      the content index (as --index)
  ZQPDM_SYSDIR     the system folder that holds zqpdmcod.ini (default /etc/zqpdm)
  ZQPDM_SQL_TRACE  1 writes every SQL statement to standard error as "SQL: <text>"
  XDG_RUNTIME_DIR, TMPDIR
                   where the user's private temporary folder is made

Exit status:
  0  the index is up to date, or another run was at work on it (without --wait)
  1  some files could not be fetched or read in this run (listed), the database or index could
     not be used, or standard output could not be written (a full disk); known failures alone do
     not make it 1
  2  usage error: an unknown option or a malformed value
  130  stopped by SIGINT (Ctrl+C): the files finished are kept, the rest is read next time
  143  stopped by SIGTERM (systemctl stop, kill), as SIGINT
)");
}

IndexParse ParseIndexCommandLine(const QStringList& arguments)
{
    IndexParse parse;
    const auto usage = [&parse](const QString& error) {
        parse.status = IndexParse::Status::Usage;
        parse.error = error;
        return parse;
    };
    QStringList seen;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--help" || argument == u"-h") {
            parse.status = IndexParse::Status::Help;
            return parse;
        }
        if (seen.contains(argument))
            return usage(QStringLiteral("%1 is given twice").arg(argument));
        seen.append(argument);
        if (argument == u"--rebuild") {
            parse.options.rebuild = true;
            continue;
        }
        if (argument == u"--retry-failed") {
            parse.options.retryFailed = true;
            continue;
        }
        if (argument == u"--quiet") {
            parse.options.quiet = true;
            continue;
        }
        if (argument == u"--wait") {
            parse.options.wait = true;
            continue;
        }
        const bool takesValue = argument == u"--home" || argument == u"--db" || argument == u"--index" ||
                                argument == u"--time-limit";
        if (!takesValue)
            return usage(QStringLiteral("unknown option %1").arg(argument));
        if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty())
            return usage(QStringLiteral("%1 needs a value").arg(argument));
        const QString value = arguments.at(++i);
        if (argument == u"--home") {
            parse.options.home = value;
        } else if (argument == u"--db") {
            parse.options.db = value;
        } else if (argument == u"--index") {
            parse.options.index = value;
        } else {
            bool ok = false;
            const int seconds = value.toInt(&ok);
            if (!ok || seconds < 1 || seconds > kMaxTimeLimit)
                return usage(QStringLiteral("--time-limit must be a number of seconds from 1 to %1, not \"%2\"")
                                 .arg(kMaxTimeLimit)
                                 .arg(value));
            parse.options.timeLimitSeconds = seconds;
        }
    }
    return parse;
}

} // namespace zq::index
