// SPDX-License-Identifier: MIT
#include "articles/FrmContent.h"

#include "articles/LinkLabel.h"
#include "articles/ContentLayout.h"
#include "categories/CategoryModel.h"
#include "controls/Button.h"
#include "store/DataError.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>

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

    auto label = [this](const QString& text, const char* name) {
        auto* lab = new QLabel(text, this);
        lab->setObjectName(QLatin1String(name));
        return lab;
    };
    m_labTitle = label(QStringLiteral("标题："), "LabTitle");
    m_labAuthor = label(QStringLiteral("作者："), "LabAuthor");
    m_labBoard = label(QStringLiteral("类别："), "LabBoard");
    m_labClass = label(QStringLiteral("子类："), "LabClass");
    m_labDerivation = label(QStringLiteral("来源："), "LabDerivation");
    m_labCollection = label(QStringLiteral("收藏人："), "LabCollection");
    // Parented in reading order, which is also the order Tab walks.
    for (QWidget* w : std::initializer_list<QWidget*>{txtTitle, TxtAuthor, CbBoard, CbClass, LbDate, LbDateAndTime,
                                                      TxtDerivation, TxtCollection, txtContent})
        w->setParent(this);

    CmdADUP[0] = command(QStringLiteral("添加(&A)"), "CmdADUP0");
    CmdADUP[1] = command(QStringLiteral("更新(&U)"), "CmdADUP1");
    CmdDel = command(QStringLiteral("删除(&D)"), "CmdDel");
    CmdPrint = command(QStringLiteral("打印(&V)"), "CmdPrint");
    CmdBack = command(QStringLiteral("返回(&B)"), "CmdBack");
    // The buttons sit at set places in their column: the two save buttons share one place, and the
    // back button moves between the delete button's place and the foot of the column.
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("FrmInfo"));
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

    m_column = column;
    column->setParent(this);

    Lbl_Previous = new LinkLabel(QStringLiteral("无"), true);
    Lbl_Previous->setObjectName(QStringLiteral("Lbl_Previous"));
    Lbl_Next = new LinkLabel(QStringLiteral("无"), true);
    Lbl_Next->setObjectName(QStringLiteral("Lbl_Next"));
    m_links = new QWidget(this);
    m_links->setObjectName(QStringLiteral("LinksRow"));
    auto* links = new QHBoxLayout(m_links);
    links->setContentsMargins(0, 0, 0, 0);
    links->addWidget(new QLabel(QStringLiteral("上一条(P):")));
    links->addWidget(Lbl_Previous);
    links->addSpacing(24);
    links->addWidget(new QLabel(QStringLiteral("下一条(N):")));
    links->addWidget(Lbl_Next);
    links->addStretch();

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

int FrmContent::captionHeight() const
{
    // The group box draws its caption in the top margin that its contents rectangle leaves out.
    return qMax(contentsRect().top(), fontMetrics().height());
}

contentlayout::Fields FrmContent::arrange(bool treeShown, int inset, int pageBarHeight)
{
    contentlayout::Frame frame;
    frame.width = units::pxToTwips(width());
    frame.height = units::pxToTwips(height());
    frame.treeShown = treeShown;
    frame.inset = inset;
    frame.captionHeight = units::pxToTwips(captionHeight());
    frame.rowHeight = units::pxToTwips(qMax(txtTitle->sizeHint().height(), CbBoard->sizeHint().height()));
    frame.pageBarHeight = pageBarHeight;
    frame.dateWidth = units::pxToTwips(LbDateAndTime->fontMetrics().horizontalAdvance(
                                           QStringLiteral("0000-00-00 00:00:00")) +
                                       4);
    frame.dateLabelWidth = units::pxToTwips(LbDate->sizeHint().width());
    const contentlayout::Fields f = contentlayout::Arrange(frame);
    // A control that cannot take its place is left where it is; the others still move.
    const std::pair<QWidget*, QRect> places[] = {
        {m_labTitle, f.labTitle},         {txtTitle, f.txtTitle},
        {m_labAuthor, f.labAuthor},       {TxtAuthor, f.TxtAuthor},
        {m_labBoard, f.labBoard},         {CbBoard, f.CbBoard},
        {m_labClass, f.labClass},         {CbClass, f.CbClass},
        {LbDate, f.LbDate},               {LbDateAndTime, f.LbDateAndTime},
        {m_labDerivation, f.labDerivation}, {TxtDerivation, f.TxtDerivation},
        {m_labCollection, f.labCollection}, {TxtCollection, f.TxtCollection},
        {m_links, f.links},               {txtContent, f.txtContent},
        {m_column, f.FrmInfo},
    };
    for (const auto& [widget, rect] : places)
        widget->setGeometry(units::twipsToPx(rect));
    return f;
}
