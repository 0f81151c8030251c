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

// Builds a fixed-size dialog laid out in twips converted to pixels, with the name box inside a
// group box titled with the caption. Button 0 carries okCaption and button 1 carries "取消". Both
// buttons, and Return or Enter in the name box, go through CmdClass_Click with their index.
// Nothing is stored until the OK path succeeds.
FrmBoard::FrmBoard(const CategoryViews& views, NameKind kind, DialogMode mode, const QString& caption,
                   const QString& okCaption, QWidget* parent)
    : QDialog(parent), views_(views), m_kind(kind), m_mode(mode)
{
    setObjectName(QStringLiteral("FrmBoard"));
    setWindowTitle(caption);
    if (parent)
        setWindowIcon(parent->window()->windowIcon());
    setFixedSize(twipsToPx(4560), twipsToPx(2200));

    m_fraClass = new QGroupBox(caption, this);
    m_fraClass->setObjectName(QStringLiteral("Fra_Class"));
    m_fraClass->setGeometry(twipsToPx(180), twipsToPx(120), twipsToPx(4200), twipsToPx(1080));

    m_label1 = new QLabel(QStringLiteral("类别名称:"), m_fraClass);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twipsToPx(240), twipsToPx(480), twipsToPx(1000), twipsToPx(300));

    m_txtName = new QLineEdit(m_fraClass);
    m_txtName->setObjectName(QStringLiteral("Txt_Name"));
    // Names longer than 15 characters cannot be typed or pasted.
    m_txtName->setMaxLength(15);
    m_txtName->setAccessibleName(QStringLiteral("类别名称"));
    m_txtName->setGeometry(twipsToPx(1260), twipsToPx(420), twipsToPx(2700), twipsToPx(360));
    // Lets eventFilter catch Return and Enter in the name box before the line edit handles them.
    m_txtName->installEventFilter(this);
    m_label1->setBuddy(m_txtName);

    const QString captions[2] = {okCaption, QStringLiteral("取消")};
    for (int i = 0; i < 2; ++i) {
        m_cmdClass[i] = new Button(captions[i], this);
        m_cmdClass[i]->setObjectName(QStringLiteral("CmdClass_%1").arg(i));
        // Button 0 sits at 1980 twips and button 1 at 1980 + 1260 = 3240 twips, both on the same
        // row under the group box.
        m_cmdClass[i]->setGeometry(twipsToPx(1980 + i * 1260), twipsToPx(1380), twipsToPx(1140),
                                   twipsToPx(420));
        // `i` is captured by value, so each button keeps its own index after the loop ends.
        connect(m_cmdClass[i], &Button::Click, this, [this, i] { CmdClass_Click(i); });
    }
    m_txtName->setFocus();
}

void FrmBoard::setName(const QString& name)
{
    m_txtName->setText(name);
    // With the whole old name selected, the first key typed replaces it.
    m_txtName->selectAll();
}

bool FrmBoard::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_txtName && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmdClass_Click(0);
            // Returning true consumes the key, so Return acts only as OK and goes no further.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmBoard::refuse(const QString& message)
{
    // The box takes the main window's title when a tree was given and no title otherwise. Focus
    // then goes back to the name box so the user can retype.
    MsgBox(message, msgbox::Critical, views_.tree ? views_.tree->window()->windowTitle() : QString());
    m_txtName->setFocus();
}

void FrmBoard::CmdClass_Click(int index)
{
    if (index == 1) {
        // Cancel closes the dialog and stores nothing.
        close();
        return;
    }
    const QString name = m_txtName->text();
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
    // The old name is the current node's caption with its "[count]" cut off, so "Notes[12]" gives
    // "Notes". It is empty when there is no tree or no current node.
    const QString oldName = nodes::Name(
        views_.tree && views_.tree->currentItem() ? views_.tree->currentItem()->text(0) : QString());
    std::function<bool()> call;
    QString refusal;
    if (m_kind == NameKind::Category && m_mode == DialogMode::Add) {
        // The lambdas capture the locals by reference. That is sound only because `call` runs
        // before this function returns.
        call = [&] { return NewBoard(name, views_); };
        refusal = QStringLiteral("记录有重复,请重新输入类别名称！");
    } else if (m_kind == NameKind::Category && m_mode == DialogMode::Edit) {
        call = [&] { return RenameBoard(oldName, name, views_); };
        refusal = QStringLiteral("找不到当前类别！");
    } else if (m_kind == NameKind::SubCategory && m_mode == DialogMode::Add) {
        call = [&] { return NewClass(m_classTag, name, views_); };
        refusal = QStringLiteral("记录有重复,请重新输入子类名称！");
    } else if (m_kind == NameKind::SubCategory && m_mode == DialogMode::Edit) {
        call = [&] { return RenameClass(m_classTag, oldName, name, views_); };
        refusal = QStringLiteral("找不到当前类别！");
    } else {
        // The two enums have two values each, so the four branches cover every pair. This fallback
        // does nothing.
        return;
    }
    bool ok = false;
    // `ok` stays false unless the store call actually ran and returned true.
    if (!RunDataCommand([&] { ok = call(); }, windowTitle()))
        return; // the engine refused; the user has been told
    if (!ok) {
        // A false result means a duplicate name on add or a missing category on edit. The dialog
        // stays open with the matching message shown.
        refuse(refusal);
        return;
    }
    // The dialog is accepted only after the change was stored, so a modal exec reports success
    // only then.
    accept();
}
