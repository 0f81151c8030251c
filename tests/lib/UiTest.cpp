// SPDX-License-Identifier: MIT
// File and colour dialogs through their seam, and balloon tooltips.
#include "LibFixture.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

namespace {

// The seam keeps the next prepared answer and the last request between calls; resetting it on both
// sides keeps one test's answer or request from reaching another.
class DialogTest : public LibTest
{
protected:
    void SetUp() override { dialogs::resetSeam(); }
    void TearDown() override { dialogs::resetSeam(); }
};

TEST_F(DialogTest, ShowOpenPassesTheRequestAndReturnsTheChoice)
{
    QWidget owner;
    // The next file dialog answers this path and filter index 2 without showing anything.
    dialogs::setNextFileName(QStringLiteral("/data/pic.jpeg"), 2);
    qint16 index = 0;
    // Filters come as "description|patterns" pairs joined by "|"; index is passed by reference and
    // receives the chosen filter index.
    const QString path = lib->ShowOpen(owner.winId(), 4100,
                                       QStringLiteral("JPEG (*.JPG;*.JPEG;JPE)|*.JPG;*.JPEG;JPE|Text|*.txt"),
                                       index, u"选择图片"_qs, QStringLiteral("jpg"), QStringLiteral("/data"));
    EXPECT_EQ(path, QStringLiteral("/data/pic.jpeg"));
    EXPECT_EQ(index, 2);

    const auto request = dialogs::lastFileRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->mode, dialogs::FileRequest::Mode::Open);
    EXPECT_EQ(request->owner, &owner);
    EXPECT_EQ(request->flags, 4100);
    // Each pair becomes one Qt filter "description (patterns)": the ";" separators become spaces
    // and each pattern is listed in both upper and lower case, so "*.txt" adds "*.TXT" and "JPE"
    // adds "jpe".
    EXPECT_EQ(request->filters,
              QStringList({QStringLiteral("JPEG (*.JPG;*.JPEG;JPE) (*.JPG *.jpg *.JPEG *.jpeg JPE jpe)"),
                           QStringLiteral("Text (*.txt *.TXT)")}));
    // The index passed in was 0 and reaches the dialog as it is; the prepared 2 comes back only
    // through index.
    EXPECT_EQ(request->filterIndex, 0);
    EXPECT_EQ(request->title, u"选择图片"_qs);
    EXPECT_EQ(request->defaultExt, QStringLiteral("jpg"));
    EXPECT_EQ(request->initialDir, QStringLiteral("/data"));
}

TEST_F(DialogTest, DefaultsAndCancel)
{
    dialogs::setNextFileCancel();
    // With only the owner given, ShowOpen uses its default title and a single all-files filter.
    EXPECT_EQ(lib->ShowOpen(0), QStringLiteral(""));
    EXPECT_EQ(dialogs::lastFileRequest()->title, u"打开"_qs);
    // Every file, also those without an extension (which "*.*" would hide here).
    EXPECT_EQ(dialogs::lastFileRequest()->filters, QStringList({u"所有文件 (*)"_qs}));

    // Cancel leaves the filter index as it was.
    qint16 index = 3;
    dialogs::setNextFileCancel();
    // ShowSave passes the proposed file name to the dialog and answers the empty string on cancel.
    EXPECT_EQ(
        lib->ShowSave(0, QStringLiteral("report.pdf"), 4100, QStringLiteral("PDF (*.pdf)|*.pdf"), index),
        QStringLiteral(""));
    EXPECT_EQ(index, 3);
    const auto request = dialogs::lastFileRequest();
    EXPECT_EQ(request->mode, dialogs::FileRequest::Mode::Save);
    EXPECT_EQ(request->fileName, QStringLiteral("report.pdf"));
    EXPECT_EQ(request->filterIndex, 3);
    EXPECT_EQ(request->title, u"另存为"_qs);
    // A zero handle means no owner widget.
    EXPECT_EQ(request->owner, nullptr);
}

