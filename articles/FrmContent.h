// SPDX-License-Identifier: MIT
// The article panel: one article's fields, its commands and the links to the neighbouring articles
// of the list. It slides over the article list; what its commands do is the article pane's work.
#pragma once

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

Q_SIGNALS:
    void doubleClicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void CbBoard_Change();
};
