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

// Puts a caption and an empty value label into the row and returns the value label, which the
// counts are later written into; the object name lets it be found by name, and the minimum width
// of 24 keeps room for a short count.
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

// A page link starts disabled; Page and enableLinks switch it on for the current page.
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
    m_lbPage = counter(counts, QStringLiteral("总页数:"), "LbPage");
    m_lbRecordNum = counter(counts, QStringLiteral("总记录数:"), "LbRecordNum");
    m_lblNowPage = counter(counts, QStringLiteral("当前页数量:"), "Lbl_NowPage");
    m_lblCodeTotal = counter(counts, QStringLiteral("库存数量:"), "Lbl_CodeTotal");
    counts->addStretch();
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    m_lbSearchNote = new QLabel;
    m_lbSearchNote->setObjectName(QStringLiteral("LbSearchNote"));
    m_lbSearchNote->setStyleSheet(QStringLiteral("color: #b34700; font-weight: bold;"));
    m_lbSearchNote->hide();
    row->addWidget(m_lbSearchNote);
    row->addStretch();
    m_lblFirstPage = link(row, QStringLiteral("第一页"), "Lbl_FirstPage");
    m_lblPreviousPage = link(row, QStringLiteral("上一页"), "Lbl_PreviousPage");
    m_lblNextPage = link(row, QStringLiteral("下一页"), "Lbl_NextPage");
    m_lblLastPage = link(row, QStringLiteral("最后一页"), "Lbl_LastPage");

    m_labToPageNum = new QLabel(QStringLiteral("到第"));
    m_labToPageNum->setObjectName(QStringLiteral("LabToPageNum"));
    m_shapePage = new QFrame;
    m_shapePage->setObjectName(QStringLiteral("ShapePage"));
    m_shapePage->setFrameShape(QFrame::Box);
    m_shapePage->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* shapeLayout = new QHBoxLayout(m_shapePage);
    shapeLayout->setContentsMargins(1, 1, 1, 1);
    m_txtPage = new QLineEdit(QStringLiteral("1"));
    m_txtPage->setObjectName(QStringLiteral("Txt_Page"));
    m_txtPage->setMaxLength(8);
    m_txtPage->setFrame(false);
    m_txtPage->setFixedWidth(48);
    // The filter selects the box's whole text when it gets focus (see eventFilter).
    m_txtPage->installEventFilter(this);
    shapeLayout->addWidget(m_txtPage);
    m_labPage = new QLabel(QStringLiteral("页"));
    m_labPage->setObjectName(QStringLiteral("LabPage"));
    row->addSpacing(8);
    row->addWidget(m_labToPageNum);
    row->addWidget(m_shapePage);
    row->addWidget(m_labPage);
    rows->addLayout(counts);
    rows->addLayout(row);

    // Each link writes its page into the box and requests it. Previous and next count from
    // pageNumber(): with "3" in the box they write "2" and "4". Last copies the page count
    // caption.
    connect(m_lblFirstPage, &LinkLabel::Click, this, [this] { follow(QStringLiteral("1")); });
    connect(m_lblPreviousPage, &LinkLabel::Click, this,
            [this] { follow(QString::number(pageNumber() - 1)); });
    connect(m_lblNextPage, &LinkLabel::Click, this, [this] { follow(QString::number(pageNumber() + 1)); });
    connect(m_lblLastPage, &LinkLabel::Click, this, [this] { follow(m_lbPage->text()); });
    // Every change to the box's text goes through the repair, and Enter requests whatever page the
    // box then holds.
    connect(m_txtPage, &QLineEdit::textChanged, this, &FrmPage::Txt_Page_Change);
    connect(m_txtPage, &QLineEdit::returnPressed, this, &FrmPage::pageRequested);
}

// setText fires textChanged at once, so Txt_Page_Change has repaired the text before the request
// goes out. With 5 pages, "9" becomes "5", and "-1" from previous on a box that held no number
// becomes "1".
void FrmPage::follow(const QString& page)
{
    m_txtPage->setText(page);
    Q_EMIT pageRequested();
}

// Surrounding spaces are ignored, so " 7 " gives 7, while "abc" or an empty box gives 0.
int FrmPage::pageNumber() const
{
    bool ok = false;
    const int page = m_txtPage->text().trimmed().toInt(&ok);
    return ok ? page : 0;
}

// The links follow from the page and the page count caption. With a count of 5, page 5 enables
// first and previous, page 3 enables all four, and page 1 or 0 enables next and last and rewrites
// the box to "1". A count of 1 is checked before anything else: it disables all four links and
// shows "1".
void FrmPage::Page(int page)
{
    m_txtPage->setText(QString::number(page));
    const int total = m_lbPage->text().toInt();
    auto enable = [this](bool first, bool previous, bool next, bool last) {
        enableLinks(first, previous, next, last);
    };
    if (total == 1) {
        enable(false, false, false, false);
        m_txtPage->setText(QStringLiteral("1"));
    } else if (page == total) {
        enable(true, true, false, false);
    } else if (page > 1 && page < total) {
        enable(true, true, true, true);
    } else if (page <= 1) {
        enable(false, false, true, true);
        m_txtPage->setText(QStringLiteral("1"));
    }
    // A page above the count leaves the links as they are; the box repairs its own text.
}

