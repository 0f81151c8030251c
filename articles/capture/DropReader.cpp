// SPDX-License-Identifier: MIT
#include "articles/capture/DropReader.h"

#include "articles/capture/CaptureLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace capture {

namespace {

QString firstLocalFile(const QMimeData* data)
{
    if (!data->hasUrls())
        return QString();
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return QString();
}

Dropped refused(const QString& message)
{
    return {Dropped::Kind::Refused, QString(), message};
}

Dropped readFile(const QString& path, qint64 sizeLimit)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.isDir())
        return refused(QStringLiteral("“%1”是文件夹，不能作为文章内容读入。").arg(name));
    if (!info.exists())
        return refused(QStringLiteral("找不到文件“%1”。").arg(path));
    // A pipe, a socket or a device has no length to check and may never end (opening a pipe
    // waits for a writer): only regular files are read.
    if (!info.isFile())
        return refused(QStringLiteral("“%1”不是普通文件，不能作为文章内容读入。").arg(name));
    if (info.size() > sizeLimit)
        return refused(QStringLiteral("文件“%1”有 %2 字节，超过了设定的大小限制（%3 字节），没有读入。")
                           .arg(name)
                           .arg(info.size())
                           .arg(sizeLimit));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcCapture) << "cannot read dropped file" << path << file.errorString();
        return refused(QStringLiteral("无法读取文件“%1”：%2").arg(name, file.errorString()));
    }
    // A file that grew after the size check is still read no further than the limit allows.
    const QByteArray bytes = file.read(sizeLimit + 1);
    if (bytes.size() > sizeLimit)
        return refused(
            QStringLiteral("文件“%1”超过了设定的大小限制（%2 字节），没有读入。").arg(name).arg(sizeLimit));
    return {Dropped::Kind::Text, QString::fromUtf8(bytes), QString()};
}

} // namespace

bool Acceptable(const QMimeData* data)
{
    return data && (data->hasText() || !firstLocalFile(data).isEmpty());
}

Dropped ReadDrop(const QMimeData* data, qint64 sizeLimit)
{
    if (!data)
        return {};
    const QString file = firstLocalFile(data);
    if (!file.isEmpty())
        return readFile(file, sizeLimit);
    if (data->hasText())
        return {Dropped::Kind::Text, data->text(), QString()};
    return {};
}

} // namespace capture
