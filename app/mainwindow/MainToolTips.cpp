// SPDX-License-Identifier: MIT
#include "app/mainwindow/MainToolTips.h"

#include "app/mainwindow/FrmMain.h"
#include "lib/ScrivletLib.h"
#include "platform/ui/Window.h"
#include "store/Global.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcToolTips, "scrivora.mainwindow.tooltips", QtInfoMsg)

namespace {

constexpr qint16 InfoIcon = 1;
constexpr quint32 TipBack = 0xF0A07D; // &HBBGGRR
constexpr quint32 TipText = 0xFFFFFF;

// Pairs a control's object name with its tooltip text, for InstallToolTips to look up.
struct Tip
{
    const char* control; // object name
    const char16_t* text;
};

constexpr Tip MainWindowTips[] = {
    {"FrmContent", u"双击隐藏信息"},
    {"txtTitle", u"标题，50个字符以内（25个汉字）"},
    {"TxtAuthor", u"作者"},
    {"TxtCollection", u"收藏人"},
    {"TxtDerivation", u"来源"},
    {"txtContent", u"内容"},
    {"ImgCloseTree", u"关闭类别目录"},
    {"TV1", u"类别目录"},
};

} // namespace

void SetMainToolTip(QWidget* control, const QString& text)
{
    // A null control is ignored.
    if (!control)
        return;
    quint32 back = TipBack;
    quint32 fore = TipText;
    // The tip goes through the library's SetToolTip, with the control's window handle and the main
    // window's caption, rather than through QWidget::setToolTip.
    Global::Lib().SetToolTip(WindowHandle(control), text, InfoIcon, FrmMain::Caption(), back, fore);
}

void InstallToolTips(FrmMain* main)
{
    // findChild only finds controls that already exist, so this must run after the window has
    // built its named controls.
    for (const Tip& tip : MainWindowTips) {
        auto* control = main->findChild<QWidget*>(QLatin1String(tip.control));
        if (!control) {
            // A missing control is logged and skipped, and the remaining tips are still installed.
            qCWarning(lcToolTips) << "no control" << tip.control << "for its tooltip";
            continue;
        }
        SetMainToolTip(control, QString::fromUtf16(tip.text));
    }
}
