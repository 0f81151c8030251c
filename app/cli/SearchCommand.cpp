// SPDX-License-Identifier: MIT
// Scrivlet --search KEYWORD [--in title|content|all|attachments[,...]] [--exact]
// Lists the same articles the search panel lists for the same choices, all pages at once.
#include "app/cli/CommandLine.h"

#include "lib/ScrivletLib.h"
#include "store/AttachmentSearch.h"
#include "store/AttachmentText.h"
#include "store/DataAccess.h"
#include "store/Global.h"

namespace cli {

namespace {

// A parsed request and the first error met; an empty error means the arguments were accepted.
struct SearchArgs
{
    search::Request query;
    QString error;
};

SearchArgs parse(const QStringList& args)
{
    SearchArgs a;
    // Without --in, the article fields are searched and attachments are not.
    a.query.fields = true;
    a.query.attachments = false;
    bool fieldGiven = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // --exact may stand anywhere among the arguments.
        if (arg == QLatin1String("--exact")) {
            a.query.fuzzy = false;
        } else if (arg == QLatin1String("--in")) {
            // --in takes the next argument as its list of scopes; with none left, parsing stops
            // with an error.
            if (++i >= args.size()) {
                a.error = QStringLiteral("--in 后面缺少查找范围。");
                return a;
            }
            // Fields are cleared first, so "--in attachments" searches attachments alone.
            a.query.fields = false;
            for (const QString& scope : args.at(i).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QString s = scope.trimmed().toLower();
                if (s == QLatin1String("attachments")) {
                    a.query.attachments = true;
                    continue;
                }
                // fieldGiven lasts across every --in, so both "--in title,content" and "--in title
                // --in content" are refused.
                if (fieldGiven) {
                    a.error = QStringLiteral("title、content、all 只能选一个。");
                    return a;
                }
                fieldGiven = true;
                a.query.fields = true;
                if (s == QLatin1String("title"))
                    a.query.field = search::Field::Title;
                else if (s == QLatin1String("content"))
                    a.query.field = search::Field::Content;
                else if (s == QLatin1String("all"))
                    a.query.field = search::Field::All;
                else {
                    a.error = QStringLiteral("不认识的查找范围：") + scope;
                    return a;
                }
            }
            // An argument such as "," leaves no scope after empty parts are skipped, and gets the
            // same message as a missing one.
            if (!a.query.fields && !a.query.attachments) {
                a.error = QStringLiteral("--in 后面缺少查找范围。");
                return a;
            }
        } else if (arg.startsWith(QLatin1String("--")) && a.query.keyword.isEmpty()) {
            a.error = QStringLiteral("不认识的选项：") + arg;
            return a;
        } else if (a.query.keyword.isEmpty()) {
            a.query.keyword = arg;
        } else {
            a.error = QStringLiteral("只能给一个关键词（含空格的关键词请加引号）。");
            return a;
        }
    }
    if (a.query.keyword.isEmpty())
        a.error = QStringLiteral("缺少要查找的关键词。");
    return a;
}

} // namespace

int SearchCommand(const QStringList& args, Terminal& terminal)
{
    SearchArgs a = parse(args);
    if (a.error.isEmpty()) {
        // The keyword is cleaned as the panel cleans it, so both list the same rows.
        a.query.keyword = Global::Lib().ChkStr(a.query.keyword);
        // Cleaning can leave nothing, for example when the keyword held only characters that
        // ChkStr removes, so emptiness is checked again.
        if (a.query.keyword.isEmpty())
            a.error = QStringLiteral("缺少要查找的关键词。");
    }
    if (!a.error.isEmpty()) {
        terminal.err << a.error << Qt::endl << QStringLiteral("用法见 Scrivlet --help") << Qt::endl;
        return Usage;
    }
    DataSession session(terminal);
    // The session opens for reading: a missing data file is refused, and nothing is made or
    // upgraded.
    if (const int code = session.open(DataSession::Use::Read); code != Ok)
        return code;
    try {
        DataAccess access;
        // A file no newer program opened yet holds no attachment text.
        if (a.query.attachments && !attachtext::tablePresent())
            a.query.attachments = false;
        const search::RowPage found = search::FindRows(a.query, 1, 0, search::Detail::PlacesOnly);
        for (const search::Row& row : found.rows) {
            // Each row is written as the id, a tab and the title, plus a tab and the file name
            // when the hit is in an attachment. Lines end with a plain '\n', and the stream is
            // flushed once after the loop.
            terminal.out << row.hit.id << QLatin1Char('\t') << row.hit.title;
            if (row.attachment)
                terminal.out << QLatin1Char('\t') << row.attachment->fileName;
            terminal.out << QLatin1Char('\n');
        }
        terminal.out.flush();
    } catch (const std::exception& e) {
        terminal.err << QStringLiteral("查找失败：") << QString::fromLocal8Bit(e.what()) << Qt::endl;
        return Failed;
    }
    return Ok;
}

} // namespace cli