void FrmPage::enableLinks(bool first, bool previous, bool next, bool last)
{
    m_lblFirstPage->setEnabled(first);
    m_lblPreviousPage->setEnabled(previous);
    m_lblNextPage->setEnabled(next);
    m_lblLastPage->setEnabled(last);
}

// The page count caption is written before Page runs, because Page reads it to choose which links
// to enable.
void FrmPage::showCounts(qint64 records, qint64 pages, qint64 rowsShown, int page, bool boxEnabled)
{
    m_lbRecordNum->setText(QString::number(records));
    m_txtPage->setEnabled(boxEnabled);
    m_lbPage->setText(QString::number(pages));
    m_lblNowPage->setText(QString::number(rowsShown));
    Page(page);
}

void FrmPage::setCodeTotal(qint64 total)
{
    m_lblCodeTotal->setText(QString::number(total));
}

// The number of hits is the record count caption as showCounts last wrote it; an empty caption
// reads "0".
void FrmPage::showSearchNote(const std::optional<QString>& keyword)
{
    if (!keyword) {
        m_lbSearchNote->clear();
        m_lbSearchNote->hide();
        return;
    }
    m_lbSearchNote->setText(
        QStringLiteral("搜索结果：“%1”，共 %2 条")
            .arg(*keyword, m_lbRecordNum->text().isEmpty() ? QStringLiteral("0") : m_lbRecordNum->text()));
    m_lbSearchNote->show();
}

// isHidden, not isVisible, so the answer depends only on this note and not on whether the bar
// itself is on screen.
bool FrmPage::searchNoteShown() const
{
    return !m_lbSearchNote->isHidden();
}

// Unlike showNoHits, this leaves the box enabled, puts "1" back into it and leaves the stock count
// as it was.
void FrmPage::ShowEmpty()
{
    for (QLabel* count : {m_lbRecordNum, m_lbPage, m_lblNowPage})
        count->setText(QStringLiteral("0"));
    m_txtPage->setText(QStringLiteral("1"));
    enableLinks(false, false, false, false);
}

// The box keeps its text here; only its state and the links change.
void FrmPage::showNoHits()
{
    for (QLabel* count : {m_lbRecordNum, m_lbPage, m_lblNowPage})
        count->setText(QStringLiteral("0"));
    m_txtPage->setEnabled(false);
    enableLinks(false, false, false, false);
}

void FrmPage::resetPage()
{
    // "1" is never repaired, so this reaches Txt_Page_Change without any change to the text.
    m_txtPage->setText(QStringLiteral("1"));
}

// repairing_ stops the setText calls below from re-entering through textChanged. "1" and an empty
// text return at once, so the user can clear the box while typing. With 5 pages, "12" becomes "5",
// and "0" or "x" becomes "1".
void FrmPage::Txt_Page_Change()
{
    const QString text = m_txtPage->text();
    if (repairing_ || text == QLatin1String("1") || text.isEmpty())
        return;
    repairing_ = true;
    bool ok = false;
    const int page = text.trimmed().toInt(&ok);
    if (!ok || page < 1) {
        m_txtPage->setText(QStringLiteral("1"));
    } else {
        // Before any list has set the page count its caption is empty: nothing to clamp to yet.
        bool known = false;
        const int total = m_lbPage->text().toInt(&known);
        // A count of 0 (an empty list) clamps nothing, so a page above it keeps the user's text.
        if (known && total >= 1 && page > total)
            m_txtPage->setText(m_lbPage->text());
    }
    repairing_ = false;
}

void FrmPage::showPaging(bool show)
{
    // Only the paging controls change; the counts and the search note stay as they are.
    for (QWidget* w : {static_cast<QWidget*>(m_lblFirstPage), static_cast<QWidget*>(m_lblPreviousPage),
                       static_cast<QWidget*>(m_labToPageNum), static_cast<QWidget*>(m_txtPage),
                       static_cast<QWidget*>(m_shapePage), static_cast<QWidget*>(m_labPage),
                       static_cast<QWidget*>(m_lblNextPage), static_cast<QWidget*>(m_lblLastPage)})
        w->setVisible(show);
}

bool FrmPage::eventFilter(QObject* watched, QEvent* event)
{
    // Select the whole text once focus has arrived; a mouse press would otherwise place the caret.
    if (watched == m_txtPage && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, m_txtPage, [box = m_txtPage] { box->selectAll(); });
    // The event is passed on, so the box still gets the focus and the mouse press.
    return QWidget::eventFilter(watched, event);
}
