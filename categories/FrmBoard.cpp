// SPDX-License-Identifier: MIT
#include "categories/FrmBoard.h"

#include "categories/TreeNodes.h"
#include "controls/Button.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/MsgBox.h"
#include "platform/ui/Units.h"
#include "store/DataErrorBox.h"
#include "store/Global.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

using units::twipsToPx;

FrmBoard::FrmBoard(const CategoryViews& views, QWidget* parent) : QDialog(parent), views_(views)
{
    setObjectName(QStringLiteral("FrmBoard"));
    setWindowTitle(QStringLiteral("添加类别"));
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    setFixedSize(twipsToPx(4560), twipsToPx(2200));

    Fra_Class = new QGroupBox(QStringLiteral("添加类别"), this);
    Fra_Class->setObjectName(QStringLiteral("Fra_Class"));
    Fra_Class->setGeometry(twipsToPx(180), twipsToPx(120), twipsToPx(4200), twipsToPx(1080));

    Label1 = new QLabel(QStringLiteral("类别名称:"), Fra_Class);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsToPx(240), twipsToPx(480), twipsToPx(1000), twipsToPx(300));

    Txt_Name = new QLineEdit(Fra_Class);
    Txt_Name->setObjectName(QStringLiteral("Txt_Name"));
    Txt_Name->setMaxLength(15);
    Txt_Name->setAccessibleName(QStringLiteral("类别名称"));
    Txt_Name->setGeometry(twipsToPx(1260), twipsToPx(420), twipsToPx(2700), twipsToPx(360));
    Txt_Name->installEventFilter(this);
    Label1->setBuddy(Txt_Name);

    const QString captions[2] = {QStringLiteral("添加"), QStringLiteral("取消")};
    for (int i = 0; i < 2; ++i) {
        CmdClass[i] = new Button(captions[i], this);
        CmdClass[i]->setObjectName(QStringLiteral("CmdClass_%1").arg(i));
        CmdClass[i]->setGeometry(twipsToPx(1980 + i * 1260), twipsToPx(1380), twipsToPx(1140),
                                 twipsToPx(420));
        connect(CmdClass[i], &Button::Click, this, [this, i] { CmdClass_Click(i); });
    }
    Txt_Name->setFocus();
}

bool FrmBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Txt_Name && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmdClass_Click(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmBoard::refuse(const QString& message)
{
    MsgBox(message, msgbox::Critical, views_.tree ? views_.tree->window()->windowTitle() : QString());
    Txt_Name->setFocus();
}

void FrmBoard::CmdClass_Click(int index)
{
    if (index == 1) {
        close();
        return;
    }
    const QString name = Txt_Name->text();
    // A name of only spaces or apostrophes would be stored empty: refuse it like an empty one.
    if (name.isEmpty() || Global::Lib().ChkStr(name).isEmpty()) {
        refuse(QStringLiteral("类别名称不能为空,请重新填写！"));
        return;
    }
    // "*", "[" and "]" separate the entries of the category-name lists the article list reads.
    if (name.contains(u'*') || name.contains(u'[') || name.contains(u']')) {
        refuse(QStringLiteral("类别名称不能包含字符 *、[ 或 ],请重新填写！"));
        return;
    }
    const QString oldName = nodes::Name(
        views_.tree && views_.tree->currentItem() ? views_.tree->currentItem()->text(0) : QString());
    std::function<bool()> call;
    QString refusal;
    if (kindTag == NameKind::Category && modeTag == DialogMode::Add) {
        call = [&] { return NewBoard(name, views_); };
        refusal = QStringLiteral("记录有重复,请重新输入类别名称！");
    } else if (kindTag == NameKind::Category && modeTag == DialogMode::Edit) {
        call = [&] { return RenameBoard(oldName, name, views_); };
        refusal = QStringLiteral("找不到当前类别！");
    } else if (kindTag == NameKind::SubCategory && modeTag == DialogMode::Add) {
        call = [&] { return NewClass(classTag, name, views_); };
        refusal = QStringLiteral("记录有重复,请重新输入子类名称！");
    } else if (kindTag == NameKind::SubCategory && modeTag == DialogMode::Edit) {
        call = [&] { return RenameClass(classTag, oldName, name, views_); };
        refusal = QStringLiteral("找不到当前类别！");
    } else {
        return;
    }
    bool ok = false;
    if (!RunDataCommand([&] { ok = call(); }, windowTitle()))
        return; // the engine refused; the user has been told
    if (!ok) {
        refuse(refusal);
        return;
    }
    accept();
}
