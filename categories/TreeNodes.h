// SPDX-License-Identifier: MIT
// Tree nodes of the category tree: each node carries its key ("Tavix_", "Board_"+ID, "Class_"+ID)
// and shows name[Num].
#pragma once

#include <QIcon>
#include <QString>
#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// The three kinds of node: the root, a category and a sub-category.
enum class NodeKind { Tavix, Board, Class };

namespace nodes {

inline const QString RootKey = QStringLiteral("Tavix_");

enum Image { RootImage = 1, BoardImage = 2, ClassImage = 3 };

QString Key(const QTreeWidgetItem* node);
void SetKey(QTreeWidgetItem* node, const QString& key);

// The kind named by the part of a key before the first "_" ("Tavix", "Board" or "Class"); none for
// any other key.
std::optional<NodeKind> Kind(const QString& key);
// The part of a key after the first "_".
QString Number(const QString& key);
// The part of a node text before the first "[".
QString Name(const QString& text);
// name[Num]
QString Text(const QString& name, qint64 num);

QString BoardKey(qint64 id);
QString ClassKey(qint64 id);

// The node with that key, or null.
QTreeWidgetItem* Find(QTreeWidget* tree, const QString& key);
// Adds a node under the node with parentKey (at the top level when parentKey is empty).
QTreeWidgetItem* Add(QTreeWidget* tree, const QString& parentKey, const QString& key, const QString& text,
                     Image image);
// Every node in display order: the root, then each category followed by its sub-categories.
QList<QTreeWidgetItem*> All(QTreeWidget* tree);

QIcon Icon(Image image);

} // namespace nodes
