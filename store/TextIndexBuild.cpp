// SPDX-License-Identifier: MIT
#include "store/TextIndexBuild.h"

#include "store/DataAccess.h"
#include "store/Global.h"

Q_LOGGING_CATEGORY(lcTextIndex, "scrivora.textindex")

namespace {
// Pause between steps, so that input and painting go first.
constexpr int StepPauseMs = 5;
// After a refused step (the file busy or locked), wait before trying again.
constexpr int RetryPauseMs = 2000;
constexpr int MaxFailures = 5;
} // namespace

TextIndexBuild::TextIndexBuild(QObject* parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TextIndexBuild::step);
    m_warm.setSingleShot(true);
    connect(&m_warm, &QTimer::timeout, this, &TextIndexBuild::warm);
}

void TextIndexBuild::start()
{
    m_failures = 0;
    try {
        DataAccess access;
        const jet::TextIndexProgress p = jet::TextIndex::Progress(Global::DbConnect.toStdString());
        if (p.complete) {
            m_warm.start(StepPauseMs);
            return;
        }
        qCInfo(lcTextIndex) << "building the text index:" << p.done << "of" << p.total;
        Q_EMIT progress(p.done, p.total);
    } catch (const std::exception& e) {
        qCWarning(lcTextIndex) << "the text index can not be built now:" << e.what();
        return;
    }
    m_timer.start(StepPauseMs);
}

void TextIndexBuild::stop()
{
    m_timer.stop();
    m_warm.stop();
}

void TextIndexBuild::warm()
{
    try {
        DataAccess access;
        jet::TextIndex::Warm(Global::DbConnect.toStdString());
    } catch (const std::exception& e) {
        // Only the first search is slower for it.
        qCInfo(lcTextIndex) << "the text index was not read ahead:" << e.what();
    }
}

void TextIndexBuild::step()
{
    jet::TextIndexProgress p;
    try {
        DataAccess access;
        p = jet::TextIndex::Build(Global::DbConnect.toStdString(), m_stepRows);
        m_failures = 0;
    } catch (const std::exception& e) {
        // Searches keep scanning meanwhile, so nothing is lost by trying later.
        qCWarning(lcTextIndex) << "a step of the text index failed:" << e.what();
        if (++m_failures < MaxFailures)
            m_timer.start(RetryPauseMs);
        return;
    }
    Q_EMIT progress(p.done, p.total);
    if (p.complete) {
        qCInfo(lcTextIndex) << "the text index is complete";
        warm();
        Q_EMIT finished();
        return;
    }
    m_timer.start(StepPauseMs);
}