// The chosen colour comes back as 0x00BBGGRR: red 0x12, green 0x34 and blue 0x56 give 0x563412. On
// cancel ShowColor answers false and writes 0 over the old value.
TEST_F(DialogTest, ShowColorAnswersBgrAndZeroOnCancel)
{
    quint32 color = 77;
    dialogs::setNextColor(QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(lib->ShowColor(0, color));
    EXPECT_EQ(color, 0x563412u);
    const auto request = dialogs::lastColorRequest();
    ASSERT_TRUE(request);
    // The dialog is opened from black, with sixteen white custom colours.
    EXPECT_EQ(request->initial, QColor(Qt::black));
    EXPECT_EQ(request->customColors, QList<QColor>(16, QColor(Qt::white)));

    dialogs::setNextColorCancel();
    EXPECT_FALSE(lib->ShowColor(0, color));
    EXPECT_EQ(color, 0u);
}

TEST_F(DialogTest, UnpreparedDialogFailsLoudlyInTests)
{
    // The threadsafe style runs the test binary again for each death check instead of forking the
    // running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a prepared answer the seam ends the process with this message instead of opening a
    // real dialog.
    EXPECT_DEATH(lib->ShowOpen(0), "without a prepared answer");
    quint32 color = 0;
    EXPECT_DEATH(lib->ShowColor(0, color), "without a prepared answer");
}

// The balloon is found by its class name: the test sees it only through the library.
QWidget* balloonOf(QWidget& owner)
{
    // Only direct children are searched, so the balloon must be a child of the owner itself.
    for (QWidget* child : owner.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Found by class name, because the test cannot name the balloon's type.
        if (QByteArray(child->metaObject()->className()) == "balloon::BalloonTip")
            return child;
    }
    return nullptr;
}

TEST_F(LibTest, SetToolTipShowsABalloonOnHover)
{
    QWidget owner;
    owner.resize(200, 50);
    owner.show();
    quint32 back = 0xF0A07D, fore = 0xFFFFFF;
    // Colours are given as 0x00BBGGRR, so the back colour 0xF0A07D stands for red 0x7D, green 0xA0
    // and blue 0xF0.
    lib->SetToolTip(owner.winId(), u"作者"_qs, 1, QStringLiteral("Scrivlet"), back, fore);
    // A second call on the same window keeps one balloon and changes its text, as the label check
    // below shows.
    lib->SetToolTip(owner.winId(), u"收藏人"_qs, 1, QStringLiteral("Scrivlet"), back,
                    fore); // replaces the first

    QWidget* balloon = balloonOf(owner);
    ASSERT_TRUE(balloon);
    // A ToolTip help event sent directly stands in for a real hover.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), owner.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&owner, &hover);
    EXPECT_TRUE(balloon->isVisible());
    // Checks the BGR conversion: 0xF0A07D arrives as red 0x7D, green 0xA0, blue 0xF0.
    EXPECT_EQ(balloon->palette().color(QPalette::Window), QColor(0x7D, 0xA0, 0xF0));

    QStringList texts;
    for (QLabel* label : balloon->findChildren<QLabel*>()) {
        texts << label->text();
        // The wrapping label is the text label, and it may be at most 80 pixels wide.
        if (label->wordWrap()) {
            EXPECT_LE(label->maximumWidth(), 80);
        }
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Scrivlet")));
    EXPECT_TRUE(texts.contains(u"收藏人"_qs));
    EXPECT_FALSE(texts.contains(u"作者"_qs));

    // A Leave event on the owner hides the balloon again.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&owner, &leave);
    EXPECT_FALSE(balloon->isVisible());
}

TEST_F(LibTest, SetToolTipWithDefaultsAndUnknownWindowIsHarmless)
{
    QWidget owner;
    // Without colours the balloon takes its default background, checked below as red 0xFF, green
    // 0xFB and blue 0xEF.
    lib->SetToolTip(owner.winId(), QStringLiteral("plain"));
    ASSERT_TRUE(balloonOf(owner));
    EXPECT_EQ(balloonOf(owner)->palette().color(QPalette::Window), QColor(0xFF, 0xFB, 0xEF));
    // A handle that belongs to no widget: the call must simply return, and nothing is checked
    // after it.
    lib->SetToolTip(WId(0x7FFFFFF0), QStringLiteral("nobody"));
}

// The lowest row of `image` that holds white text on the balloon's blue; -1 when none does.
int lastInkRow(const QImage& image)
{
    // Scans from the bottom up and returns the first row with a pixel bright in both red and
    // green; the blue background has red 0x7D and green 0xA0, both below 0xD8, so only near-white
    // text counts as ink.
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 0xD8 && c.red() > 0xD8)
                return y;
        }
    }
    return -1;
}

