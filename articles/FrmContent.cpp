// SPDX-License-Identifier: MIT
#include "articles/FrmContent.h"

#include "articles/ArticleRecord.h"
#include "articles/Attachments.h"
#include "articles/LinkLabel.h"
#include "categories/CategoryModel.h"
#include "controls/Button.h"
#include "platform/ui/Units.h"
#include "store/DataErrorBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

QLineEdit* box(const char* name, int maxLength)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    return edit;
}

Button* command(const QString& caption, const char* name)
{
    auto* button = new Button(caption);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(units::twipsToPx(1050), units::twipsToPx(375));
    return button;
}

void selectText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text, Qt::MatchExactly);
    if (index >= 0)
        box->setCurrentIndex(index);
}

// A link to a neighbouring row shows its title; without a neighbour it reads "无" and is disabled.
void setLink(LinkLabel* link, const std::optional<QString>& title)
{
    link->setText(title ? *title : QStringLiteral("无"));
    link->setToolTip(title ? *title : QString());
    link->setEnabled(title.has_value());
}

} // namespace

FrmContent::FrmContent(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FrmContent"));
    setAutoFillBackground(true);
    setCaption(QString());

    m_txtTitle = box("txtTitle", 50);
    m_txtAuthor = box("TxtAuthor", 100);
    m_txtCollection = box("TxtCollection", 100);
    m_txtDerivation = box("TxtDerivation", 100);
    m_cbBoard = new QComboBox;
    m_cbBoard->setObjectName(QStringLiteral("CbBoard"));
    m_cbClass = new QComboBox;
    m_cbClass->setObjectName(QStringLiteral("CbClass"));
    m_lbDate = new QLabel(QStringLiteral("日期："));
    m_lbDate->setObjectName(QStringLiteral("LbDate"));
    m_lbDateAndTime = new QLabel;
    m_lbDateAndTime->setObjectName(QStringLiteral("LbDateAndTime"));
    m_cbAdjunct = new QComboBox;
    m_cbAdjunct->setObjectName(QStringLiteral("CbAdjunct"));
    m_txtContent = new QPlainTextEdit;
    m_txtContent->setObjectName(QStringLiteral("txtContent"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("标题：")), 0, 0);
    fields->addWidget(m_txtTitle, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("作者：")), 0, 4);
    fields->addWidget(m_txtAuthor, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("类别：")), 1, 0);
    fields->addWidget(m_cbBoard, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("子类：")), 1, 2);
    fields->addWidget(m_cbClass, 1, 3);
    auto* date = new QHBoxLayout;
    date->addStretch();
    date->addWidget(m_lbDate);
    date->addWidget(m_lbDateAndTime);
    fields->addLayout(date, 1, 4, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("来源：")), 2, 0);
    fields->addWidget(m_txtDerivation, 2, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("收藏人：")), 2, 4);
    fields->addWidget(m_txtCollection, 2, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 1);

    m_cmdADUP[0] = command(QStringLiteral("添加(&A)"), "CmdADUP0");
    m_cmdADUP[1] = command(QStringLiteral("更新(&U)"), "CmdADUP1");
    m_cmdDel = command(QStringLiteral("删除(&D)"), "CmdDel");
    m_cmdPrint = command(QStringLiteral("打印(&V)"), "CmdPrint");
    m_cmdBack = command(QStringLiteral("返回(&B)"), "CmdBack");
    // The buttons sit at set places in their column: the two save buttons share one place, and the
    // back button moves between the delete button's place and the foot of the column.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("FrmInfo"));
    column->setFixedWidth(units::twipsToPx(1150));
    const int step = units::twipsToPx(500);
    auto* attachments = new QLabel(QStringLiteral("附件："), column);
    attachments->move(0, 0);
    m_cbAdjunct->setParent(column);
    m_cbAdjunct->setGeometry(0, 20, units::twipsToPx(1050), 24);
    Button* placed[] = {m_cmdADUP[0], m_cmdADUP[1], m_cmdDel, m_cmdPrint, m_cmdBack};
    const int rows[] = {1, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        placed[i]->setParent(column);
        placed[i]->move(0, 80 + rows[i] * step); // below the attachment buttons
    }
    m_cmdADUP[1]->hide();

    auto* body = new QHBoxLayout;
    body->addWidget(m_txtContent, 1);
    body->addWidget(column);

    m_lblPrevious = new LinkLabel(QStringLiteral("无"), true);
    m_lblPrevious->setObjectName(QStringLiteral("Lbl_Previous"));
    m_lblNext = new LinkLabel(QStringLiteral("无"), true);
    m_lblNext->setObjectName(QStringLiteral("Lbl_Next"));
    auto* links = new QHBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("上一条(P):")));
    links->addWidget(m_lblPrevious);
    links->addSpacing(24);
    links->addWidget(new QLabel(QStringLiteral("下一条(N):")));
    links->addWidget(m_lblNext);
    links->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(body, 1);
    layout->addLayout(links);

    connect(m_cbBoard, &QComboBox::currentIndexChanged, this, &FrmContent::CbBoard_Change);
    connect(m_cmdADUP[0], &Button::Click, this, &FrmContent::addClicked);
    connect(m_cmdADUP[1], &Button::Click, this, &FrmContent::updateClicked);
    connect(m_cmdDel, &Button::Click, this, &FrmContent::deleteClicked);
    connect(m_cmdBack, &Button::Click, this, &FrmContent::backClicked);
    connect(m_cmdPrint, &Button::Click, this, &FrmContent::printClicked);
    connect(m_lblPrevious, &LinkLabel::Click, this, &FrmContent::previousClicked);
    connect(m_lblNext, &LinkLabel::Click, this, &FrmContent::nextClicked);
}

