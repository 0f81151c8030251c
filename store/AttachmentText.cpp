// SPDX-License-Identifier: MIT
#include "store/AttachmentText.h"

#include "store/DataAccess.h"
#include "store/Schema.h"
#include "store/Sql.h"

#include <QSet>
#include <QStringList>

namespace attachtext {

namespace {

// TableExists checks this name; the statements below spell the table name out themselves.
const QString Table = QStringLiteral("ScrivoraAttachmentText");
// A form feed ends each page of a combined text: text() appends one after every page and pageAt
// counts them.
constexpr QChar PageEnd = QChar(u'\f');

QString rowOf(qint64 adjunctId)
{
    // AdjunctID is numeric, so the number is put in unquoted.
    return QStringLiteral("Select * FROM [ScrivoraAttachmentText] WHERE AdjunctID=") +
           QString::number(adjunctId);
}

// False once the attachment is removed: text read from it meanwhile is not stored.
bool adjunctStored(qint64 adjunctId)
{
    DataAccess access;
    // An empty cursor means the Adjunct row no longer exists.
    return !access.Read(QStringLiteral("Select * FROM [Adjunct] WHERE ID=") + QString::number(adjunctId))
                ->Eof();
}

// A file made by a program before this table existed has none until its first start.
bool tableThere()
{
    return TableExists(Table);
}

} // namespace

QList<Pending> pending()
{
    DataAccess access;
    QHash<qint64, int> readPages; // attachments being read: the pages stored
    QSet<qint64> complete;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentText]"));
        for (; !rs->Eof(); rs->MoveNext()) {
            const qint64 id = FieldInt(*rs, "AdjunctID");
            // A row in Reading records how many pages are stored; a row in any other state counts
            // as complete.
            if (FieldInt(*rs, "State") == qint64(State::Reading))
                readPages.insert(id, int(FieldInt(*rs, "Pages")));
            else
                complete.insert(id);
        }
    }
    QList<Pending> out;
    // Each Adjunct row that has no complete text row is pending, with nextPage taken from the
    // stored page count, or 0 when it has no text row yet.
    auto rs = access.Read(QStringLiteral("Select * FROM [Adjunct] ORDER BY ID"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint64 id = FieldInt(*rs, "ID");
        if (complete.contains(id))
            continue;
        out.append({id, FieldText(*rs, "StrID"), FieldText(*rs, "FileName"), readPages.value(id, 0)});
    }
    return out;
}

Counts counts()
{
    DataAccess access;
    Counts c;
    QSet<qint64> finished;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentText]"));
        for (; !rs->Eof(); rs->MoveNext())
            if (FieldInt(*rs, "State") != qint64(State::Reading))
                finished.insert(FieldInt(*rs, "AdjunctID"));
    }
    auto rs = access.Read(QStringLiteral("Select * FROM [Adjunct]"));
    for (; !rs->Eof(); rs->MoveNext()) {
        ++c.total;
        if (finished.contains(FieldInt(*rs, "ID")))
            ++c.finished;
    }
    return c;
}

void storePage(const Pending& file, int page, const QString& text)
{
    DataAccess access;
    auto rs = access.Write(rowOf(file.adjunctId));
    if (rs->Eof()) {
        // With no text row yet, only page 0 may create it, and only while the Adjunct row exists;
        // a later page with no text row means forget removed it.
        if (page != 0 || !adjunctStored(file.adjunctId))
            return; // the earlier pages are gone: the attachment was removed meanwhile
        rs->AddNew();
        SetFieldInt(*rs, "AdjunctID", file.adjunctId);
        SetFieldText(*rs, "StrID", file.articleId);
        SetFieldText(*rs, "FileName", file.fileName);
        SetFieldInt(*rs, "State", qint64(State::Reading));
    } else if (FieldInt(*rs, "Pages") != page || FieldInt(*rs, "State") != qint64(State::Reading)) {
        return;
    }
    // Pages becomes page + 1, so pending() resumes at the following page.
    SetFieldInt(*rs, "Pages", page + 1);
    rs->UpdateBatch();
    // Each page is a row of its own, so storing one writes (and indexes) that page alone.
    auto pageRow = access.Write(QStringLiteral("Select * FROM [ScrivoraAttachmentPage] WHERE AdjunctID=-1"));
    pageRow->AddNew();
    SetFieldInt(*pageRow, "AdjunctID", file.adjunctId);
    SetFieldText(*pageRow, "StrID", file.articleId);
    SetFieldInt(*pageRow, "Page", page);
    SetFieldText(*pageRow, "Body", text);
    pageRow->UpdateBatch();
}

