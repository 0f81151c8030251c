// SPDX-License-Identifier: MIT
#include "store/AttachmentPageMap.h"

#include "store/DataAccess.h"
#include "store/Sql.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <string>
#include <unordered_map>

namespace search {

namespace {

const QString Table = QStringLiteral("[ScrivoraAttachmentPage]");

// The small fields of the page rows read so far through one connection.
struct PageMap
{
    std::string readerKey;
    std::vector<PageEntry> rows; // by ID
    QStringList articles;
    QHash<QString, int> articleIndex;
    std::unordered_map<std::string, int> articleKeys; // the same, by the IDs' UTF-8 as stored
    // The row of each of `articles` while the file is as `rowsStamp` names it.
    std::string rowsStamp;
    std::vector<std::int64_t> articleRows;

    // Finds the rows of the articles not placed yet, reading the ID of every article in one pass
    // when there are any; after a change of the file, of every article again.
    void placeArticles(const std::string& stamp)
    {
        if (stamp.empty() || stamp != rowsStamp) {
            articleRows.clear();
            rowsStamp = stamp;
        }
        const std::size_t placed = articleRows.size();
        if (placed == std::size_t(articles.size()))
            return;
        articleRows.resize(std::size_t(articles.size()), -1);
        auto rs = DataAccess::Open(QStringLiteral("Select * FROM [Article]"), jet::adUseServer,
                                   jet::adLockReadOnly);
        const std::vector<std::int64_t> stored = rs->RowIdentities().value_or(std::vector<std::int64_t>());
        const std::vector<jet::Value> ids = rs->FieldValues("ID", stored);
        for (std::size_t i = 0; i < stored.size(); ++i) {
            const auto known = articleKeys.find(ids[i].toString());
            if (known != articleKeys.end() && std::size_t(known->second) >= placed)
                articleRows[std::size_t(known->second)] = stored[i];
        }
    }

    void add(jet::Recordset& rs)
    {
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString article = FieldText(rs, "StrID");
            auto known = articleIndex.constFind(article);
            if (known == articleIndex.cend()) {
                known = articleIndex.insert(article, int(articles.size()));
                articleKeys.emplace(article.toStdString(), int(articles.size()));
                articles.append(article);
            }
            rows.push_back(
                {FieldInt(rs, "ID"), FieldInt(rs, "AdjunctID"), int(FieldInt(rs, "Page")), *known});
        }
    }

    // Reads the rows among `ids` (in ascending order) that are not known yet: those above the
    // highest known ID in one statement (rows are added with rising IDs), any other one by one.
    void readMissing(const std::vector<std::int64_t>& ids)
    {
        if (ids.empty())
            return;
        const std::int64_t highest = rows.empty() ? 0 : rows.back().id;
        if (ids.back() > highest) {
            auto rs = DataAccess::Open(QStringLiteral("Select * FROM ") + Table +
                                           QStringLiteral(" WHERE ID>") + QString::number(highest),
                                       jet::adUseServer, jet::adLockReadOnly);
            const std::size_t before = rows.size();
            add(*rs);
            // The statement gives the rows in no promised order.
            std::sort(rows.begin() + std::ptrdiff_t(before), rows.end(),
                      [](const PageEntry& a, const PageEntry& b) { return a.id < b.id; });
        }
        // Both lists are in ascending order: one walk finds those not known.
        std::vector<std::int64_t> unknown;
        auto at = rows.cbegin();
        for (const std::int64_t id : ids) {
            if (id > highest)
                break;
            while (at != rows.cend() && at->id < id)
                ++at;
            if (at == rows.cend() || at->id != id)
                unknown.push_back(id);
        }
        for (const std::int64_t id : unknown) {
            auto rs = DataAccess::Open(QStringLiteral("Select * FROM ") + Table +
                                           QStringLiteral(" WHERE ID=") + QString::number(id),
                                       jet::adUseServer, jet::adLockReadOnly);
            add(*rs);
        }
        if (!unknown.empty())
            std::sort(rows.begin(), rows.end(),
                      [](const PageEntry& a, const PageEntry& b) { return a.id < b.id; });
    }

    // The entries of `ids` (ascending), walking both lists once.
    std::vector<PageEntry> entriesOf(const std::vector<std::int64_t>& ids) const
    {
        std::vector<PageEntry> out;
        out.reserve(ids.size());
        auto at = rows.begin();
        for (const std::int64_t id : ids) {
            while (at != rows.end() && at->id < id)
                ++at;
            if (at != rows.end() && at->id == id)
                out.push_back(*at);
        }
        return out;
    }
};

std::mutex kept;
PageMap keptMap;

} // namespace

PageHits PagesHolding(const QString& keyword, ArticleRows withRows)
{
    DataAccess access;
    auto rs =
        DataAccess::Open(QStringLiteral("Select * FROM ") + Table + QStringLiteral(" WHERE (Body Like ") +
                             sql::text(QLatin1Char('%') + keyword + QLatin1Char('%')) + QStringLiteral(")"),
                         jet::adUseServer, jet::adLockReadOnly);
    std::optional<std::vector<std::int64_t>> ids = rs->CounterValues();
    if (!ids)
        return {};
    std::sort(ids->begin(), ids->end());
    const std::string key = rs->ReaderKey();
    PageHits out;
    auto fill = [&](PageMap& map) {
        map.readMissing(*ids);
        out.pages = map.entriesOf(*ids);
        out.articles = map.articles;
        if (withRows == ArticleRows::Read) {
            map.placeArticles(rs->ChangeStamp());
            out.articleRows = map.articleRows;
        }
    };
    if (key.empty()) {
        PageMap once;
        fill(once);
        return out;
    }
    const std::lock_guard<std::mutex> lock(kept);
    if (keptMap.readerKey != key) {
        keptMap = PageMap();
        keptMap.readerKey = key;
    }
    fill(keptMap);
    return out;
}

} // namespace search
