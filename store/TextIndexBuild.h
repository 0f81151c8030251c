// SPDX-License-Identifier: MIT
// Builds the text index of a data file made before the index existed (or before its current
// form), a few articles at a time between the user's own work, so the program can be used at
// once, merging the pieces those steps leave between them; then merges the index's pieces into
// one, a few pages at a time, so searches read less. Searches scan until the index is complete.
// Each step is one transaction of the engine: a crash loses at most the step under way, and the
// next start goes on from there.
#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

Q_DECLARE_LOGGING_CATEGORY(lcTextIndex)

class TextIndexBuild : public QObject
{
    Q_OBJECT
public:
    explicit TextIndexBuild(QObject* parent = nullptr);

    // Looks at the data file and builds in the background when its index is incomplete; a
    // complete index is read ahead instead, shortly after.
    void start();
    void stop();
    // True while articles are being added to the index (not while its pieces are merged after).
    bool running() const { return m_timer.isActive() && m_phase != Phase::Merge; }
    // Articles per step at most. Each step is one short transaction: it ends once its articles
    // have taken a few milliseconds, and takes as many articles as the last step's pace (storing
    // their index included) fits in that time.
    void setStepRows(int rows) { m_maxStepRows = m_stepRows = rows; }

Q_SIGNALS:
    // While building: articles indexed so far and in all. Also sent once when complete.
    void progress(qint64 done, qint64 total);
    void finished();
    // The index's pieces are merged into one (after a build, or at a start that found many).
    void merged();

private:
    void step();
    void buildStep();
    // Between two build steps: merges the pieces the last steps left, a step at a time, as the
    // index itself would merge them all at once.
    void tidyStep();
    // Once complete, the index's pieces are merged into one, a step at a time.
    void startMerging();
    void mergeStep();
    // Reads the complete index ahead of the first search, so that it answers at once.
    void warm();

    QTimer m_timer;
    QTimer m_warm;
    int m_maxStepRows = 400;
    int m_stepRows = 400;
    qint64 m_done = 0; // articles indexed when the last step ended
    int m_failures = 0;
    // What the next step does: add articles, merge the pieces the last ones left, or (once
    // complete) merge the whole index into one piece.
    enum class Phase { Build, Tidy, Merge };
    Phase m_phase = Phase::Build;
    int m_mergePages = 0;
    int m_tidyPages = 0;
};
