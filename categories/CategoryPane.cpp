// SPDX-License-Identifier: MIT
#include "categories/CategoryPane.h"

#include "categories/FrmBoard.h"
#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataErrorBox.h"
#include "store/Global.h"
#include "store/StoreEvents.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

// Builds a coloured header bar with a title and a close mark above the tree, then routes tree
// clicks, key moves, right-clicks and row changes to the pane's handlers and signals.
CategoryPane::CategoryPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CategoryPane"));
    // The captions and counts follow every change once it is stored.
    connect(&StoreEvents::instance(), &StoreEvents::categoryRowsChanged, this, &CategoryPane::showRows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("PicTreeBar"));
    header->setAutoFillBackground(true);
    QPalette pal = header->palette();
    pal.setColor(QPalette::Window, QColor(0x3b, 0x5b, 0x85));
    pal.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(pal);
    auto* headerLayout = new QHBoxLayout(header);
    // The close picture sits 45 twips from the bar's right end.
    headerLayout->setContentsMargins(6, 3, units::twipsToPx(45), 3);
    m_picTree = new QLabel(QStringLiteral("类别目录"));
    m_picTree->setObjectName(QStringLiteral("PicTree"));
    m_imgCloseTree = new QLabel(QStringLiteral("✕"));
    m_imgCloseTree->setObjectName(QStringLiteral("ImgCloseTree"));
    m_imgCloseTree->setToolTip(QStringLiteral("隐藏类别目录"));
    m_imgCloseTree->setCursor(Qt::PointingHandCursor);
    // One event filter serves the close mark, the tree and its viewport; eventFilter tells them
    // apart by the watched object.
    m_imgCloseTree->installEventFilter(this);
    headerLayout->addWidget(m_picTree);
    headerLayout->addStretch();
    headerLayout->addWidget(m_imgCloseTree);

    m_tv1 = new QTreeWidget;
    m_tv1->setObjectName(QStringLiteral("TV1"));
    m_tv1->setHeaderHidden(true);
    m_tv1->setAccessibleName(QStringLiteral("类别目录"));
    // Mouse releases land on the viewport, not the tree itself, while key releases go to the tree,
    // hence both filters.
    m_tv1->viewport()->installEventFilter(this);
    m_tv1->installEventFilter(this);
    layout->addWidget(header);
    layout->addWidget(m_tv1);

    connect(m_tv1, &QTreeWidget::itemClicked, this, [this] { TV1_Click(); });
    // The commands act on the highlighted node, however the highlight moved there (a click, the
    // arrow keys, Page Up, a typed letter): their enabled states follow it.
    connect(m_tv1, &QTreeWidget::currentItemChanged, this, [this] { ShowCommand(); });
    // A right-click offers the node's own commands, never the window's menu.
    m_tv1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tv1, &QWidget::customContextMenuRequested, this, &CategoryPane::TV1_ContextMenu);
    QAbstractItemModel* model = m_tv1->model();
    // Every row added or removed, such as by the category routines' node changes, is reported
    // through treeChanged.
    connect(model, &QAbstractItemModel::rowsInserted, this, &CategoryPane::treeChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CategoryPane::treeChanged);
    // The tree resets as the pane is taken apart too; that reset reaches nobody.
    connect(model, &QAbstractItemModel::modelReset, this, &CategoryPane::treeChanged, Qt::QueuedConnection);
}

CategoryPane::~CategoryPane()
{
    // The tree is taken apart after this pane's own part is gone: what it reports then reaches
    // nobody.
    m_tv1->disconnect(this);
}

bool CategoryPane::loadedWithoutCategories() const
{
    // True only once a load has left the root without children; false when the tree has no root
    // yet.
    const QTreeWidgetItem* root = m_tv1->topLevelItem(0);
    return root && root->childCount() == 0;
}

int CategoryPane::headerHeight() const
{
    return m_picTree->parentWidget()->sizeHint().height();
}

