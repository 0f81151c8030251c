// SPDX-License-Identifier: MIT
#include "articles/ArticleRecord.h"

#include "articles/Attachments.h"
#include "articles/Tag.h"
#include "categories/CategoryModel.h"
#include "categories/TreeNodes.h"
#include "lib/ScrivletLib.h"
#include "store/DataAccess.h"
#include "store/Global.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace article {
namespace {

std::function<QDateTime()>& clock()
{
    static std::function<QDateTime()> now;
    return now;
}

} // namespace

void setClock(std::function<QDateTime()> now)
{
    clock() = std::move(now);
}

QDateTime now()
{
    return clock() ? clock()() : QDateTime::currentDateTime();
}

} // namespace article

namespace {

QString ChkStr(const QString& text)
{
    return Global::Lib().ChkStr(text);
}

QString num(qint64 value)
{
    return QString::number(value);
}

QString articleQuery(const QString& id)
{
    return QStringLiteral("Select * FROM [Article] WHERE ID='") + id + QLatin1Char('\'');
}

QString boardQuery(qint64 id)
{
    return QStringLiteral("Select * FROM [Board] WHERE ID=") + num(id);
}

QString classQuery(qint64 classId, qint64 boardId)
{
    return boardQuery(classId) + QStringLiteral(" AND Type=") + num(boardId);
}

void changeCount(DataAccess& access, const QString& where, int delta)
{
    access.Execute(QStringLiteral("Update [Board] Set Num=Num") +
                   (delta > 0 ? QStringLiteral("+1") : QStringLiteral("-1")) + QStringLiteral(" WHERE ID=") +
                   where);
}

qint64 firstId(DataAccess& access, const QString& statement)
{
    auto rs = access.Read(statement);
    return rs->Eof() ? 0 : FieldInt(*rs, "ID");
}

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? article::Unknown : text;
}

// Writes the columns an add and an update share, in the order the row is written.
void writeColumns(jet::Recordset& rs, qint64 boardId, qint64 classId, const QString& title,
                  const QString& collection, const QString& derivation, const QString& content,
                  const QString& author)
{
    SetFieldInt(rs, "BoardID", boardId);
    SetFieldInt(rs, "ClassID", classId);
    SetFieldText(rs, "Title", ChkStr(title));
    SetFieldText(rs, "Collection", orUnknown(collection));
    SetFieldText(rs, "Derivation", orUnknown(derivation));
    SetFieldText(rs, "Content", Global::Lib().ChkContent(content));
    SetFieldText(rs, "Author", orUnknown(author));
    rs.SetField("DateAndTime", jet::Value::date(article::now().toString(article::DateFormat).toStdString()));
}

} // namespace

void RefreshNodeCaption(const QString& statement, QTreeWidget* TV1)
{
    DataAccess access;
    auto rs = access.Read(statement);
    if (rs->Eof() || !TV1)
        return;
    const qint64 id = FieldInt(*rs, "ID");
    const QList<QTreeWidgetItem*> all = nodes::All(TV1);
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QString key = nodes::Key(all[i]);
        if (key.contains(u'_') && nodes::Number(key).toLongLong() == id) {
            all[i]->setText(0, nodes::Text(FieldText(*rs, "Class"), FieldInt(*rs, "Num")));
            return;
        }
    }
}

bool LoadArticle(const QString& ID, QComboBox* CbBoard, QComboBox* CbClass, QLineEdit* txtTitle,
                 QLineEdit* TxtAuthor, QLineEdit* TxtCollection, QLineEdit* TxtDerivation,
                 QLabel* LbDateAndTime, QPlainTextEdit* txtContent, QComboBox* CbAdjunct)
{
    DataAccess access;
    qint64 boardId = 0, classId = 0;
    {
        auto rs = access.Read(articleQuery(ChkStr(ID)));
        if (rs->Eof())
            return false;
        txtTitle->setText(FieldText(*rs, "Title"));
        SetTag(txtTitle, FieldText(*rs, "ID"));
        TxtAuthor->setText(FieldText(*rs, "Author"));
        TxtCollection->setText(FieldText(*rs, "Collection"));
        TxtDerivation->setText(FieldText(*rs, "Derivation"));
        LbDateAndTime->setText(FieldText(*rs, "DateAndTime"));
        txtContent->setPlainText(Global::Lib().ChkContent(FieldText(*rs, "Content")));
        boardId = FieldInt(*rs, "BoardID");
        classId = FieldInt(*rs, "ClassID");
    }
    {
        auto rs = access.Read(boardQuery(boardId));
        if (!rs->Eof()) {
            const int index = CbBoard->findText(FieldText(*rs, "Class"), Qt::MatchExactly);
            if (index >= 0)
                CbBoard->setCurrentIndex(index);
        }
    }
    // Choosing the category refills the sub-category box, also when the choice did not change.
    FillClassList(CbBoard->currentText(), CbClass);
    if (classId != 0) {
        auto rs = access.Read(QStringLiteral("Select * FROM [Board] WHERE Type=") + num(boardId));
        for (; !rs->Eof(); rs->MoveNext()) {
            if (FieldInt(*rs, "ID") != classId)
                continue;
            const int index = CbClass->findText(FieldText(*rs, "Class"), Qt::MatchExactly);
            if (index >= 0)
                CbClass->setCurrentIndex(index);
            break;
        }
    }
    if (CbAdjunct)
        ListAttachments(ID, CbAdjunct);
    return true;
}

