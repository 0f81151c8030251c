// SPDX-License-Identifier: MIT
#include "articles/FrmContent.h"

#include "articles/LinkLabel.h"
#include "categories/CategoryModel.h"
#include "controls/Button.h"
#include "store/DataError.h"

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

} // namespace

FrmContent::FrmContent(QWidget* parent) : QGroupBox(parent)
{
    setObjectName(QStringLiteral("FrmContent"));
    setAutoFillBackground(true);
    setCaption(QString());

    txtTitle = box("txtTitle", 50);
    TxtAuthor = box("TxtAuthor", 100);
    TxtCollection = box("TxtCollection", 100);
    TxtDerivation = box("TxtDerivation", 100);
    CbBoard = new QComboBox;
    CbBoard->setObjectName(QStringLiteral("CbBoard"));
    CbClass = new QComboBox;
    CbClass->setObjectName(QStringLiteral("CbClass"));
    LbDate = new QLabel(QStringLiteral("日期："));
    LbDate->setObjectName(QStringLiteral("LbDate"));
    LbDateAndTime = new QLabel;
    LbDateAndTime->setObjectName(QStringLiteral("LbDateAndTime"));
    CbAdjunct = new QComboBox;
    CbAdjunct->setObjectName(QStringLiteral("CbAdjunct"));
    txtContent = new QPlainTextEdit;
    txtContent->setObjectName(QStringLiteral("txtContent"));

    auto* fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("标题：")), 0, 0);
    fields->addWidget(txtTitle, 0, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("作者：")), 0, 4);
    fields->addWidget(TxtAuthor, 0, 5);
    fields->addWidget(new QLabel(QStringLiteral("类别：")), 1, 0);
    fields->addWidget(CbBoard, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("子类：")), 1, 2);
    fields->addWidget(CbClass, 1, 3);
    auto* date = new QHBoxLayout;
    date->addStretch();
    date->addWidget(LbDate);
    date->addWidget(LbDateAndTime);
    fields->addLayout(date, 1, 4, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("来源：")), 2, 0);
    fields->addWidget(TxtDerivation, 2, 1, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("收藏人：")), 2, 4);
    fields->addWidget(TxtCollection, 2, 5);
    fields->setColumnStretch(1, 1);
    fields->setColumnStretch(3, 1);
    fields->setColumnStretch(5, 1);

    CmdADUP[0] = command(QStringLiteral("添加(&A)"), "CmdADUP0");
    CmdADUP[1] = command(QStringLiteral("更新(&U)"), "CmdADUP1");
    CmdDel = command(QStringLiteral("删除(&D)"), "CmdDel");
    CmdPrint = command(QStringLiteral("打印(&V)"), "CmdPrint");
    CmdBack = command(QStringLiteral("返回(&B)"), "CmdBack");
    // The buttons sit at set places in their column: the two save buttons share one place, and the
    // back button moves between the delete button's place and the foot of the column.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("FrmInfo"));
    column->setFixedWidth(units::twipsToPx(1150));
    const int step = units::twipsToPx(500);
    auto* attachments = new QLabel(QStringLiteral("附件："), column);
    attachments->move(0, 0);
    CbAdjunct->setParent(column);
    CbAdjunct->setGeometry(0, 20, units::twipsToPx(1050), 24);
    Button* placed[] = {CmdADUP[0], CmdADUP[1], CmdDel, CmdPrint, CmdBack};
    const int rows[] = {1, 1, 2, 3, 4};
    for (int i = 0; i < 5; ++i) {
        placed[i]->setParent(column);
        placed[i]->move(0, 80 + rows[i] * step); // below the attachment buttons
    }
    CmdADUP[1]->hide();

    auto* body = new QHBoxLayout;
    body->addWidget(txtContent, 1);
    body->addWidget(column);

    Lbl_Previous = new LinkLabel(QStringLiteral("无"), true);
    Lbl_Previous->setObjectName(QStringLiteral("Lbl_Previous"));
    Lbl_Next = new LinkLabel(QStringLiteral("无"), true);
    Lbl_Next->setObjectName(QStringLiteral("Lbl_Next"));
    auto* links = new QHBoxLayout;
    links->addWidget(new QLabel(QStringLiteral("上一条(P):")));
    links->addWidget(Lbl_Previous);
    links->addSpacing(24);
    links->addWidget(new QLabel(QStringLiteral("下一条(N):")));
    links->addWidget(Lbl_Next);
    links->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(body, 1);
    layout->addLayout(links);

    connect(CbBoard, &QComboBox::currentIndexChanged, this, &FrmContent::CbBoard_Change);
}

void FrmContent::CbBoard_Change()
{
    RunDataCommand([this] { FillClassList(CbBoard->currentText(), CbClass); }, window()->windowTitle());
}

void FrmContent::mouseDoubleClickEvent(QMouseEvent* event)
{
    QGroupBox::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        Q_EMIT doubleClicked();
}
