// zqpdm-search's usage line and --help text.
#include "SearchCommandLine.h"

namespace zq::tool {

QString SearchCommandLine::usageLine()
{
    return QStringLiteral("usage: zqpdm-search --page CAPTION [--home DIR] [--db URL] [--today yyyy-MM-dd] [ACTION]...\n"
                          "                    [--save NAME [--shared [--replace]] [--fixed-dates]]\n"
                          "       zqpdm-search --page CAPTION [ACTION]... --describe\n"
                          "       zqpdm-search [--page CAPTION] --list-saved | --delete-saved NAME [--shared]\n"
                          "       zqpdm-search --quick TEXT [--kind CAPTION[,CAPTION...]] [--format tsv|csv|json]\n"
                          "       zqpdm-search --quick-list FILE [--kind CAPTION[,CAPTION...]] [--format tsv|csv|json]\n"
                          "       zqpdm-search --serve\n"
                          "       zqpdm-search --help");
}

QString SearchCommandLine::helpText()
{
    return usageLine() + QStringLiteral(R"(

Drives the PDM search window without a display: opens the search page CAPTION (a caption of
the installation's page list, e.g. 设计零部件), applies the actions in the order given and prints
the page's result list. Every dialog is answered from the options; nothing is shown. The program
is the module's host: its product tree (the products, then every part-list line below its parent,
each item shown as code and name) is read as far as an action needs it: the products at start, a
product's structure when --tree opens it or a search on 数据视图项 walks below an item (the whole
branch, at most 20,000 items, a branch ending where a code repeats one above it); a "Locate" it
receives is printed and does not move that tree.

Options (anywhere on the line, each at most once):
  --page CAPTION      the search page (tab caption) to use; required
  --home DIR          the client installation (sets ZQPDM_HOME; also ZQPDM_SYSDIR=DIR/sys when
                      that folder exists and ZQPDM_SYSDIR is unset)
  --db URL            the database (sets ZQPDM_DB): sqlite:PATH, postgresql://user@host:port/db, odbc:DSN=...
  --today yyyy-MM-dd  the current date the window sees (date pickers start from it)
  --answer yes|no     the answer to every yes/no question (default no)
  --cancel-after N    press "取消" when the progress window reaches row N (N rows remain); a page
                      that reads without a progress window has nothing to cancel (a note says so)
  --trace-sql         print every SQL statement sent, as "SQL: <text>", on standard error (from
                      the creation of the search window on; the host tree is read before it)
  --describe          print the page's controls instead of the result list (below); the actions
                      are applied first, and no "查找" is pressed unless --find is given
  --save NAME         after the actions, save the page's conditions as the user's own saved search
                      NAME (over one of that name on the page)
  --shared            with --save: save it in the installation's Support/Searches/ for everyone,
                      recording the login that saved it and when; a shared search of that name on
                      the page is replaced only with --replace (else exit 2). With --delete-saved:
                      delete the shared search NAME
  --replace           with --save NAME --shared: replace the shared search of that name
  --fixed-dates       with --save: keep its dates as they stand (else they move with the day:
                      "30 days ago to today" stays that)
  --list-saved        list the saved searches (the page's with --page): name, tab, owner (own or
                      shared), saved at, saved by (the login that saved a shared one); the user's own
                      come from $XDG_CONFIG_HOME/zqpdm/searches.json. Not with --delete-saved (exit 2)
  --delete-saved NAME
                      delete the user's own saved search NAME; a shared one only with --shared (when
                      the user has none of that name and a shared one is there, exit 2 says so)
  --quick TEXT        the quick search instead of a page: TEXT looked for in every kind of data
                      the installation's page list shows (below); not with --page (exit 2)
  --quick-list FILE   check a list of codes, one a line (- for standard input), instead of a page
  --kind CAPTION[,CAPTION...]
                      with --quick or --quick-list: only these kinds (tab captions, e.g.
                      设计零部件,更改单); a caption the quick search does not know is exit 2
  --format tsv|csv|json   how standard output is written (default tsv; below)
  --events text|json  how the events on standard error are written (default text; below)
  --preview-out FILE  with --preview: the PNG file its picture is written to
  --preview-size WxH  with --preview: the picture's size in pixels (default 800x600, each side
                      16 to 4096)
  --serve             answer searches one after another, each asked on standard input as a line
                      of JSON (zqpdm-web's worker processes; below); no other argument
  --help, -h          this text

Actions (applied in order):
  --set ID=VALUE      set control ID as a user would, firing its notifications: edit text; combo
                      box index (a number) or item text; check box / radio button 0|1 (clicked
                      when it changes); date picker yyyy-MM-dd. A control the page keeps hidden
                      can be set too, e.g. the document kind list 1254 of 设计文档 (0 所有,
                      1 项目文档, 2 设计文档, 3 归档文档)
  --type ID=TEXT      as --set, but TEXT is typed as it is: into an editable combo box even when
                      it is all digits (--set 1046=2 picks item 2; --type 1046=2 searches for "2")
  --cell ID:ROW=TEXT  type TEXT into column 1 of row ROW of list control ID
  --click ID          click button ID (on the page, else on the search window)
  --pick NAME[,NAME]  answer for the next picker dialog, which then shows nothing: a user picker
                      takes the first name (a login name), a department picker takes all, in
                      order, whether or not the picker lists them; give it before the action
                      that opens the picker
  --tree PATH         select the host tree item at PATH (codes joined by "::", e.g. P::A::B) and
                      pass it on with SetCurTreeItem
  --find              press "查找"; without any --find one is pressed after the last
                      --set/--cell/--click/--pick/--tree and before the first
                      --select/--dblclick/--menu/--export (not with --describe)
  --link 0|1          untick / tick "关联视图项"
  --select ROW        select result row ROW (as a click would; item-changed fires)
  --dblclick ROW      double-click result row ROW: the row is selected first (item-changed
                      fires), as a real double-click does, then the double-click runs; on
                      设计文档 and 资源文件 it fetches the row's stored file into the user's
                      private temporary folder and opens it (OPEN line; a MSG line names the
                      file when no program on this machine opens it). A file that is not
                      fetched ends the run with ERROR lines and exit 1
  --menu ROW:CMD      right-click row ROW and choose context-menu command CMD (the numbers
                      --describe lists on its "menu" line)
  --saved NAME        fill the page's conditions from the saved search NAME, as choosing it under
                      "常用查询" does (the user's own before a shared one of the same name); parts the
                      page no longer has are skipped with a note. Counts as a condition action: the
                      implicit --find follows it
  --preview ROW       write the picture the search window's preview pane shows of result row ROW
                      to the --preview-out file: a stored file fetched as --dblclick fetches it
                      (into the private folder's preview/) and drawn in a worker process (a PDF's
                      first page, an image, a DXF drawing, the picture a DWG carries, else the
                      text of Office, OpenDocument and text files as the pane shows it); a row
                      without a file as the pane lists its fields. Pictures are kept in
                      $XDG_CACHE_HOME/zqpdm/previews/. A row not in the list exits 3; a file that
                      cannot be fetched or drawn ends the run with an ERROR line and exit 1
  --export FILE[:N]   press "另存为..." and save to FILE with filter entry N (1 comma-separated,
                      2 space-aligned; default 1). The page writes only names ending in .txt (a
                      name without an extension gets .txt), in GBK with CR LF line ends; an
                      export that writes no file ends the run with an ERROR line and exit 1

Quick search (--quick TEXT):
  TEXT is looked for in 设计零部件 (drawing numbers, names, part-list lines), 批次产品, 设计文档
  and 资源文件 (code, file name, description), 更改单 (number, subject), 设计任务 (number, name)
  and 文档内容 (the text inside stored files, from the content index), each kind only when its
  tab is in the page list. Every word must occur in the same record; letter case and full-width
  forms do not matter, and in codes neither do the separators space - _ . / and ·, so
  "zq8600 01" finds ZQ8600-01. A word may be narrowed by a prefix: 图号: 名称: 编号: 内容: 编制:
  (the author); a word in double quotes matches exactly as typed; * and ? are the pages'
  wildcards. Standard output: a header line, then one line a hit with the columns
    类别  编号  名称  日期  匹配  说明
  ranked by 匹配 (编号相同, 编号近似, 编号开头, 编号包含, 名称, 其他, 内容), the newest first within
  one; at most 200 hits a kind. The counts by kind go to standard error as the STATUS event
  ("设计零部件 12 · 设计文档 3"; with --events json also "counts": {"设计零部件": 12, ...}).
  A list (--quick-list FILE) is read one code a line (UTF-8 or GBK; a tab ends the code, as in a
  column copied from a spreadsheet); the output is, in input order, one line for each kind's record of that
  code (匹配 编号相同 or 编号近似) with the columns
    输入  类别  编号  名称  匹配  说明
  and for a line found nowhere one line with 类别 "未找到" and the nearest code in 说明.

Serving searches (--serve):
  The process answers searches one after another, paying for its start once: each is a line of
  JSON on standard input,
    {"arguments": [ARG...], "environment": {NAME: VALUE...}, "stdout": PATH, "stderr": PATH}
  run as zqpdm-search ARG... would run it, its standard output and error written to the two
  files (absolute paths, made afresh), with ZQPDM_USER, TMPDIR, XDG_CONFIG_HOME or ZQPDM_WORKDIR
  set for it alone (no other variable). Once the files hold all of it, the answer {"exit": N}
  (N the run's exit status; 2 for a line that is no such request) is one line on standard
  output. The process ends with 0 when standard input ends.

Names instead of ids:
  Where ID stands, the label the user sees beside the control may stand instead: the static
  text before an edit box, combo box, date picker or list ("--set 条件:=明细"), or a button's,
  check box's or radio button's own caption ("--click 查找"). A trailing colon, ":" or "：",
  may be given or left out: 条件, 条件: and 条件： all name the control labelled "条件:". Where
  ROW stands in --cell, the row's name (its first column) may stand instead: "--cell 1318:图号=A1",
  or with the grid's label instead of 1318. A name cannot hold "="; in --cell the row's name
  follows the last colon. Names are looked for on the page first, then on the search window,
  when the action runs. A name that fits no control or row, or several, is a usage error (exit
  2) that lists the candidates; the id or the row's index then tells them apart.

Output:
  standard output     at the end, the current page's result list: a header line, then one line
                      per row, written as --format says:
                        tsv   cells joined by a tab (the default)
                        csv   RFC 4180: commas, a field quoted when it holds a comma, a quote
                              (doubled inside) or a line break, every line ending in CR LF
                        json  one array of objects, one a row, keyed by the column headers (a
                              column with an empty header, or with a header an earlier column
                              has, by its index: "4")
                      All in UTF-8. With --describe, the page's controls, then the search
                      window's, in the same format, one a line with the fields
                        id  kind  label  value  state  choices
                      kind: edit, combo, check, radio, date, grid, list, button, text, group,
                      frame, tabs or tree; label: what --set and --click accept instead of the
                      id; state: hidden, disabled, read-only; choices: a combo box's items, a
                      grid's rows (with the text in their cell: "0 图号=A1"), a list's columns, a
                      tab control's tabs, each after its index ("0 标题 | 1 明细"). In json the
                      choices are arrays named items, rows (cell texts in values), columns or
                      tabs, and "place" tells page from window. A last line of kind "menu" gives
                      the result list's context menu with the command numbers --menu takes
                      ("1 零件使用情况 | 2 属性"); it is listed when the list has a row to
                      right-click (search first: --find --describe).
                      TSV is for reading: a tab or line break inside a cell appears as \t or \n
                      while a backslash stays as it is, so a cell cannot always be read back
                      exactly (a data-view path ends in \). To read values back, use csv or json.
  standard error      in the order they happen:
                        MSG<TAB>caption<TAB>text        each message box
                        CMD<TAB>command<TAB>argument    each host command, e.g. CMD<TAB>Locate<TAB>A1@^P1
                        CLIP<TAB>text                   each clipboard text
                        OPEN<TAB>path                   each file opened with the shell
                        CALL<TAB>Component::Operation<TAB>args...   each service call
                        STATUS<TAB>text                 the status line after each Find
                        SQL: text                       the SQL trace (--trace-sql)
                        ERROR<TAB>source<TAB>reason     why an action failed: each failure of a
                                                        service it called (source
                                                        Component::Operation, reason e.g.
                                                        "Connection refused"), then the action
                      A tab, line feed or carriage return inside a printed text appears as \t, \n, \r.
                      With --events json each is one JSON object a line instead:
                        {"event":"MSG","caption":...,"text":...}
                        {"event":"CMD","command":...,"argument":...}
                        {"event":"CLIP","text":...}    {"event":"OPEN","path":...}
                        {"event":"CALL","component":...,"operation":...,"args":[...]}
                        {"event":"STATUS","text":...,"cancelled":false}   ("cancelled":true
                                                        after a Find cancelled with --cancel-after:
                                                        the count is of the rows read until then)
                        {"event":"SQL","text":...}
                        {"event":"ERROR","source":...,"reason":...}
                      and the tool's own diagnostics {"event":"NOTE","text":...}.

Examples (on the demo installation made by pdm-seed --home demo):
  What does 设计零部件 offer, and which rows has its condition grid once 条件 is 明细?
    zqpdm-search --home demo --page 设计零部件 --describe
    zqpdm-search --home demo --page 设计零部件 --set 条件=明细 --describe
  The parts of the part lists whose drawing number starts with ZQ8600-01-02, as CSV:
    zqpdm-search --home demo --page 设计零部件 --set 条件=明细 --cell 1318:图号=ZQ8600-01-02 --format csv
  Zhang Wei's change orders since 2025 as JSON, with the events (and the SQL sent) as JSON too:
    zqpdm-search --home demo --page 更改单 --set 编制人=张伟 --set 从=2025-01-01 --format json \
                 --events json --trace-sql
  Everything about ZQ8600-01, however it is typed:
    zqpdm-search --home demo --quick "zq8600 01"
  Which codes of a list are there, and which are not:
    printf 'ZQ8600-01\nZQ9999-99\n' | zqpdm-search --home demo --quick-list - --format csv

Environment:
  ZQPDM_HOME       the client installation (as --home); default: the folder above the program
  ZQPDM_DB         the PDM database as one URL (as --db), over the installation's [Database] Url=
  ZQPDM_FTP        the file store as one URL (file://FOLDER or ftp://user:password@host:port/root),
                   over the installation's [FTP] Url=; default: the installation's ftpstore folder
  ZQPDM_INDEX      the content index the page 文档内容 searches, over [内容索引] Url=; default:
                   the installation's content-index.db
  ZQPDM_SYSDIR     the system folder that holds zqpdmcod.ini (default /etc/zqpdm)
  ZQPDM_USER       the login name of the logged-on user (default: the operating system's)
  ZQPDM_OLDCODE    non-zero hides the "旧图号" result column and the last exported column on
                   every tab but the first
  ZQPDM_WORKDIR    the working folder for change-order files (default ~/.zqpdm/work/)
  ZQPDM_SQL_TRACE  1 writes every SQL statement to standard error, as --trace-sql
  XDG_RUNTIME_DIR, TMPDIR
                   where the user's private folder for fetched files is made
  XDG_CONFIG_HOME  the user's saved and recent searches, in zqpdm/searches.json (default ~/.config)
  ZQ_TOOL_QT_MESSAGES
                   set: every message of Qt's is printed as it comes (else only its critical ones,
                   as NOTE events)

Exit status:
  0  every action ran; a search listed its rows, or found none (--quick, --quick-list: with or
     without hits)
  1  the database could not be read (--quick, --quick-list: a kind the database refused, or a
     list file that cannot be read), or
     the page is not in the page list or failed to initialise, or an action ended in a failure
     the page reports: a search the database or the content index refused (a missing table, no
     content index), an export that wrote no file, a stored file not fetched; ERROR lines say why;
     or standard output could not be written (a full disk)
  2  usage error: a malformed option or value (a date that is none, a combo item, control, row
     or tree path the page does not have; the message lists what would have been right); a
     saved search that is not there, or a shared one that --save or --delete-saved would change
     without --replace or --shared
  3  an action could not be carried out on the result list (no such row, no such menu command)
)");
}

} // namespace zq::tool
