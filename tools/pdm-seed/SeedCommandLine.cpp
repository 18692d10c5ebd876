#include "SeedCommandLine.h"
#include "ConnectionUrl.h"
#include "DatabaseUrl.h"
#include "StatusLine.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>

namespace zq::seed {

QString UsageText()
{
    return QStringLiteral(
               "usage: pdm-seed --home DIR [--scale N] [--today yyyy-MM-dd] [--db URL [--trigram-indexes]] [--replace]\n"
               "                [--module-tables-only]\n"
               "\n"
               "Creates a demo ZQPDM installation in DIR: the database DIR/pdm.db with the PDM schema and\n"
               "demo data, Support/Search.cfg, rnds/spt/zqpdmcad.ini, sys/zqpdmcod.ini (set\n"
               "ZQPDM_SYSDIR=DIR/sys) and the file store DIR/ftpstore. Everything is written beside the\n"
               "installation first and put in place at the end: a run that fails leaves DIR as it was.\n"
               "\n"
               "  --home DIR            the installation folder (created when missing). A folder that already\n"
               "                        holds an installation (Support/Search.cfg or pdm.db) is left as it is\n"
               "                        and the run fails, unless --replace is given\n"
               "  --scale N             multiply the data for benchmarks, 1 to %1 (default 1); every step\n"
               "                        adds a product with %2 part-list lines and %3 drawings (title\n"
               "                        rows): its assemblies use parts from a library all products\n"
               "                        share, dated over ten years. --scale 9580 makes 10 million\n"
               "                        part-list lines and a million drawings\n"
               "  --today yyyy-MM-dd    the day all demo dates are relative to (default: today)\n"
               "  --db URL              seed this database instead of DIR/pdm.db:\n"
               "                        sqlite:PATH | postgresql://user[:pw]@host:port/db | odbc:DSN=... |\n"
               "                        odbc:Driver={PostgreSQL Unicode};Server=...;Port=...;Database=...;Uid=... |\n"
               "                        odbc:Driver={SQLite3};Database=PATH\n"
               "                        A database whose tables of the PDM schema already hold rows is left\n"
               "                        as it is and the run fails (exit 1), naming the tables; no other\n"
               "                        table is ever touched. Write user names and passwords with their\n"
               "                        reserved characters percent-encoded: p@ss becomes p%40ss. The URL is\n"
               "                        written into rnds/spt/zqpdmcad.ini, which every user reads: a relative\n"
               "                        sqlite: path made absolute, and never a password (put it in ~/.pgpass\n"
               "                        or an ODBC data source; the run says so)\n"
               "  --replace             replace the installation in DIR: its database, configuration files, the\n"
               "                        store's Zq folder and its content index (content-index.db); with --db,\n"
               "                        also drop those tables and seed them again (their rows are lost)\n"
               "  --trigram-indexes     with --db postgresql://...: then create the trigram indexes of\n"
               "                        postgresql-trigram-indexes.sql (the pg_trgm extension), which serve\n"
               "                        the pages' LIKE '%text%' conditions on a large database; the script\n"
               "                        is installed in /usr/share/zqpdm-tools/ for psql -f on a customer's\n"
               "                        database\n"
               "  --module-tables-only  only the tables the search module reads, as in a customer's PDM\n"
               "                        database: no user, department or design-file table of our own\n"
               "  --help                show this text\n")
        .arg(kMaxScale)
        .arg(kLinesPerScaleStep)
        .arg(ScaleShape().titlesPerStep());
}

std::optional<ParsedCommandLine> ParseSeedCommandLine(const QStringList& arguments, QString* error)
{
    ParsedCommandLine parsed;
    bool haveHome = false;
    auto fail = [error](const QString& text) {
        *error = text;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString name = arguments.at(i);
        QString value;
        bool inlineValue = false;
        if (name.startsWith(QLatin1String("--")) && name.contains(QLatin1Char('='))) {
            value = name.section(QLatin1Char('='), 1);
            name = name.section(QLatin1Char('='), 0, 0);
            inlineValue = true;
        }
        if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            parsed.help = true;
            continue;
        }
        if (name == QLatin1String("--module-tables-only") && !inlineValue) {
            parsed.options.moduleTablesOnly = true;
            continue;
        }
        if (name == QLatin1String("--replace") && !inlineValue) {
            parsed.options.replace = true;
            continue;
        }
        if (name == QLatin1String("--trigram-indexes") && !inlineValue) {
            parsed.options.trigramIndexes = true;
            continue;
        }
        const bool takesValue = name == QLatin1String("--home") || name == QLatin1String("--scale")
                                || name == QLatin1String("--today") || name == QLatin1String("--db");
        if (!takesValue)
            return fail(QStringLiteral("unknown argument: %1").arg(arguments.at(i)));
        if (!inlineValue) {
            if (i + 1 >= arguments.size())
                return fail(QStringLiteral("%1 needs a value").arg(name));
            value = arguments.at(++i);
        }
        if (name == QLatin1String("--home")) {
            if (value.isEmpty())
                return fail(QStringLiteral("--home needs a folder"));
            parsed.options.home = value;
            haveHome = true;
        } else if (name == QLatin1String("--scale")) {
            bool ok = false;
            const int scale = value.toInt(&ok);
            if (!ok || scale < 1 || scale > kMaxScale)
                return fail(QStringLiteral("--scale must be a whole number from 1 to %1, not \"%2\"").arg(kMaxScale).arg(value));
            parsed.options.scale = scale;
        } else if (name == QLatin1String("--today")) {
            const QDate day = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
            if (!day.isValid())
                return fail(QStringLiteral("--today must be a date yyyy-MM-dd, not \"%1\"").arg(value));
            parsed.options.today = day;
        } else {
            QString urlError;
            if (!ParseDatabaseUrl(value, &urlError))
                return fail(QStringLiteral("--db: %1").arg(urlError));
            parsed.options.databaseUrl = value;
        }
    }
    if (!parsed.help && !haveHome)
        return fail(QStringLiteral("--home DIR is required"));
    if (parsed.options.trigramIndexes) {
        const auto target = ParseDatabaseUrl(parsed.options.databaseUrl, nullptr);
        if (!target || target->engine != Engine::Postgres || target->driver != QLatin1String("QPSQL"))
            return fail(QStringLiteral("--trigram-indexes goes with --db postgresql://... (trigram indexes are PostgreSQL's)"));
    }
    return parsed;
}

