// SPDX-License-Identifier: MIT
#include "store/DataAccess.h"

#include "store/DataFile.h"
#include "store/Global.h"
#include "store/Logging.h"
#include "store/StoreEvents.h"

#include <QFile>

#include <exception>
#include <mutex>
#include <optional>

namespace {

// The header is a property of the file, not of a thread: it stays restored while any thread of the
// process has an operation open, and the last one to finish disguises it again.
class EngineHeader
{
public:
    static void hold()
    {
        const std::lock_guard lock(mutex());
        if (users()++ == 0)
            span().emplace(datafile::DataFilePath());
    }
    static void release()
    {
        const std::lock_guard lock(mutex());
        if (--users() == 0)
            span().reset();
    }

private:
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }
    static int& users()
    {
        static int count = 0;
        return count;
    }
    static std::optional<EngineHeaderSpan>& span()
    {
        static std::optional<EngineHeaderSpan> s;
        return s;
    }
};

} // namespace

EngineHeaderHold::EngineHeaderHold()
{
    EngineHeader::hold();
}

EngineHeaderHold::~EngineHeaderHold()
{
    try {
        EngineHeader::release();
    } catch (const std::exception& e) {
        qCWarning(lcStore) << "the data file's header could not be disguised again:" << e.what();
    }
}

TransactionContext& TransactionContext::current()
{
    thread_local TransactionContext context;
    return context;
}

void TransactionContext::enter(jet::Transaction::Intent intent)
{
    if (m_depth == 0) {
        // The program's own file: its connections wait between operations, with the log.
        jet::KeptFiles::Keep(QFile::encodeName(datafile::DataFilePath()).toStdString());
        EngineHeader::hold();
        try {
            m_transaction = std::make_unique<jet::Transaction>(intent);
        } catch (...) {
            // No operation of this thread is open, so none would release the header.
            EngineHeader::release();
            throw;
        }
        StoreEvents::operationStarted();
    }
    ++m_depth;
}

void TransactionContext::leave(bool failed)
{
    if (--m_depth != 0)
        return;
    std::unique_ptr<jet::Transaction> work = std::move(m_transaction);
    std::exception_ptr failure;
    bool committed = false;
    if (failed) {
        qCInfo(lcStore) << "operation failed; its changes were taken back";
        work->Rollback();
    } else {
        try {
            work->Commit();
            committed = true;
        } catch (const std::exception& e) {
            qCWarning(lcStore) << "commit failed:" << e.what();
            failure = std::current_exception();
        }
    }
    work.reset();
    EngineHeader::release();
    // What the operation changed is told only now that it is stored, and never when it is not.
    StoreEvents::operationEnded(committed);
    if (failure)
        std::rethrow_exception(failure);
}

DataAccess::DataAccess(jet::Transaction::Intent intent)
    : context_(TransactionContext::current()), exceptionsAtStart_(std::uncaught_exceptions())
{
    context_.enter(intent);
}

DataAccess::~DataAccess() noexcept(false)
{
    context_.leave(std::uncaught_exceptions() > exceptionsAtStart_);
}

RecordsetPtr DataAccess::Open(const QString& sql, jet::CursorLocationEnum location, jet::LockTypeEnum lock)
{
    qCDebug(lcEngine).noquote() << sql;
    auto rs = std::make_unique<jet::Recordset>();
    rs->ActiveConnection = Global::DbConnect.toStdString();
    rs->CursorLocation = location;
    rs->CursorType = jet::adOpenStatic;
    rs->LockType = lock;
    rs->Source = sql.toStdString();
    rs->Open();
    return rs;
}

RecordsetPtr DataAccess::Read(const QString& sql)
{
    return Open(sql, jet::adUseClient, jet::adLockReadOnly);
}

RecordsetPtr DataAccess::Write(const QString& sql)
{
    return Open(sql, jet::adUseClient, jet::adLockBatchOptimistic);
}

RecordsetPtr DataAccess::WriteServerSide(const QString& sql)
{
    return Open(sql, jet::adUseServer, jet::adLockBatchOptimistic);
}

void DataAccess::Execute(const QString& sql)
{
    Open(sql, jet::adUseClient, jet::adLockBatchOptimistic);
}

QString FieldText(const jet::Recordset& rs, const char* name)
{
    return QString::fromStdString(rs.Fields(name).toString());
}

qint64 FieldInt(const jet::Recordset& rs, const char* name)
{
    return rs.Fields(name).toInt();
}

QByteArray FieldBytes(const jet::Recordset& rs, const char* name)
{
    const jet::Value value = rs.Fields(name);
    const std::span<const std::uint8_t> bytes = value.binary();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

void SetFieldText(jet::Recordset& rs, const char* name, const QString& value)
{
    rs.SetField(name, jet::Value(value.toStdString()));
}

void SetFieldInt(jet::Recordset& rs, const char* name, qint64 value)
{
    rs.SetField(name, jet::Value(std::int64_t(value)));
}

namespace {

// The engine holds the bytes through a copy of the QByteArray, which shares them rather than
// copying them: a picture or file goes into the file from the buffer it arrived in.
jet::Value sharedValue(QByteArray value)
{
    auto owner = std::make_shared<const QByteArray>(std::move(value));
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(owner->constData()),
                                              std::size_t(owner->size()));
    return jet::Value::sharedBytes(std::move(owner), bytes);
}

} // namespace

void SetFieldBytes(jet::Recordset& rs, const char* name, const QByteArray& value)
{
    rs.SetField(name, sharedValue(value));
}

void SetFieldBytes(jet::Recordset& rs, const char* name, QByteArray&& value)
{
    rs.SetField(name, sharedValue(std::move(value)));
}