void FrmContent::showNewForm(const QString& id, const QString& date)
{
    m_cmdPrint->hide();
    m_cmdADUP[0]->show();
    m_cmdADUP[1]->hide();
    m_cmdDel->hide();
    m_cmdBack->move(m_cmdBack->x(), m_cmdDel->y());
    setCaption(id);
    // A new form belongs to no stored article; nothing in it may delete or update an older one.
    m_editing = EditedArticle{id, true};
    // A new identifier lists none, unless files were added to it before.
    RunDataCommand([&] { ListAttachments(id, m_cbAdjunct); }, window()->windowTitle());
    m_lbDateAndTime->setText(date);
    clearFields();
    setNeighbours(std::nullopt, std::nullopt);
}

void FrmContent::clearFields()
{
    for (QLineEdit* box : lineBoxes())
        box->clear();
    m_txtContent->clear();
}

bool FrmContent::showArticle(const QString& id)
{
    setCaption(id);
    m_editing = EditedArticle{id, false};
    return LoadArticle(id, m_cbBoard, m_cbClass, m_txtTitle, m_txtAuthor, m_txtCollection, m_txtDerivation,
                       m_lbDateAndTime, m_txtContent, m_cbAdjunct);
}

void FrmContent::showArticleCommands(const QWidget* pageBar)
{
    m_cmdPrint->show();
    m_cmdADUP[0]->hide();
    m_cmdADUP[1]->show();
    m_cmdDel->show();
    QWidget* column = m_cmdBack->parentWidget();
    const QWidget* top = window();
    const int above = column->mapFrom(top, pageBar->mapTo(top, QPoint(0, 0))).y() - units::twipsToPx(500);
    const int lowest = column->height() - m_cmdBack->height();
    m_cmdBack->move(m_cmdBack->x(), qMax(m_cmdPrint->y() + m_cmdPrint->height(), qMin(above, lowest)));
}

void FrmContent::chooseCategory(const std::optional<QString>& board,
                                const std::optional<QString>& subCategory)
{
    if (!board) {
        m_cbBoard->setCurrentIndex(m_cbBoard->count() > 0 ? 0 : -1);
        return;
    }
    selectText(m_cbBoard, *board);
    FillClassList(m_cbBoard->currentText(), m_cbClass);
    if (subCategory)
        selectText(m_cbClass, *subCategory);
    else
        m_cbClass->setCurrentIndex(0);
}

void FrmContent::setNeighbours(const std::optional<QString>& previous, const std::optional<QString>& next)
{
    setLink(m_lblPrevious, previous);
    setLink(m_lblNext, next);
}

FormFields FrmContent::fields() const
{
    return {m_cbBoard->currentText(),   m_cbClass->currentText(), m_txtTitle->text(),
            m_txtAuthor->text(),        m_txtCollection->text(),  m_txtDerivation->text(),
            m_txtContent->toPlainText()};
}

bool FrmContent::hasTypedText() const
{
    if (!m_txtContent->toPlainText().trimmed().isEmpty())
        return true;
    for (const QLineEdit* box : lineBoxes()) {
        if (!box->text().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool FrmContent::isNewForm() const
{
    // The add button shows only on a new article's form.
    return !m_cmdADUP[0]->isHidden();
}

void FrmContent::setContentText(const QString& text)
{
    m_txtContent->setPlainText(text);
}

void FrmContent::focusTitle()
{
    m_txtTitle->setFocus();
}

void FrmContent::focusContent()
{
    m_txtContent->setFocus();
}

QWidget* FrmContent::dropTarget() const
{
    return m_txtContent->viewport();
}

void FrmContent::setPictures(const QPixmap& add, const QPixmap& remove)
{
    m_cmdADUP[0]->setPicture(add);
    m_cmdDel->setPicture(remove);
}

QWidget* FrmContent::commandColumn() const
{
    return m_cbAdjunct->parentWidget();
}

void FrmContent::refillSubCategories()
{
    FillClassList(m_cbBoard->currentText(), m_cbClass);
}

void FrmContent::CbBoard_Change()
{
    RunDataCommand([this] { FillClassList(m_cbBoard->currentText(), m_cbClass); }, window()->windowTitle());
}

void FrmContent::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGroupBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}
