// SPDX-License-Identifier: MIT
// The floating window: one small picture that stays above other windows, takes drops, is dragged
// with the mouse, shows or hides the main window on a double-click and offers the popup menu on a
// right-click. Its place survives restarts through "AdTop" and "AdLeft" (twips) in Config.ini.
#pragma once

#include <QLabel>
#include <QPoint>
#include <QSize>
#include <QTimer>
#include <QWidget>

class _Scrivlet;

namespace floating {

struct Place
{
    int topTwips = 0;
    int leftTwips = 0;
};

// The place from the stored texts. Default top is the screen height in pixels taken as twips;
// default left is the screen width in twips minus the screen width in pixels (top right, just off
// the corner). An empty or unreadable value, a negative one or one beyond the screen's edge in
// twips takes the default.
Place PlaceFromConfig(const QString& adTop, const QString& adLeft, QSize screenPx);

} // namespace floating

class FrmAd : public QWidget
{
    Q_OBJECT
public:
    FrmAd(_Scrivlet& lib, const QString& configPath, QWidget* parent = nullptr);
    ~FrmAd() override;

    static constexpr int Alpha = 180;

    QLabel* PicAd() const { return m_PicAd; }

    // The mouse routine: the left button with `allowDrag` moves the window with the mouse; the right
    // button asks for the popup menu at the cursor.
    void MenE(Qt::MouseButton button, bool allowDrag);

    // Reads "AdTop" and "AdLeft" and moves the window there.
    void placeFromConfig();
    // Writes the window's place to "AdTop" and "AdLeft".
    void savePlace();

Q_SIGNALS:
    void menuRequested(const QPoint& globalPos);
    void showHideRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    _Scrivlet& lib_;
    QString configPath_;
    QLabel* m_PicAd; // PicAd
    bool placed_ = false;
    // A press of the left button arms a drag; moving past the drag distance starts it, so a
    // double-click stays a double-click.
    bool armed_ = false;
    QPoint pressAt_;
    // The window system moves the window after a system move; its last move is saved a moment later.
    bool systemMove_ = false;
    QTimer saveAfterMove_;
    // Without a window manager the window follows the mouse itself.
    bool manualMove_ = false;
    QPoint grabOffset_;
};
