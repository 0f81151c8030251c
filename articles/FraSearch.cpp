// SPDX-License-Identifier: MIT
#include "articles/FraSearch.h"

#include "categories/CategoryModel.h"
#include "controls/Button.h"
#include "controls/XpCheckBox.h"
#include "controls/XpComboBox.h"
#include "lib/ScrivletLib.h"
#include "store/DataErrorBox.h"
#include "store/Global.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Draws the close cross, two 2-pixel diagonal lines on a transparent 14 by 14 pixmap, so no image
// file is needed.
QPixmap closePicture()
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x2d, 0x4f, 0x7c), 2));
    p.drawLine(3, 3, 11, 11);
    p.drawLine(11, 3, 3, 11);
    return pm;
}

} // namespace

FraSearch::FraSearch(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FraSearch"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The fixed size is what OpenSearchPanel centres and what the drag keeps inside the window.
    setFixedSize(330, 230);

    m_picSearch = new QLabel(this);
    m_picSearch->setObjectName(QStringLiteral("PicSearch"));
    m_picSearch->setAutoFillBackground(true);
    QPalette strip = m_picSearch->palette();
    strip.setColor(QPalette::Window, QColor(0xc9, 0xda, 0xee));
    strip.setColor(QPalette::WindowText, QColor(0x1d, 0x33, 0x50));
    m_picSearch->setPalette(strip);
    // The move cursor shows that the strip can be dragged; the drag itself is done in eventFilter
    // through the filter installed next.
    m_picSearch->setCursor(Qt::SizeAllCursor);
    m_picSearch->installEventFilter(this);
    m_imgFind = new QLabel(m_picSearch);
    m_imgFind->setObjectName(QStringLiteral("ImgFind"));
    m_lbSearch = new QLabel(QStringLiteral("== 查找 =="), m_picSearch);
    m_lbSearch->setObjectName(QStringLiteral("LbSearch"));
    // Presses on the caption text pass through to the strip, so the panel can be dragged by its
    // text as well.
    m_lbSearch->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imgSearchClose = new QLabel(m_picSearch);
    m_imgSearchClose->setObjectName(QStringLiteral("ImgSearchClose"));
    m_imgSearchClose->setPixmap(closePicture());
    m_imgSearchClose->setCursor(Qt::PointingHandCursor);
    m_imgSearchClose->setToolTip(QStringLiteral("关闭"));
    // The close picture has no click signal of its own; eventFilter hides the panel on a mouse
    // release over it.
    m_imgSearchClose->installEventFilter(this);
    auto* stripRow = new QHBoxLayout(m_picSearch);
    stripRow->setContentsMargins(6, 3, 6, 3);
    stripRow->addWidget(m_imgFind);
    stripRow->addWidget(m_lbSearch, 1);
    stripRow->addWidget(m_imgSearchClose);

    m_cbFindKey = new XpComboBox(this);
    m_cbFindKey->setObjectName(QStringLiteral("CbFindKey"));
    m_cbFind = new QComboBox(this);
    m_cbFind->setObjectName(QStringLiteral("CbFind"));
    m_chkFind = new XpCheckBox(QStringLiteral("模糊查找"), this);
    m_chkFind->setObjectName(QStringLiteral("ChkFind"));
    // Fuzzy matching is on when the panel is built; CmdFind_Click reads the box's state for each
    // search.
    m_chkFind->setValue(XpCheckBox::Checked);
    m_cbFindBoard = new QComboBox(this);
    m_cbFindBoard->setObjectName(QStringLiteral("CbFindBoard"));
    m_cbFindClass = new QComboBox(this);
    m_cbFindClass->setObjectName(QStringLiteral("CbFindClass"));
    m_cmdFind = new Button(QStringLiteral("查找"), this);
    m_cmdFind->setObjectName(QStringLiteral("CmdFind"));
    m_cmdFind->setMinimumSize(80, 26);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(12, 8, 12, 10);
    grid->setVerticalSpacing(6);
    auto label = [&](const char* text, const char* name, int row) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setObjectName(QLatin1String(name));
        grid->addWidget(l, row, 0);
    };
    label("查找：", "LbFind", 0);
    grid->addWidget(m_cbFindKey, 0, 1, 1, 2);
    label("条件：", "LbType", 1);
    grid->addWidget(m_cbFind, 1, 1);
    grid->addWidget(m_chkFind, 1, 2);
    label("类别：", "lbFindBoard", 2);
    grid->addWidget(m_cbFindBoard, 2, 1, 1, 2);
    label("子类：", "LbFindClass", 3);
    grid->addWidget(m_cbFindClass, 3, 1, 1, 2);
    grid->addWidget(m_cmdFind, 4, 2, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(m_picSearch);
    column->addLayout(grid);

    connect(m_cmdFind, &Button::Click, this, &FraSearch::CmdFind_Click);
    connect(m_cbFindKey, &XpComboBox::KeyPress, this, [this](qint16& keyAscii) {
        // 13 is the code of Enter, so Enter in the keyword box searches just as the button does.
        if (keyAscii == 13) {
            keyAscii = 0;
            CmdFind_Click();
        }
    });
    // activated fires only when the user picks an item, so refilling the board box in
    // OpenSearchPanel does not refill the sub-category box.
    connect(m_cbFindBoard, &QComboBox::activated, this, &FraSearch::CbFindBoard_Click);
    // Esc closes the panel, as its close picture does, while the focus is inside it.
    auto* close = new QAction(this);
    close->setObjectName(QStringLiteral("SearchClose"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    // With this context, Esc closes the panel only while the panel or one of its children has the
    // focus.
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(close, &QAction::triggered, this, &QWidget::hide);
    addAction(close);
    // The panel starts hidden; OpenSearchPanel is what shows it.
    hide();
}

void FraSearch::OpenSearchPanel(const QIcon& icon)
{
    if (QWidget* host = parentWidget())
        move(host->width() / 2 - width() / 2, host->height() / 2 - height() / 2);
    m_imgFind->setPixmap(icon.pixmap(16, 16));
    m_cbFind->clear();
    m_cbFind->addItems({QStringLiteral("标题"), QStringLiteral("内容"), QStringLiteral("全部")});
    m_cbFind->setCurrentIndex(0);
    m_cbFindBoard->clear();
    // Index 0, all boards, means no board filter; CmdFind_Click adds a board only for an index
    // above 0.
    m_cbFindBoard->addItem(QStringLiteral("全部"));
    // RunDataCommand runs the store work and reports a failure under the window's title; the two
    // name lists built here are not used afterwards.
    RunDataCommand(
        [&] {
            QString boardList, classList;
            BuildNameLists(boardList, classList, m_cbFindBoard);
        },
        window()->windowTitle());
    m_cbFindBoard->setCurrentIndex(0);
    m_cbFindClass->clear();
    // Until a board is picked, the sub-category box holds only the placeholder at index 0, which
    // means no sub-category filter.
    m_cbFindClass->addItem(QStringLiteral("--不分类别--"));
    m_cbFindClass->setCurrentIndex(0);
    show();
    raise();
    m_cbFindKey->textBox()->setFocus();
}

search::Field FraSearch::field() const
{
    const QString text = m_cbFind->currentText();
    // Any text other than the two checked here, the empty text included, searches titles.
    if (text == QStringLiteral("内容"))
        return search::Field::Content;
    if (text == QStringLiteral("全部"))
        return search::Field::All;
    return search::Field::Title;
}

void FraSearch::CmdFind_Click()
{
    QString k = m_cbFindKey->text();
    // An empty keyword sends no request and only puts the focus back into the box.
    if (k.isEmpty()) {
        m_cbFindKey->textBox()->setFocus();
        return;
    }
    search::Request request;
    request.field = field();
    // The checked keyword is written back into the box, so the box shows, sends and stores in its
    // history the same text.
    k = Global::Lib().ChkStr(k);
    m_cbFindKey->setText(k);
    request.keyword = k;
    request.fuzzy = m_chkFind->value() == XpCheckBox::Checked;
    // The ids are looked up by the names shown; if the lookup fails, RunDataCommand returns false
    // and no search is sent.
    const bool built = RunDataCommand(
        [&] {
            if (m_cbFindBoard->currentIndex() > 0) {
                request.byBoard = true;
                request.boardId = GetBoardID(m_cbFindBoard->currentText());
            }
            if (m_cbFindClass->currentIndex() > 0) {
                request.byClass = true;
                request.classId = GetClassID(m_cbFindClass->currentText());
            }
        },
        window()->windowTitle());
    if (!built)
        return;
    Q_EMIT Search(request);
    // The keyword joins the box's history only if no item already matches it exactly, so repeated
    // searches add one entry.
    bool known = false;
    for (int i = 0; i < m_cbFindKey->ListCount() && !known; ++i)
        known = m_cbFindKey->List(i) == k;
    if (!known)
        m_cbFindKey->AddItem(k);
}

void FraSearch::CbFindBoard_Click()
{
    const QString name = m_cbFindBoard->currentText();
    // Picking a board refills the sub-category box with that board's sub-categories.
    RunDataCommand([&] { FillClassList(name, m_cbFindClass); }, window()->windowTitle());
}

bool FraSearch::eventFilter(QObject* watched, QEvent* event)
{
    // A release over the close picture hides the panel and is consumed, so the strip does not
    // treat it as the end of a drag.
    if (watched == m_imgSearchClose && event->type() == QEvent::MouseButtonRelease) {
        hide();
        return true;
    }
    if (watched == m_picSearch) {
        // Only mouse events are read as such; the strip gets paint, resize and other events too.
        const auto* mouse = dynamic_cast<const QMouseEvent*>(event);
        if (!mouse)
            return QFrame::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                // The offset subtracts the panel's position in its parent from the global cursor
                // position; moves stay right only while the window itself stays still during the
                // drag.
                m_dragOffset = mouse->globalPosition().toPoint() - pos();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (m_dragging && parentWidget()) {
                // Kept inside the window, so the strip can always be reached again.
                QPoint to = mouse->globalPosition().toPoint() - m_dragOffset;
                // Worked case: in an 800-pixel-wide window a 330-pixel panel moves between x 0 and
                // 470; a window narrower than the panel pins it at 0.
                to.setX(qBound(0, to.x(), qMax(0, parentWidget()->width() - width())));
                // Only the strip's height is kept above the bottom edge, so the body may hang
                // below the window while the strip stays in reach.
                to.setY(qBound(0, to.y(), qMax(0, parentWidget()->height() - m_picSearch->height())));
                move(to);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // The release ends the drag but is not consumed, so the base filter still sees it.
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
