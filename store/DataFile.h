// SPDX-License-Identifier: MIT
// The data file on disk: its names, its connection strings, and the two places of page 0 that the
// program writes itself — the header text at offset 4 and the access-password slot at offset 3328.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace datafile {

inline const QString FileName = QStringLiteral("Scrivlet.Dat");
inline const QString JetPassword = QStringLiteral("QwmzHtpaLocr");
inline const QString Provider = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=");

inline constexpr qint64 HeaderOffset = 4;
inline constexpr int HeaderLength = 15;
inline constexpr qint64 SlotOffset = 3328;
inline constexpr int SlotLength = 32;

// "Standard Jet DB": what the engine expects to find.
QString EngineHeader();
// "Tavix Jet Dat" and two zero characters: what the file carries at rest.
QString DisguisedHeader();

// AppPath/Scrivlet.Dat
QString DataFilePath();

// The connection string of any data file: the password key is added only when a password is given.
QString ConnectionString(const QString& path, const QString& password);
// The process-wide connection string of the program's own data file.
QString BuildDbConnect();

} // namespace datafile

// Writes the disguised (true) or engine (false) header at offset 4. Does nothing, and creates
// nothing, when the file does not exist or its first bytes are not those of a data file (lead
// bytes 00 01 00 00, one of the two header texts, and the zero after it).
void SetFileHeader(const QString& path, bool disguise);

// The engine header restored for a span of work, as SetFileHeader(path, false) does, and
// disguised again when the span ends. The file is opened once for both switches; when another
// file has been moved to the path meanwhile, the disguise goes to the file the path names then.
class EngineHeaderSpan
{
public:
    explicit EngineHeaderSpan(const QString& path);
    ~EngineHeaderSpan();
    EngineHeaderSpan(const EngineHeaderSpan&) = delete;
    EngineHeaderSpan& operator=(const EngineHeaderSpan&) = delete;

private:
    QString path_;
    std::uint64_t publishings_;
    int fd_;
    bool dataFile_ = false;
};

// The 32 characters of the password slot (empty when the file cannot be read).
QString ReadPasswordSlot(const QString& path);

// Writes the digest left-aligned in a 32-character field padded with spaces, or 32 zero bytes when
// the digest is empty. Returns false, creating nothing, when the file does not exist or is not writable.
bool WritePasswordSlot(const QString& path, const QString& digest);

// The stored digest a slot holds: the text up to its first zero character, trimmed.
QString DigestFromSlot(const QString& slot);

// Runs `work` while the data file at `path` is one settled file: every commit is in the file itself,
// no write-ahead log is beside it, and the program keeps no connection to it, as copying, compacting
// or replacing it needs. False, with the reason in `error`, when another connection holds the file;
// otherwise what `work` answers.
bool WithSettledFile(const QString& path, const std::function<bool()>& work, QString* error);