// The text label of a balloon: the one that wraps.
QLabel* textLabel(QWidget* balloon)
{
    for (QLabel* label : balloon->findChildren<QLabel*>())
        if (label->wordWrap())
            return label;
    return nullptr;
}

TEST_F(LibTest, BalloonShowsEveryLineOfWrappedTextAsPlainText)
{
    QWidget window;
    // A child widget without a native window of its own; the library must reach it through
    // WindowHandle, and the check below shows that no native id is created for it.
    auto* child = new QWidget(&window); // a control inside a window, not a window of its own
    window.resize(300, 100);
    window.show();
    quint32 back = 0xF0A07D, fore = 0xFFFFFF;
    const QString texts[] = {u"标题，50个字符以内（25个汉字）"_qs, u"作者"_qs,
                             QStringLiteral("a long English sentence that has to wrap over several lines"),
                             u"第一行\n第二行\n第三行"_qs,
                             QStringLiteral("averyveryveryverylongwordwithoutanybreak")};
    for (const QString& text : texts) {
        lib->SetToolTip(WindowHandle(child), text, 1, QStringLiteral("Scrivora"), back, fore);
        EXPECT_FALSE(child->internalWinId());
        // The library sets this Qt attribute on the top-level window, so tooltips also show while
        // it is not active.
        EXPECT_TRUE(window.testAttribute(Qt::WA_AlwaysShowToolTips));
        QWidget* balloon = balloonOf(*child);
        ASSERT_TRUE(balloon) << text.toStdString();
        QHelpEvent hover(QEvent::ToolTip, QPoint(1, 1), child->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(child, &hover);
        ASSERT_TRUE(balloon->isVisible());
        QLabel* label = textLabel(balloon);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // The limit is 80 pixels, or the width of the long word without break points if wider,
        // since that word cannot wrap.
        EXPECT_LE(label->width(), std::max(80, label->fontMetrics().horizontalAdvance(texts[4])));
        EXPECT_TRUE(balloon->rect().contains(label->geometry())) << text.toStdString();

        // The same text drawn without any height limit ends as low as the balloon's text does.
        const QRect need = label->fontMetrics().boundingRect(QRect(0, 0, 80, 10000), Qt::TextWordWrap, text);
        // 4 pixels of spare width and 40 of spare height keep the last line of the reference from
        // being clipped.
        QImage reference(need.width() + 4, need.height() + 40, QImage::Format_RGB32);
        reference.fill(QColor(0x7D, 0xA0, 0xF0));
        QPainter painter(&reference);
        painter.setFont(label->font());
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, need.width(), reference.height()), Qt::TextWordWrap, text);
        painter.end();
        const int bottom = lastInkRow(reference);
        // Texts longer than 10 code units, except the unbreakable word, must need at least two
        // lines at 80 pixels, so the comparison below really tests wrapping.
        if (text.size() > 10 && text != texts[4]) {
            EXPECT_GE(bottom, 2 * label->fontMetrics().height()) << text.toStdString() << " fits one line";
        }
        // The label's lowest ink row must lie within 2 pixels of the reference's, so no wrapped
        // line is cut off.
        EXPECT_NEAR(lastInkRow(label->grab().toImage()), bottom, 2) << text.toStdString();
    }

    // Markup is shown as it is written.
    lib->SetToolTip(WindowHandle(child), QStringLiteral("<b>x</b>"), 0, QStringLiteral("<i>t</i>"), back,
                    fore);
    QWidget* balloon = balloonOf(*child);
    ASSERT_TRUE(balloon);
    for (QLabel* label : balloon->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Shown as plain text, the label is at least as wide as the literal markup less a pixel;
        // the next check asks for more than three widths of "x", which a rendered bold "x" alone
        // would not need.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()) - 1);
        EXPECT_GT(label->width(), 3 * label->fontMetrics().horizontalAdvance(u'x'));
    }

    // A handle of a control that is gone finds nothing.
    const WId gone = WindowHandle(child);
    delete child;
    // FindWindow answers null once the widget is gone, and SetToolTip on that handle returns
    // without any balloon to attach to.
    EXPECT_EQ(FindWindow(gone), nullptr);
    lib->SetToolTip(gone, QStringLiteral("nobody"));
}

} // namespace
