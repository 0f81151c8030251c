// SPDX-License-Identifier: MIT
// The article panel: one article's fields, its commands and the links to the neighbouring articles
// of the list. It slides over the article list; what its commands do is the article pane's work.
#pragma once

#include "articles/ContentLayout.h"

#include <QGroupBox>

class Button;
class LinkLabel;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class FrmContent : public QGroupBox
{
    Q_OBJECT
public:
    explicit FrmContent(QWidget* parent = nullptr);

    // "编号：" followed by the identifier.
    static QString CaptionPrefix() { return QStringLiteral("编号："); }
    void setCaption(const QString& id) { setTitle(CaptionPrefix() + id); }
    // The identifier in the caption: its text from the fourth character on.
    QString captionId() const { return title().mid(3); }

    QLineEdit* txtTitle = nullptr;
    QLineEdit* TxtAuthor = nullptr;
    QLineEdit* TxtCollection = nullptr;
    QLineEdit* TxtDerivation = nullptr;
    QPlainTextEdit* txtContent = nullptr;
    QComboBox* CbBoard = nullptr;
    QComboBox* CbClass = nullptr;
    QLabel* LbDate = nullptr;
    QLabel* LbDateAndTime = nullptr;
    QComboBox* CbAdjunct = nullptr;
    Button* CmdADUP[2] = {nullptr, nullptr}; // 0 adds a new article, 1 saves changes
    Button* CmdDel = nullptr;
    Button* CmdBack = nullptr;
    Button* CmdPrint = nullptr;
    LinkLabel* Lbl_Previous = nullptr;
    LinkLabel* Lbl_Next = nullptr;

    // The five editor boxes, whose names begin with "Txt" in some letter case.
    QList<QLineEdit*> lineBoxes() const { return {txtTitle, TxtAuthor, TxtCollection, TxtDerivation}; }

    // Places the fields for the panel's present size (figures in twips: `inset` is how much narrower
    // than the panel the text is, `pageBarHeight` the height of the page bar under the text) and
    // returns where they went.
    contentlayout::Fields arrange(bool treeShown, int inset, int pageBarHeight);

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CbBoard_Change();
    int captionHeight() const;

    QLabel* m_labTitle = nullptr;      // "标题："
    QLabel* m_labAuthor = nullptr;     // "作者："
    QLabel* m_labBoard = nullptr;      // "类别："
    QLabel* m_labClass = nullptr;      // "子类："
    QLabel* m_labDerivation = nullptr; // "来源："
    QLabel* m_labCollection = nullptr; // "收藏人："
    QWidget* m_links = nullptr;        // the previous and next article
    QWidget* m_column = nullptr;       // FrmInfo: attachments and command buttons
};
