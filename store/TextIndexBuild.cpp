// SPDX-License-Identifier: MIT
#include "store/TextIndexBuild.h"

#include "store/DataAccess.h"
#include "store/Global.h"

#include <QElapsedTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcTextIndex, "scrivora.textindex")

namespace {
// Pause between steps, so that input and painting go first.
constexpr int StepPauseMs = 5;
// After a refused step (the file busy or locked), wait before trying again.
constexpr int RetryPauseMs = 2000;
constexpr int MaxFailures = 5;
// A step's length the window does not feel. A build step takes articles until this much time
// has passed (an article of a few lines and one of many pages differ a hundredfold); a merge step
// takes as many pages as the last step's pace fits in it.
constexpr qint64 StepTargetMs = 15;
// Merging the index's pieces into one, a few hundred pages of index per step. A search reads
// every piece for each of its tokens, so a complete index is merged once it is built, and
// again at a start that finds it in many pieces (rows saved since add pieces of their own,
// which the index itself merges only now and then).
constexpr int FirstMergePages = 100;
constexpr int MaxMergePages = 4000;
constexpr int MergeAbovePieces = 12;
// Merging while the index is built: the pieces a few steps leave are small, and a step with
// less work than it may do says nothing of the pace.
constexpr int FirstTidyPages = 64;
constexpr int MaxTidyPages = 200;

// As many units (articles, pages) as the last step's pace fits in the target, at most twice as
// many as it took and never more than `most`.
int nextStepSize(int size, qint64 tookMs, int most)
{
    const qint64 fit = size * StepTargetMs / std::max<qint64>(tookMs, 1);
    return int(std::clamp<qint64>(fit, 1, std::max(1, std::min(2 * size, most))));
}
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
            if (jet::TextIndex::Pieces(Global::DbConnect.toStdString()) > MergeAbovePieces)
                startMerging();
            else
                m_warm.start(StepPauseMs);
            return;
        }
        qCInfo(lcTextIndex) << "building the text index:" << p.done << "of" << p.total;
        m_done = p.done;
        m_stepRows = m_maxStepRows;
        m_phase = Phase::Build;
        m_tidyPages = FirstTidyPages;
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
    m_phase = Phase::Build;
}

void TextIndexBuild::startMerging()
{
    qCInfo(lcTextIndex) << "merging the text index's pieces";
    m_phase = Phase::Merge;
    m_mergePages = FirstMergePages;
    m_timer.start(StepPauseMs);
}

void TextIndexBuild::mergeStep()
{
    QElapsedTimer took;
    took.start();
    bool more = false;
    try {
        DataAccess access;
        more = jet::TextIndex::Merge(Global::DbConnect.toStdString(), m_mergePages);
        m_failures = 0;
    } catch (const std::exception& e) {
        // The index stays sound between steps; merging only makes searches faster.
        qCWarning(lcTextIndex) << "a step merging the text index failed:" << e.what();
        if (++m_failures < MaxFailures)
            m_timer.start(RetryPauseMs);
        else
            m_phase = Phase::Build;
        return;
    }
    m_mergePages = nextStepSize(m_mergePages, took.elapsed(), MaxMergePages);
    if (more) {
        m_timer.start(StepPauseMs);
        return;
    }
    qCInfo(lcTextIndex) << "the text index is merged";
    m_phase = Phase::Build;
    warm();
    Q_EMIT merged();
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

void TextIndexBuild::tidyStep()
{
    QElapsedTimer took;
    took.start();
    bool more = false;
    try {
        DataAccess access;
        more = jet::TextIndex::MergeWhileBuilding(Global::DbConnect.toStdString(), m_tidyPages);
    } catch (const std::exception& e) {
        // Only the pieces wait; the next steps merge them.
        qCWarning(lcTextIndex) << "a step merging the text index under construction failed:" << e.what();
    }
    // Only a step that had as much work as it was given tells the pace: the pages it is given
    // shrink after a long step, and grow again only after steps that did work and took less.
    if (more && took.elapsed() > StepTargetMs)
        m_tidyPages = nextStepSize(m_tidyPages, took.elapsed(), MaxTidyPages);
    else if (more)
        m_tidyPages = std::min(m_tidyPages + m_tidyPages / 8 + 1, MaxTidyPages);
    m_phase = more ? Phase::Tidy : Phase::Build;
    m_timer.start(StepPauseMs);
}

void TextIndexBuild::step()
{
    switch (m_phase) {
    case Phase::Build:
        buildStep();
        break;
    case Phase::Tidy:
        tidyStep();
        break;
    case Phase::Merge:
        mergeStep();
        break;
    }
}

void TextIndexBuild::buildStep()
{
    QElapsedTimer took;
    took.start();
    jet::TextIndexProgress p;
    try {
        {
            DataAccess access;
            p = jet::TextIndex::Build(Global::DbConnect.toStdString(), m_stepRows, int(StepTargetMs));
        }
        m_failures = 0;
    } catch (const std::exception& e) {
        // Searches keep scanning meanwhile, so nothing is lost by trying later.
        qCWarning(lcTextIndex) << "a step of the text index failed:" << e.what();
        if (++m_failures < MaxFailures)
            m_timer.start(RetryPauseMs);
        return;
    }
    // The index of the step's articles is written as the step ends, which the step's own budget
    // can not see: the next step takes as many articles as this one's whole length allows.
    if (const qint64 added = p.done - m_done; added > 0)
        m_stepRows = nextStepSize(int(std::min<qint64>(added, m_maxStepRows)), took.elapsed(), m_maxStepRows);
    m_done = p.done;
    Q_EMIT progress(p.done, p.total);
    if (p.complete) {
        qCInfo(lcTextIndex) << "the text index is complete";
        Q_EMIT finished();
        startMerging();
        return;
    }
    m_phase = Phase::Tidy;
    m_timer.start(StepPauseMs);
}
