// SPDX-License-Identifier: MIT
// The one way the program reaches its data file. Every data operation is a DataAccess: the engine
// header is restored before its first recordset opens and the file is disguised again after the
// last one closes. Operations may nest (a list refill inside a change); only the outermost one
// switches the header, so no recordset ever opens on a disguised file.
//
// The outermost operation is also one transaction: every recordset and statement inside it, at any
// depth, shares one connection, and the work commits when the outermost operation ends normally.
// An exception leaving it takes everything back, so an article and the counts of its categories
// are stored together or not at all.
//
// Declare the DataAccess before the recordsets it opens, so they close before it disguises the file.
#pragma once

#include "platform/jet/Jet.h"

#include <QByteArray>
#include <QString>
#include <memory>

using RecordsetPtr = std::unique_ptr<jet::Recordset>;

// The unit of work of one thread: how deeply its data operations nest and the engine transaction
// the outermost one opened. Each thread owns its own (the engine keeps its transaction per thread),
// so work on another thread (a backup's progress worker, the data-file check) never joins, nor
// commits, the window's operation.
class TransactionContext
{
public:
    // The context of the calling thread.
    static TransactionContext& current();

    // Enters one operation; the outermost one restores the engine header (unless an operation of
    // another thread holds it restored already) and begins the work.
    void enter(jet::Transaction::Intent intent = jet::Transaction::Intent::Change);
    // Leaves one operation; the outermost one commits (or, when `failed`, takes everything back)
    // and lets the file be disguised again once no thread works on it. A failed commit is thrown
    // after that.
    void leave(bool failed);
    // How many operations are open on this thread.
    int depth() const { return m_depth; }

private:
    int m_depth = 0;
    std::unique_ptr<jet::Transaction> m_transaction;
};

// Keeps the engine header of the program's data file in place for its lifetime, counted with the
// operations of every thread, for work that reads or rewrites the file outside an operation (a
// compaction, a backup): an operation ending meanwhile leaves the header alone, and the last of
// them to finish disguises it again.
class EngineHeaderHold
{
public:
    EngineHeaderHold();
    ~EngineHeaderHold();
    EngineHeaderHold(const EngineHeaderHold&) = delete;
    EngineHeaderHold& operator=(const EngineHeaderHold&) = delete;
};

class DataAccess
{
public:
    // An operation that only reads (Intent::Read) takes no write lock; a statement in it that
    // would write fails. Operations inside another take part in the outer one's work as it began.
    explicit DataAccess(jet::Transaction::Intent intent = jet::Transaction::Intent::Change);
    // Commits when the outermost operation ends without an exception in flight; a failed commit
    // is thrown (after the file is disguised again).
    ~DataAccess() noexcept(false);
    DataAccess(const DataAccess&) = delete;
    DataAccess& operator=(const DataAccess&) = delete;

    // Client-side, static, read-only.
    RecordsetPtr Read(const QString& sql);
    // Client-side, static, batch optimistic; changes go with UpdateBatch.
    RecordsetPtr Write(const QString& sql);
    // Server-side, static, batch optimistic.
    RecordsetPtr WriteServerSide(const QString& sql);
    // A statement that returns no rows (Update, Delete).
    void Execute(const QString& sql);

    // Opens any statement on the process-wide connection string with the given settings.
    static RecordsetPtr Open(const QString& sql, jet::CursorLocationEnum location, jet::LockTypeEnum lock);

private:
    TransactionContext& context_;
    int exceptionsAtStart_ = 0;
};

// Field access in Qt types. Null reads as empty text or 0.
QString FieldText(const jet::Recordset& rs, const char* name);
qint64 FieldInt(const jet::Recordset& rs, const char* name);
QByteArray FieldBytes(const jet::Recordset& rs, const char* name);
void SetFieldText(jet::Recordset& rs, const char* name, const QString& value);
void SetFieldInt(jet::Recordset& rs, const char* name, qint64 value);
// The engine shares the bytes with `value` (QByteArray's own sharing) instead of copying them: a
// large file or picture is held once on its way into the file.
void SetFieldBytes(jet::Recordset& rs, const char* name, const QByteArray& value);
void SetFieldBytes(jet::Recordset& rs, const char* name, QByteArray&& value);