bool SaveArticle(const QString& ID, const QString& boardName, const QString& className, const QString& Title,
                 const QString& Author, const QString& Collection, const QString& Derivation,
                 const QString& Content, QTreeWidget* TV1, bool add)
{
    const QString id = ChkStr(ID);
    DataAccess access;
    const qint64 boardId = firstId(access, QStringLiteral("Select * FROM [Board] WHERE Class='") +
                                               ChkStr(boardName) + QStringLiteral("' AND Type=0"));
    // Without a category there is no sub-category: Type=0 would find a category of that name.
    const qint64 classId =
        boardId == 0 ? 0
                     : firstId(access, QStringLiteral("Select * FROM [Board] WHERE Class='") +
                                           ChkStr(className) + QStringLiteral("' AND Type=") + num(boardId));

    if (add) {
        {
            auto rs = access.WriteServerSide(articleQuery(id));
            if (!rs->Eof())
                return false;
            rs->AddNew();
            SetFieldText(*rs, "ID", id);
            writeColumns(*rs, boardId, classId, Title, Collection, Derivation, Content, Author);
            rs->UpdateBatch();
        }
        if (classId != 0)
            changeCount(access, num(classId) + QStringLiteral(" AND Type=") + num(boardId), +1);
        changeCount(access, num(boardId), +1);
        RefreshNodeCaption(boardQuery(boardId), TV1);
        if (classId != 0)
            RefreshNodeCaption(classQuery(classId, boardId), TV1);
        return true;
    }

    qint64 oldBoardId = 0, oldClassId = 0;
    {
        auto rs = access.WriteServerSide(articleQuery(id));
        // A row deleted meanwhile: nothing to update, and no count may move.
        if (rs->Eof())
            return false;
        oldBoardId = FieldInt(*rs, "BoardID");
        oldClassId = FieldInt(*rs, "ClassID");
        writeColumns(*rs, boardId, classId, Title, Collection, Derivation, Content, Author);
        rs->UpdateBatch();
    }
    if (oldBoardId != boardId || oldClassId != classId) {
        // The attachments follow their article; a later removal of the old category would
        // otherwise delete them with it.
        auto rs =
            access.Write(QStringLiteral("Select * FROM [Adjunct] WHERE StrID='") + id + QLatin1Char('\''));
        for (; !rs->Eof(); rs->MoveNext()) {
            SetFieldInt(*rs, "BoardID", boardId);
            SetFieldInt(*rs, "ClassID", classId);
        }
        rs->UpdateBatch();
    }
    if (oldBoardId != boardId) {
        changeCount(access, num(oldBoardId), -1);
        changeCount(access, num(boardId), +1);
        RefreshNodeCaption(boardQuery(oldBoardId), TV1);
        RefreshNodeCaption(boardQuery(boardId), TV1);
    }
    if (oldClassId != classId) {
        changeCount(access, num(oldClassId) + QStringLiteral(" AND Type=") + num(oldBoardId), -1);
        changeCount(access, num(classId) + QStringLiteral(" AND Type=") + num(boardId), +1);
        if (oldClassId != 0)
            RefreshNodeCaption(boardQuery(oldClassId), TV1);
        if (classId != 0)
            RefreshNodeCaption(classQuery(classId, boardId), TV1);
    }
    return true;
}

bool DeleteArticle(const QString& ID, QTreeWidget* TV1, QTreeWidget* Lv1)
{
    const QString id = ChkStr(ID);
    DataAccess access;
    qint64 boardId = 0, classId = 0;
    {
        auto rs = access.Write(articleQuery(id));
        if (rs->Eof())
            return false;
        boardId = FieldInt(*rs, "BoardID");
        classId = FieldInt(*rs, "ClassID");
        rs->Delete();
        rs->UpdateBatch();
    }
    access.Execute(QStringLiteral("Delete * FROM [Adjunct] WHERE StrID='") + id + QLatin1Char('\''));
    if (classId != 0)
        changeCount(access, num(classId) + QStringLiteral(" AND Type=") + num(boardId), -1);
    changeCount(access, num(boardId), -1);
    RefreshNodeCaption(boardQuery(boardId), TV1);
    if (classId != 0)
        RefreshNodeCaption(classQuery(classId, boardId), TV1);
    if (Lv1)
        delete Lv1->currentItem();
    return true;
}

QString GetArticleTitle(const QString& ID)
{
    DataAccess access;
    auto rs = access.Read(articleQuery(ChkStr(ID)));
    if (rs->Eof())
        return QString();
    const QString title = FieldText(*rs, "Title");
    if (title.size() <= 20)
        return title;
    // Cut before a character that needs two code units rather than through it.
    const qsizetype cut = title.at(19).isHighSurrogate() ? 19 : 20;
    return title.left(cut) + QStringLiteral("...");
}
