// SPDX-License-Identifier: MIT
#include "browser/HostReply.h"

#include "browser/HandOverReceipt.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace bridge {

// Each state picks the user's message and sets "ok". The three receipt states and held keep it
// true; not-running, replaced, failed and any unrecognized state set it false. An unknown state
// falls to the last branch, so its message ends with `why`, which may be empty.
QByteArray HostReply(const QString& state, const QString& why)
{
    bool ok = true;
    QString message;
    if (state == QLatin1String(ReceiptOpened)) {
        message = QStringLiteral("已添加到 Scrivora：请在程序中检查标题等内容并保存。");
    } else if (state == QLatin1String(ReceiptCategory)) {
        message = QStringLiteral("Scrivora 已收到内容，正在等待您在程序中选择类别。");
    } else if (state == QLatin1String(ReceiptConfirm)) {
        message = QStringLiteral("Scrivora 已收到内容，处理完正在编辑的文章后就会打开。");
    } else if (state == QLatin1String(ReplyHeld)) {
        // Held still counts as ok: the text stays on the clipboard until the program picks it up.
        message = QStringLiteral("Scrivora 还没有取走内容（程序可能正忙）。内容留在剪贴板上，直到程序取走；"
                                 "在此之前请不要复制别的内容。");
    } else if (state == QLatin1String(ReplyNotRunning)) {
        ok = false;
        message = QStringLiteral("Scrivora 没有运行，内容没有添加。请在程序运行后重新添加。");
    } else if (state == QLatin1String(ReplyReplaced)) {
        ok = false;
        message = QStringLiteral("未能确认 Scrivora 收到了内容：剪贴板在程序确认之前被换掉了。"
                                 "如果程序中没有出现新文章，请重新添加。");
    } else {
        ok = false;
        message = QStringLiteral("无法把内容交给 Scrivora：%1").arg(why);
    }
    // The state goes back unchanged, so the extension receives "category" or "failed" alongside
    // the message it shows.
    const QJsonObject reply{
        {QStringLiteral("ok"), ok}, {QStringLiteral("state"), state}, {QStringLiteral("message"), message}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

} // namespace bridge
