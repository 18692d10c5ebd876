#include "SeedCommandLine.h"
#include "ConnectionUrl.h"
#include "DatabaseUrl.h"

namespace zq::seed {

QString UsageText()
{
    return QStringLiteral(
               "usage: pdm-seed --home DIR [--scale N] [--today yyyy-MM-dd] [--db URL [--replace]] [--module-tables-only]\n"
               "\n"
               "Creates or replaces a demo ZQPDM installation in DIR: the database DIR/pdm.db with the\n"
               "PDM schema and demo data, Support/Search.cfg, rnds/spt/zqpdmcad.ini, sys/zqpdmcod.ini\n"
               "(set ZQPDM_SYSDIR=DIR/sys) and the file store DIR/ftpstore.\n"
               "\n"
               "  --home DIR            the installation folder (created when missing)\n"
               "  --scale N             multiply the data for benchmarks, 1 to %1 (default 1); every step\n"
               "                        adds a product with %2 part-list lines\n"
               "  --today yyyy-MM-dd    the day all demo dates are relative to (default: today)\n"
               "  --db URL              seed this database instead of DIR/pdm.db:\n"
               "                        sqlite:PATH | postgresql://user[:pw]@host:port/db | odbc:DSN=... |\n"
               "                        odbc:Driver={PostgreSQL Unicode};Server=...;Port=...;Database=...;Uid=... |\n"
               "                        odbc:Driver={SQLite3};Database=PATH\n"
               "                        A database whose tables of the PDM schema already hold rows is left\n"
               "                        as it is and the run fails (exit 1), naming the tables; no other\n"
               "                        table is ever touched. Write user names and passwords with their\n"
               "                        reserved characters percent-encoded: p@ss becomes p%40ss\n"
               "  --replace             with --db: drop those tables and seed them again (their rows are lost)\n"
               "  --module-tables-only  only the tables the search module reads, as in a customer's PDM\n"
               "                        database: no user, department or design-file table of our own\n"
               "  --help                show this text\n")
        .arg(kMaxScale)
        .arg(1044);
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
    if (parsed.options.replace && parsed.options.databaseUrl.isEmpty())
        return fail(QStringLiteral("--replace goes with --db (the installation's own pdm.db is always replaced)"));
    return parsed;
}

int RunSeedCommand(const QStringList& arguments, QTextStream& out, QTextStream& err)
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
    Seeder seeder(parsed->options);
    if (!seeder.Run()) {
        err << "pdm-seed: " << seeder.LastError() << "\n";
        err.flush();
        return ExitFailed;
    }
    const SeedReport& report = seeder.Report();
    out << "pdm-seed: " << report.totalRows() << " rows in " << report.rows.size() << " tables, " << report.files
        << " stored files\n"
        << "  database: " << db::RedactUrl(report.databaseUrl) << "\n"
        << "  store:    " << report.storeUrl << "\n";
    out.flush();
    return ExitOk;
}

} // namespace zq::seed
