// SPDX-License-Identifier: MIT
#include "categories/CategoryPane.h"

#include "categories/FrmBoard.h"
#include "categories/MainToolbar.h"
#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataError.h"
#include "store/Global.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

CategoryPane::CategoryPane(MainToolbar* toolbar, QWidget* parent) : QWidget(parent), toolbar_(toolbar)
{
    setObjectName(QStringLiteral("CategoryPane"));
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
    PicTree = new QLabel(QStringLiteral("类别目录"));
    PicTree->setObjectName(QStringLiteral("PicTree"));
    ImgCloseTree = new QLabel(QStringLiteral("✕"));
    ImgCloseTree->setObjectName(QStringLiteral("ImgCloseTree"));
    ImgCloseTree->setToolTip(QStringLiteral("隐藏类别目录"));
    ImgCloseTree->setCursor(Qt::PointingHandCursor);
    ImgCloseTree->installEventFilter(this);
    headerLayout->addWidget(PicTree);
    headerLayout->addStretch();
    headerLayout->addWidget(ImgCloseTree);

    TV1 = new QTreeWidget;
    TV1->setObjectName(QStringLiteral("TV1"));
    TV1->setHeaderHidden(true);
    TV1->setAccessibleName(QStringLiteral("类别目录"));
    TV1->viewport()->installEventFilter(this);
    TV1->installEventFilter(this);
    layout->addWidget(header);
    layout->addWidget(TV1);

    connect(TV1, &QTreeWidget::itemClicked, this, [this] { TV1_Click(); });
    connect(toolbar_, &MainToolbar::ButtonClick, this, &CategoryPane::RunCommand);
}

int CategoryPane::headerHeight() const
{
    return PicTree->parentWidget()->sizeHint().height();
}

void CategoryPane::setEditorBoxes(QComboBox* CbBoard, QComboBox* CbClass)
{
    CbBoard_ = CbBoard;
    CbClass_ = CbClass;
}

CategoryViews CategoryPane::views() const
{
    return {TV1, CbBoard_, CbClass_};
}

bool CategoryPane::eventFilter(QObject* watched, QEvent* event)
{
    if (!TV1) // events that arrive while the pane is still being built
        return QWidget::eventFilter(watched, event);
    if (watched == TV1->viewport() && event->type() == QEvent::MouseButtonRelease) {
        ShowCommand();
    } else if (watched == TV1 && event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Moving with the arrow keys only updates the toolbar; it does not reload the list.
        if (key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down)
            ShowCommand();
    } else if (watched == ImgCloseTree && event->type() == QEvent::MouseButtonRelease) {
        Q_EMIT closeRequested();
    }
    return QWidget::eventFilter(watched, event);
}

void CategoryPane::ShowCommand()
{
    if (TV1->topLevelItemCount() == 0)
        return;
    NodeKind = nodes::Kind(nodes::Key(TV1->currentItem()));
    toolbar_->ShowCommand(NodeKind);
}

void CategoryPane::TV1_Click()
{
    if (TV1->topLevelItemCount() == 0 || !TV1->currentItem())
        return;
    const QString key = nodes::Key(TV1->currentItem());
    if (key == LastNodeIndex)
        return;
    NodeKind = nodes::Kind(key);
    LastNodeIndex = key;
    Q_EMIT listRequested();
}

FrmBoard* CategoryPane::makeDialog(const QString& caption, FrmBoard::NameKind kind, FrmBoard::DialogMode mode,
                                   const QString& okCaption)
{
    auto* dialog = new FrmBoard(views(), window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->modeTag = mode;
    dialog->Fra_Class->setTitle(caption);
    dialog->setWindowTitle(caption);
    dialog->kindTag = kind;
    dialog->CmdClass[0]->setCaption(okCaption);
    return dialog;
}

void CategoryPane::editName(FrmBoard* dialog)
{
    // The count is the last bracket of the caption; an older name may hold brackets of its own.
    const QString text = TV1->currentItem() ? TV1->currentItem()->text(0) : QString();
    const qsizetype cut = text.lastIndexOf(u'[');
    dialog->Txt_Name->setText(cut < 0 ? text : text.left(cut));
    dialog->Txt_Name->selectAll();
}

void CategoryPane::RunCommand(const QString& key)
{
    const QString selectedNumber = nodes::Number(nodes::Key(TV1->currentItem()));
    FrmBoard* dialog = nullptr;
    if (key == QLatin1String("AddBoard")) {
        dialog = makeDialog(QStringLiteral("添加类别"), FrmBoard::NameKind::Category,
                            FrmBoard::DialogMode::Add, QStringLiteral("添加"));
    } else if (key == QLatin1String("EditBoard")) {
        dialog = makeDialog(QStringLiteral("修改类别"), FrmBoard::NameKind::Category,
                            FrmBoard::DialogMode::Edit, QStringLiteral("修改"));
        editName(dialog);
    } else if (key == QLatin1String("AddClass")) {
        dialog = makeDialog(QStringLiteral("添加子类"), FrmBoard::NameKind::SubCategory,
                            FrmBoard::DialogMode::Add, QStringLiteral("添加"));
        dialog->classTag = selectedNumber;
    } else if (key == QLatin1String("EditClass")) {
        dialog = makeDialog(QStringLiteral("修改子类"), FrmBoard::NameKind::SubCategory,
                            FrmBoard::DialogMode::Edit, QStringLiteral("修改"));
        dialog->classTag = selectedNumber;
        editName(dialog);
    } else if (key == QLatin1String("DelBoard") || key == QLatin1String("DelClass")) {
        removeSelected(key == QLatin1String("DelBoard"));
        return;
    } else {
        return;
    }
    dialog->exec();
}

void CategoryPane::removeSelected(bool category)
{
    QTreeWidgetItem* node = TV1->currentItem();
    if (!node)
        return;
    const int answer = MsgBox(
        QStringLiteral("你确认要删除这个类别吗？\n注意：此项操作将删除此类别下所有文章！数据将不可恢复！"),
        msgbox::YesNo | msgbox::Question | msgbox::DefaultButton2, window()->windowTitle());
    if (answer != msgbox::Yes)
        return;
    bool removed = false;
    RunDataCommand(
        [&] {
            removed = category ? RemoveBoard(node->text(0), views()) : RemoveClass(node->text(0), views());
        },
        window()->windowTitle());
    if (!removed) {
        MsgBox(QStringLiteral("找不到当前类别！"), msgbox::Critical, window()->windowTitle());
        return;
    }
    Q_EMIT categoryRemoved();
    ShowCommand();
}
