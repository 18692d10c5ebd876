#include "ClientCommandLine.h"

namespace zq::host {

ClientParse ClientCommandLine::parse(const QStringList& arguments)
{
    ClientParse result;
    ClientOptions& o = result.options;
    const auto usage = [&result](const QString& why) {
        result.status = ClientParse::Status::Usage;
        result.error = why;
        return result;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--help" || argument == u"-h") {
            result.status = ClientParse::Status::Help;
            return result;
        }
        bool* flag = argument == u"--search"       ? &o.openSearch
                     : argument == u"--saved-menu" ? &o.savedMenu
                     : argument == u"--maximized"  ? &o.maximized
                     : argument == u"--preview"    ? &o.preview
                                                   : nullptr;
        if (flag) {
            *flag = true;
            continue;
        }
        QString* value = argument == u"--home"                ? &o.home
                         : argument == u"--tab"               ? &o.tab
                         : argument == u"--tree"              ? &o.treePath
                         : argument == u"--screenshot"        ? &o.screenshot
                         : argument == u"--window-screenshot" ? &o.windowScreenshot
                         : argument == u"--saved"             ? &o.saved
                         : argument == u"--quick"             ? &o.quick
                                                              : nullptr;
        if (!value)
            return usage(QStringLiteral("unknown option %1").arg(argument));
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty())
            return usage(QStringLiteral("%1 needs a value").arg(argument));
        *value = arguments[++i];
    }
    if (o.savedMenu && o.screenshot.isEmpty())
        return usage(QStringLiteral("--saved-menu goes with --screenshot FILE"));
    if (o.preview && o.screenshot.isEmpty())
        return usage(QStringLiteral("--preview goes with --screenshot FILE"));
    return result;
}

QString ClientCommandLine::usageLine()
{
    return QStringLiteral("usage: zqpdm-client [--home DIR] [--search] [--tab CAPTION] [--tree PATH] "
                          "[--saved NAME] [--maximized] [--screenshot FILE [--saved-menu] [--preview]] [--window-screenshot FILE] "
                          "[--help]");
}

QString ClientCommandLine::helpText()
{
    return usageLine() + QStringLiteral(R"(

The ZQPDM client window: the product tree of the PDM database, the commands the search module
sends (a "Locate" selects the tree item), the "任务" view, and "查询 > 查找..." (Ctrl+F), which
opens the search window "查找 : 产品数据".

Options:
  --home DIR                the client installation (sets ZQPDM_HOME, and ZQPDM_SYSDIR=DIR/sys
                            when that folder exists); default: ZQPDM_HOME, else the folder above
                            the program
  --search                  open the search window at start
  --tab CAPTION             open the search window on the tab of that caption
  --tree PATH               select the product tree item at PATH (codes joined by "::", e.g.
                            ZQ8600::ZQ8600-01) before the search window opens
  --saved NAME              open the search window and run the tab's saved search of that name
                            (one of the user's own, else a shared one), as "常用查询" does
  --maximized               open the search window maximised (else it opens where its user
                            left it, or centred at its default size)
  --screenshot FILE         open the search window, press "查找" on its tab (or run --saved),
                            save a picture of the window to FILE (PNG) and quit
  --saved-menu              with --screenshot: the picture shows the "常用查询" menu open over the
                            window (after "查找")
  --preview                 with --screenshot: the picture shows the preview pane (F3) beside the
                            result list, the first row selected and its preview drawn (the pane's
                            state the user keeps is left as it was)
  --window-screenshot FILE  save a picture of the client window to FILE (PNG) and quit; with
                            --quick, once the quick search has finished, its suggestions open
  --quick TEXT              type TEXT into the quick search box ("快速查找", Ctrl+K) and search
  --help                    this text

With --screenshot or --window-screenshot nobody is there to answer a message box: a message is
written to standard error instead and the program exits 1.

Environment:
  ZQPDM_HOME       the installation (as --home)
  ZQPDM_SYSDIR     the system folder that holds zqpdmcod.ini (default /etc/zqpdm)
  ZQPDM_DB         the database URL, over the installation's [Database] Url=
  ZQPDM_FTP        the file store URL (file://FOLDER or ftp://user:password@host:port/root), over
                   the installation's [FTP] Url=; default: the installation's ftpstore folder
  ZQPDM_INDEX      the content index the tab 文档内容 searches, over [内容索引] Url=; default:
                   the installation's content-index.db
  ZQPDM_USER       the login name (default: the operating system's)
  ZQPDM_OLDCODE    non-zero hides the "旧图号" result column and the last exported column on
                   every tab but the first
  ZQPDM_WORKDIR    the working folder for change-order files (default ~/.zqpdm/work/)
  ZQPDM_SQL_TRACE  1 writes every SQL statement to standard error as "SQL: <text>"
  XDG_RUNTIME_DIR, TMPDIR
                   where the user's private folder for fetched files is made
  XDG_CONFIG_HOME  the user's saved and recent searches, in zqpdm/searches.json (default ~/.config)

Exit codes: 0 done, 1 a picture could not be saved or a message was shown (or the help text
could not be written), 2 usage error,
3 no tab with that caption, 4 no tree item at that path, 5 no saved search of that name on the
tab (the names it has are listed).
)");
}

} // namespace zq::host
