// SPDX-License-Identifier: MIT
#pragma once

#include "categories/CategoryModel.h"

#include <QDialog>

class Button;
class QGroupBox;
class QLabel;
class QLineEdit;

// The name dialog of a category or sub-category, in add or edit mode. The caller sets the kind
// (kindTag: a category, "Tavix", or a sub-category, "Class"), the mode (modeTag: "ADD" or "EDIT"), the ID in
// classTag, the captions and the name, then shows it modally.
class FrmBoard : public QDialog
{
    Q_OBJECT
public:
    explicit FrmBoard(const CategoryViews& views, QWidget* parent = nullptr);

    QGroupBox* Fra_Class = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Txt_Name = nullptr;
    Button* CmdClass[2] = {nullptr, nullptr};

    enum class NameKind { Category, SubCategory }; // "Tavix", "Class"
    enum class DialogMode { Add, Edit };           // "ADD", "EDIT"

    NameKind kindTag = NameKind::Category; // the form's tag
    QString classTag;                      // the tag of Fra_Class
    DialogMode modeTag = DialogMode::Add;  // the tag of Txt_Name

    void CmdClass_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refuse(const QString& message);

    CategoryViews views_;
};