void CategoryPane::setEditorBoxes(QComboBox* CbBoard, QComboBox* CbClass)
{
    // Kept so views() hands the editor's boxes to every category routine; either may be null.
    CbBoard_ = CbBoard;
    CbClass_ = CbClass;
}

CategoryViews CategoryPane::views() const
{
    return {m_tv1, CbBoard_, CbClass_};
}

bool CategoryPane::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_tv1) // events that arrive while the pane is still being built
        return QWidget::eventFilter(watched, event);
    // A click updates the command states even when it lands on the already listed node, which
    // TV1_Click ignores.
    if (watched == m_tv1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        ShowCommand();
    } else if (watched == m_tv1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Moving with the arrow keys only updates the toolbar; it does not reload the list.
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
            ShowCommand();
    } else if (watched == m_imgCloseTree && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT closeRequested();
    }
    // Events always pass on to the base filter, so the tree still handles its own clicks and keys.
    return QWidget::eventFilter(watched, event);
}

void CategoryPane::ShowCommand()
{
    // Nothing happens before the tree is loaded. A node whose key has no kind clears m_nodeKind
    // and emits nothing.
    if (m_tv1->topLevelItemCount() == 0)
        return;
    m_nodeKind = nodes::Kind(nodes::Key(m_tv1->currentItem()));
    if (m_nodeKind)
        Q_EMIT nodeKindShown(*m_nodeKind);
}

void CategoryPane::TV1_Click()
{
    if (m_tv1->topLevelItemCount() == 0 || !m_tv1->currentItem())
        return;
    const QString key = nodes::Key(m_tv1->currentItem());
    // Clicking the node already listed does not reload the list.
    if (key == m_lastNodeIndex)
        return;
    // When the leave check refuses, the highlight returns to the last listed node, the commands
    // follow it and no listing is requested.
    if (leaveCheck_ && !leaveCheck_()) {
        if (QTreeWidgetItem* listed = nodes::Find(m_tv1, m_lastNodeIndex))
            m_tv1->setCurrentItem(listed);
        ShowCommand();
        return;
    }
    m_nodeKind = nodes::Kind(key);
    // Records the listed node, the one a later refusal puts the highlight back on.
    m_lastNodeIndex = key;
    Q_EMIT listRequested();
}

void CategoryPane::TV1_ContextMenu(const QPoint& at)
{
    QTreeWidgetItem* node = m_tv1->itemAt(at);
    if (!node)
        return;
    // The node under the cursor becomes current first, so the click logic and command states apply
    // to it before any menu shows.
    m_tv1->setCurrentItem(node);
    TV1_Click();
    ShowCommand();
    // The listing may have been refused (and the highlight put back): the menu is for the node the
    // commands now act on.
    if (m_tv1->currentItem() == node)
        Q_EMIT nodeMenuRequested(m_tv1->viewport()->mapToGlobal(at));
}

FrmBoard* CategoryPane::makeDialog(const QString& caption, FrmBoard::NameKind kind, FrmBoard::DialogMode mode,
                                   const QString& okCaption)
{
    auto* dialog = new FrmBoard(views(), kind, mode, caption, okCaption, window());
    // Each dialog deletes itself once done; callers use only exec's result afterwards.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    return dialog;
}

void CategoryPane::editName(FrmBoard* dialog)
{
    // The count is the last bracket of the caption; an older name may hold brackets of its own.
    const QString text = m_tv1->currentItem() ? m_tv1->currentItem()->text(0) : QString();
    // For "Notes[2020][5]", the cut falls at the last '[' and leaves "Notes[2020]"; a caption
    // without a bracket is kept whole.
    const qsizetype cut = text.lastIndexOf(u'[');
    dialog->setName(cut < 0 ? text : text.left(cut));
}

QString CategoryPane::selectedNumber() const
{
    // The ID from the current node's key, empty when the key holds none.
    return nodes::Number(nodes::Key(m_tv1->currentItem()));
}

