// SPDX-License-Identifier: MIT
#include "transfer/TransferReport.h"

QString TransferReport::summaryLine() const
{
    return QStringLiteral("imported %1, skipped %2, failed %3").arg(imported).arg(skipped).arg(failed);
}

QString TransferReport::text(const QString& heading) const
{
    // The order is the heading, a cancellation notice when cancelled, the three counts, then each
    // failure indented by two spaces under its own line. The summary line comes last, with no
    // newline after it.
    QString out = heading + u'\n';
    if (cancelled)
        out += QStringLiteral("已取消：已完成的部分已保存，再次运行会接着做完其余部分。\n");
    out += QStringLiteral("成功 %1 项，已存在而跳过 %2 项，失败 %3 项。\n")
               .arg(imported)
               .arg(skipped)
               .arg(failed);
    if (!failures.isEmpty()) {
        out += QStringLiteral("失败的项目：\n");
        for (const QString& failure : failures)
            out += QStringLiteral("  ") + failure + u'\n';
    }
    out += summaryLine();
    return out;
}