void finish(const Pending& file, State state)
{
    DataAccess access;
    auto rs = access.Write(rowOf(file.adjunctId));
    // finish also creates the text row when no page was stored (an Unreadable file, say), with
    // zero pages and an empty Body, unless the attachment is gone.
    if (rs->Eof()) {
        if (!adjunctStored(file.adjunctId))
            return;
        rs->AddNew();
        SetFieldInt(*rs, "AdjunctID", file.adjunctId);
        SetFieldText(*rs, "StrID", file.articleId);
        SetFieldText(*rs, "FileName", file.fileName);
        SetFieldInt(*rs, "Pages", 0);
        SetFieldText(*rs, "Body", QString());
    }
    // The state is set whatever it was before, so once it is Done or Unreadable, storePage refuses
    // further pages.
    SetFieldInt(*rs, "State", qint64(state));
    rs->UpdateBatch();
}

QString text(qint64 adjunctId)
{
    DataAccess access;
    auto row = access.Read(rowOf(adjunctId));
    // Body holds pages in the older one-value form until movePagesOut empties it; page rows follow
    // it in page order, each ended by a form feed.
    QString body = row->Eof() ? QString() : FieldText(*row, "Body");
    auto pages = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentPage] WHERE AdjunctID=") +
                             QString::number(adjunctId) + QStringLiteral(" ORDER BY Page"));
    for (; !pages->Eof(); pages->MoveNext())
        body += FieldText(*pages, "Body") + PageEnd;
    return body;
}

State state(qint64 adjunctId)
{
    DataAccess access;
    auto rs = access.Read(rowOf(adjunctId));
    // A missing text row reads as Reading, which is how an attachment that has not been started
    // looks.
    return rs->Eof() ? State::Reading : State(FieldInt(*rs, "State"));
}

void forget(qint64 adjunctId)
{
    DataAccess access;
    // For a file without the table, this returns before any Delete names it.
    if (!tableThere())
        return;
    const QString where = QStringLiteral(" WHERE AdjunctID=") + QString::number(adjunctId);
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraAttachmentText]") + where);
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraAttachmentPage]") + where);
}

void forgetArticle(const QString& articleId)
{
    DataAccess access;
    if (!tableThere())
        return;
    // Matches by article, so the text of all its attachments goes at once.
    const QString where = QStringLiteral(" WHERE StrID=") + sql::text(articleId);
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraAttachmentText]") + where);
    access.Execute(QStringLiteral("Delete * FROM [ScrivoraAttachmentPage]") + where);
}

int movePagesOut()
{
    QList<qint64> kept;
    {
        DataAccess access;
        // Only text rows that still hold the older combined Body.
        auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentText] WHERE Body <> ''"));
        for (; !rs->Eof(); rs->MoveNext())
            kept.append(FieldInt(*rs, "AdjunctID"));
    }
    // Inside an open operation the ones below would only nest into it: the list is read first.
    for (const qint64 id : kept) {
        DataAccess one; // each attachment in a transaction of its own
        auto row = one.Write(rowOf(id));
        if (row->Eof())
            continue;
        // "a\fb\f" splits into "a", "b" and "", and removeLast drops the final empty piece,
        // leaving two pages.
        QStringList pages = FieldText(*row, "Body").split(PageEnd);
        pages.removeLast(); // the text after the last page end: nothing
        auto pageRow = one.Write(QStringLiteral("Select * FROM [ScrivoraAttachmentPage] WHERE AdjunctID=-1"));
        for (qsizetype i = 0; i < pages.size(); ++i) {
            pageRow->AddNew();
            SetFieldInt(*pageRow, "AdjunctID", id);
            SetFieldText(*pageRow, "StrID", FieldText(*row, "StrID"));
            // Pages are numbered from 0, as storePage numbers them.
            SetFieldInt(*pageRow, "Page", i);
            SetFieldText(*pageRow, "Body", pages.at(i));
        }
        pageRow->UpdateBatch();
        // Body is emptied once the page rows are added, so the Body <> '' query no longer selects
        // this row.
        SetFieldText(*row, "Body", QString());
        row->UpdateBatch();
    }
    return int(kept.size());
}

int forgetOrphans()
{
    DataAccess access;
    QSet<qint64> stored;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [Adjunct]"));
        for (; !rs->Eof(); rs->MoveNext())
            stored.insert(FieldInt(*rs, "ID"));
    }
    QList<qint64> orphans;
    {
        auto rs = access.Read(QStringLiteral("Select * FROM [ScrivoraAttachmentText]"));
        // Text rows whose AdjunctID is not among the stored Adjunct IDs are orphans.
        for (; !rs->Eof(); rs->MoveNext())
            if (!stored.contains(FieldInt(*rs, "AdjunctID")))
                orphans.append(FieldInt(*rs, "AdjunctID"));
    }
    for (qint64 id : orphans)
        forget(id);
    return int(orphans.size());
}

bool tablePresent()
{
    return tableThere();
}

int pageAt(const QString& body, qsizetype position)
{
    // Counts the form feeds before the position: in "a\fbc\f" position 3 leaves "a\fb", one form
    // feed, so page 2; a negative position is clamped to 0 and gives page 1.
    return int(QStringView(body).left(std::max<qsizetype>(0, position)).count(PageEnd)) + 1;
}

} // namespace attachtext