namespace {

// How far the seeding is, on standard error: one line rewritten in place on a terminal, a line
// every tenth of the way otherwise.
class ProgressLine {
public:
    ProgressLine(QTextStream& err, bool terminal) : m_line(err, terminal) { m_clock.start(); }

    void step(int done, int steps)
    {
        const int percent = steps > 0 ? int(qint64(done) * 100 / steps) : 100;
        const bool due = m_line.terminal() ? (done == steps || !m_lastShown.isValid() || m_lastShown.elapsed() >= 250)
                                           : (percent / 10 != m_lastTenth || done == steps);
        if (!due)
            return;
        m_lastTenth = percent / 10;
        const qint64 lines = qint64(done) * kLinesPerScaleStep;
        const qint64 elapsed = m_clock.elapsed() / 1000;
        QString text = QStringLiteral("pdm-seed: product %1 of %2 (%3%), %4 part-list lines, %5 s")
                           .arg(done).arg(steps).arg(percent).arg(lines).arg(elapsed);
        if (done > 0 && done < steps)
            text += QStringLiteral(", about %1 s left").arg(elapsed * (steps - done) / done);
        m_line.show(text);
        m_lastShown.start();
    }

    void finish() { m_line.finish(); }

    void stage(const QString& what)
    {
        m_line.show(QStringLiteral("pdm-seed: %1 (%2 s)").arg(what).arg(m_clock.elapsed() / 1000));
    }

private:
    console::StatusLine m_line;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastShown;
    int m_lastTenth = -1;
};

} // namespace

int RunSeedCommand(const QStringList& arguments, QTextStream& out, QTextStream& err, bool errIsTerminal)
{
    QString error;
    const auto parsed = ParseSeedCommandLine(arguments, &error);
    if (!parsed) {
        err << "pdm-seed: " << error << "\n\n" << UsageText();
        err.flush();
        return ExitUsage;
    }
    if (parsed->help) {
        out << UsageText();
        out.flush();
        return ExitOk;
    }
    SeedOptions options = parsed->options;
    ProgressLine progress(err, errIsTerminal);
    if (options.scale > 1)
        options.progress = [&progress](int done, int steps) { progress.step(done, steps); };
    options.stage = [&progress](const QString& stage) { progress.stage(stage); };
    Seeder seeder(options);
    const bool seeded = seeder.Run();
    progress.finish();
    if (!seeded) {
        err << "pdm-seed: " << seeder.LastError() << "\n";
        err.flush();
        return ExitFailed;
    }
    const SeedReport& report = seeder.Report();
    out << "pdm-seed: " << report.totalRows() << " rows in " << report.rows.size() << " tables, " << report.files
        << " stored files\n"
        << "  database: " << db::RedactUrl(report.databaseUrl) << "\n"
        << "  store:    " << report.storeUrl << "\n";
    if (report.passwordLeftOut)
        out << "pdm-seed: the password is not written into " << QDir(options.home).absolutePath()
            << "/rnds/spt/zqpdmcad.ini, which every user of the installation reads: "
            << PasswordAdvice(options.databaseUrl) << "\n";
    out.flush();
    return ExitOk;
}

} // namespace zq::seed