void CategoryPane::AddBoard()
{
    makeDialog(QStringLiteral("添加类别"), FrmBoard::NameKind::Category, FrmBoard::DialogMode::Add,
               QStringLiteral("添加"))
        ->exec();
}

void CategoryPane::EditBoard()
{
    FrmBoard* dialog = makeDialog(QStringLiteral("修改类别"), FrmBoard::NameKind::Category,
                                  FrmBoard::DialogMode::Edit, QStringLiteral("修改"));
    editName(dialog);
    if (dialog->exec() == QDialog::Accepted)
        Q_EMIT categoryRenamed();
}

void CategoryPane::DelBoard()
{
    removeSelected(true);
}

void CategoryPane::AddClass()
{
    FrmBoard* dialog = makeDialog(QStringLiteral("添加子类"), FrmBoard::NameKind::SubCategory,
                                  FrmBoard::DialogMode::Add, QStringLiteral("添加"));
    dialog->setClassId(selectedNumber());
    dialog->exec();
}

void CategoryPane::EditClass()
{
    FrmBoard* dialog = makeDialog(QStringLiteral("修改子类"), FrmBoard::NameKind::SubCategory,
                                  FrmBoard::DialogMode::Edit, QStringLiteral("修改"));
    dialog->setClassId(selectedNumber());
    editName(dialog);
    if (dialog->exec() == QDialog::Accepted)
        Q_EMIT categoryRenamed();
}

void CategoryPane::DelClass()
{
    removeSelected(false);
}

QTreeWidgetItem* CategoryPane::currentNode() const
{
    return m_tv1->currentItem();
}

void CategoryPane::showRows(const QList<BoardRow>& rows)
{
    for (const BoardRow& row : rows) {
        // Keys are chosen by row type, as in addNode. Rows whose node is not in the tree are
        // skipped.
        const QString key = row.type == 0 ? nodes::BoardKey(row.id) : nodes::ClassKey(row.id);
        if (QTreeWidgetItem* node = nodes::Find(m_tv1, key))
            node->setText(0, nodes::Text(row.name, row.num));
    }
}

void CategoryPane::loadTree(const QString& caption)
{
    // Also refills the category box given to setEditorBoxes, when one was given.
    LoadTree(m_tv1, CbBoard_, caption);
}

bool CategoryPane::selectRoot()
{
    if (m_tv1->topLevelItemCount() == 0)
        return false;
    m_tv1->setCurrentItem(m_tv1->topLevelItem(0));
    // Records the root as listed without emitting listRequested, so a later click on the root
    // counts as no change.
    m_lastNodeIndex = nodes::Key(m_tv1->currentItem());
    ShowCommand();
    return true;
}

void CategoryPane::removeSelected(bool category)
{
    QTreeWidgetItem* node = m_tv1->currentItem();
    // The leave check comes first: when it refuses, the user is not even asked to confirm.
    if (!node || (leaveCheck_ && !leaveCheck_()))
        return;
    // DefaultButton2 makes No the default, so pressing Enter does not delete. The same warning
    // serves categories and sub-categories.
    const int answer = MsgBox(
        QStringLiteral("你确认要删除这个类别吗？\n注意：此项操作将删除此类别下所有文章！数据将不可恢复！"),
        msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, window()->windowTitle());
    if (answer != msgbox::Yes)
        return;
    bool removed = false;
    // `removed` is set only inside the command, so it stays false unless the removal itself
    // reports success.
    RunDataCommand(
        [&] {
            // The caption is read before the removal deletes the node.
            removed = category ? RemoveBoard(node->text(0), views()) : RemoveClass(node->text(0), views());
        },
        window()->windowTitle());
    if (!removed) {
        MsgBox(QStringLiteral("找不到当前类别！"), msgbox::Critical, window()->windowTitle());
        return;
    }
    // After the removal the tree has a new current node, so the command states are refreshed for
    // it.
    Q_EMIT categoryRemoved();
    ShowCommand();
}
