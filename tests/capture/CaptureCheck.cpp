// SPDX-License-Identifier: MIT
// Looks at what browser captures left in a program folder's data file, offline: for every article,
// how many of its pictures the reading view shows from the data file and how many it cannot, and
// its attachments written out to a folder so a browser can open them.
//
//   capture_check <program folder> <folder for the attachments>
// Prints one line per article: "<title>\t<pictures shown>\t<pictures missing>\t<files>", then the
// pictures the data file keeps and their bytes.
#include "articles/ReadingView.h"
#include "store/ArticleStore.h"
#include "store/AttachmentStore.h"
#include "store/DataFile.h"
#include "store/Global.h"
#include "store/PictureStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: capture_check <program folder> <folder for the attachments>\n");
        return 2;
    }
    Global::setAppPath(QString::fromLocal8Bit(argv[1]));
    Global::DbConnect = datafile::BuildDbConnect();
    const QString out = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(out);
    const ArticlePage all = ArticleStore::listPage(0, 0, 1, 100000);
    for (const auto& row : all.rows) {
        const auto article = ArticleStore::load(row.id);
        if (!article)
            continue;
        ReadingView view;
        view.showArticle(article->content);
        QStringList files;
        for (const AttachmentRow& file : AttachmentStore::list(row.id)) {
            const auto data = AttachmentStore::rowData(row.id, file.id);
            const QString path = out + u'/' + row.id + u'-' + file.fileName;
            QFile target(path);
            if (data && target.open(QIODevice::WriteOnly))
                target.write(*data);
            files << path;
        }
        std::printf("%s\t%d\t%d\t%s\n", qPrintable(article->title), view.picturesShown(),
                    view.picturesMissing(), qPrintable(files.join(u' ')));
    }
    std::printf("pictures in the data file\t%lld\t%lld bytes\n", qlonglong(PictureStore::count()),
                qlonglong(PictureStore::totalBytes()));
    return 0;
}
