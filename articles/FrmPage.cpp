// SPDX-License-Identifier: MIT
#include "articles/FrmPage.h"

#include "articles/LinkLabel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel* counter(QHBoxLayout* row, const QString& caption, const char* name)
{
    row->addWidget(new QLabel(caption));
    auto* value = new QLabel;
    value->setObjectName(QLatin1String(name));
    value->setMinimumWidth(24);
    row->addWidget(value);
    row->addSpacing(8);
    return value;
}

LinkLabel* link(QHBoxLayout* row, const QString& caption, const char* name)
{
    auto* label = new LinkLabel(caption);
    label->setObjectName(QLatin1String(name));
    label->setEnabled(false);
    row->addWidget(label);
    return label;
}

} // namespace

FrmPage::FrmPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmPage"));
    // Two rows: the counts, then the links and the page box, so that a narrow pane shows them whole.
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* counts = new QHBoxLayout;
    LbPage = counter(counts, QStringLiteral("总页数:"), "LbPage");
    LbRecordNum = counter(counts, QStringLiteral("总记录数:"), "LbRecordNum");
    Lbl_NowPage = counter(counts, QStringLiteral("当前页数量:"), "Lbl_NowPage");
    Lbl_CodeTotal = counter(counts, QStringLiteral("库存数量:"), "Lbl_CodeTotal");
    counts->addStretch();
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch();
    Lbl_FirstPage = link(row, QStringLiteral("第一页"), "Lbl_FirstPage");
    Lbl_PreviousPage = link(row, QStringLiteral("上一页"), "Lbl_PreviousPage");
    Lbl_NextPage = link(row, QStringLiteral("下一页"), "Lbl_NextPage");
    Lbl_LastPage = link(row, QStringLiteral("最后一页"), "Lbl_LastPage");

    LabToPageNum = new QLabel(QStringLiteral("到第"));
    LabToPageNum->setObjectName(QStringLiteral("LabToPageNum"));
    ShapePage = new QFrame;
    ShapePage->setObjectName(QStringLiteral("ShapePage"));
    ShapePage->setFrameShape(QFrame::Box);
    ShapePage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* shapeLayout = new QHBoxLayout(ShapePage);
    shapeLayout->setContentsMargins(1, 1, 1, 1);
    Txt_Page = new QLineEdit(QStringLiteral("1"));
    Txt_Page->setObjectName(QStringLiteral("Txt_Page"));
    Txt_Page->setMaxLength(8);
    Txt_Page->setFrame(false);
    Txt_Page->setFixedWidth(48);
    Txt_Page->installEventFilter(this);
    shapeLayout->addWidget(Txt_Page);
    LabPage = new QLabel(QStringLiteral("页"));
    LabPage->setObjectName(QStringLiteral("LabPage"));
    row->addSpacing(8);
    row->addWidget(LabToPageNum);
    row->addWidget(ShapePage);
    row->addWidget(LabPage);
    rows->addLayout(counts);
    rows->addLayout(row);

    connect(Lbl_FirstPage, &LinkLabel::Click, this, [this] { follow(QStringLiteral("1")); });
    connect(Lbl_PreviousPage, &LinkLabel::Click, this, [this] { follow(QString::number(pageNumber() - 1)); });
    connect(Lbl_NextPage, &LinkLabel::Click, this, [this] { follow(QString::number(pageNumber() + 1)); });
    connect(Lbl_LastPage, &LinkLabel::Click, this, [this] { follow(LbPage->text()); });
    connect(Txt_Page, &QLineEdit::textChanged, this, &FrmPage::Txt_Page_Change);
    connect(Txt_Page, &QLineEdit::returnPressed, this, &FrmPage::pageRequested);
}

void FrmPage::follow(const QString& page)
{
    Txt_Page->setText(page);
    Q_EMIT pageRequested();
}

int FrmPage::pageNumber() const
{
    bool ok = false;
    const int page = Txt_Page->text().trimmed().toInt(&ok);
    return ok ? page : 0;
}

void FrmPage::Page(int page)
{
    Txt_Page->setText(QString::number(page));
    const int total = LbPage->text().toInt();
    auto enable = [this](bool first, bool previous, bool next, bool last) {
        Lbl_FirstPage->setEnabled(first);
        Lbl_PreviousPage->setEnabled(previous);
        Lbl_NextPage->setEnabled(next);
        Lbl_LastPage->setEnabled(last);
    };
    if (total == 1) {
        enable(false, false, false, false);
        Txt_Page->setText(QStringLiteral("1"));
    } else if (page == total) {
        enable(true, true, false, false);
    } else if (page > 1 && page < total) {
        enable(true, true, true, true);
    } else if (page <= 1) {
        enable(false, false, true, true);
        Txt_Page->setText(QStringLiteral("1"));
    }
    // A page above the count leaves the links as they are; the box repairs its own text.
}

void FrmPage::ShowEmpty()
{
    for (QLabel* count : {LbRecordNum, LbPage, Lbl_NowPage})
        count->setText(QStringLiteral("0"));
    Txt_Page->setText(QStringLiteral("1"));
    for (LinkLabel* link : {Lbl_FirstPage, Lbl_PreviousPage, Lbl_NextPage, Lbl_LastPage})
        link->setEnabled(false);
}

void FrmPage::Txt_Page_Change()
{
    const QString text = Txt_Page->text();
    if (repairing_ || text == QLatin1String("1") || text.isEmpty())
        return;
    repairing_ = true;
    bool ok = false;
    const int page = text.trimmed().toInt(&ok);
    if (!ok || page < 1) {
        Txt_Page->setText(QStringLiteral("1"));
    } else {
        // Before any list has set the page count its caption is empty: nothing to clamp to yet.
        bool known = false;
        const int total = LbPage->text().toInt(&known);
        if (known && total >= 1 && page > total)
            Txt_Page->setText(LbPage->text());
    }
    repairing_ = false;
}

void FrmPage::showPaging(bool show)
{
    for (QWidget* w : {static_cast<QWidget*>(Lbl_FirstPage), static_cast<QWidget*>(Lbl_PreviousPage),
                       static_cast<QWidget*>(LabToPageNum), static_cast<QWidget*>(Txt_Page),
                       static_cast<QWidget*>(ShapePage), static_cast<QWidget*>(LabPage),
                       static_cast<QWidget*>(Lbl_NextPage), static_cast<QWidget*>(Lbl_LastPage)})
        w->setVisible(show);
}

bool FrmPage::eventFilter(QObject* watched, QEvent* event)
{
    // Select the whole text once focus has arrived; a mouse press would otherwise place the caret.
    if (watched == Txt_Page && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, Txt_Page, [box = Txt_Page] { box->selectAll(); });
    return QWidget::eventFilter(watched, event);
}
