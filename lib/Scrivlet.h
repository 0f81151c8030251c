// SPDX-License-Identifier: MIT
#pragma once

#include "lib/ScrivletLib.h"

// The library's one class. Its only state is the digest format.
class Scrivlet final : public _Scrivlet
{
public:
    // Both INI members turn doubled backslashes in the file name into single ones and turn any
    // exception into false or an empty string.
    bool WriteIni(const QString& CaptionName, const QString& StrKeyName, const QString& StrValue,
                  const QString& IniFileName) override;
    QString ReadIni(const QString& CaptionName, const QString& StrKeyName,
                    const QString& IniFileName) override;
    // Both conversions use UTF-8 and leave their by-reference arguments unchanged.
    QByteArray STRING_TO_BYTES(QString& sString) override;
    QString BYTES_TO_STRING(QByteArray& bBytes) override;
    // Fourteen digits of the current time ("yyyyMMddHHmmss"), taken from the client's clock when
    // one is set, plus the first two digits of a random number in [10000, 109998].
    QString RanID() override;
    QString ChkStr(const QString& Str) override;
    QString ChkContent(const QString& Str) override;
    bool DirectoryExists(const QString& DirName) override;
    bool FileExists(const QString& FileName) override;
    // False when the file is missing, the folder lock is held elsewhere, copying the program's
    // header bytes fails, or anything throws.
    bool CompactDB(const QString& DBFileName, const QString& DBPassWord) override;
    QString GetExtType(const QString& KeyName) override;
    qint32 CreateKey(KeyRoots KeyRoot, const QString& KeyName, const QString& StrKey) override;
    qint32 SetKeyValue(KeyRoots KeyRoot, const QString& KeyName, const QString& ValueName,
                       const QVariant& Value, KeyTypes KeyType) override;
    QString GetTmpPath() override;
    QString GetFileName(const QString& Str) override;
    QString GetFilePath(const QString& Str) override;
    QString GetFileExt(const QString& Str) override;
    // Writes the marker and the payload only when a Scrivlet process runs; otherwise it offers to
    // start the program and drops the payload.
    void AddContent(const QVariant& Str) override;
    // Returns the payload without its marker and clears the clipboard, so each hand-over is read
    // once.
    QVariant GetContent() override;
    void SetToolTip(WId hWnd, const QString& Str, qint16 IconType, const QString& Title, quint32& BackColor,
                    quint32& ForeColor) override;
    QString GetIDToStr(const QString& Class, qint16 Id) override;
    void GetPathName(const QString& Path, QString& FolderPath, QString& FilePath) override;
    // Format 32 gives the whole hex digest, 16 gives its middle 16 characters, and any other value
    // gives an empty string.
    QString MD5(const QString& sMessage) override;
    void setFormat(qint32 Format) override;
    QString ShowOpen(WId hWnd, qint32 Flags, const QString& Filter, qint16& FilterIndex,
                     const QString& DialogTitle, const QString& DefaultExt, const QString& InitDir) override;
    QString ShowSave(WId hWnd, const QString& FileName, qint32 Flags, const QString& Filter,
                     qint16& FilterIndex, const QString& DialogTitle, const QString& DefaultExt,
                     const QString& InitDir) override;
    bool ShowColor(WId hWnd, quint32& Color) override;

private:
    // Stays 0 until setFormat runs or the first MD5 call, which turns 0 into 32.
    qint32 format_ = 0;
};
