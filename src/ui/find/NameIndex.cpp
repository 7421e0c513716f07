/*
 * Flattens an entry tree into a list of decoded names and searches that list by text or wildcard.
 * Build walks the tree with a stack of its own, and Find answers positions in the list, which At
 * turns into items. The items hold pointers into the tree, so Clear or a new Build is due before
 * the tree goes, and positions found earlier mean nothing afterwards.
 */
#include "ui/find/NameIndex.h"

#include <QRegularExpression>
#include <QStringMatcher>
#include <utility>

namespace zendrel::ui {

void NameIndex::Build(const TR3PakEntry& root, const CodePage& codes) {
    items_.clear();
    // Pending (entry, its directory) pairs, so any depth is safe.
    std::vector<std::pair<const TR3PakEntry*, const TR3PakEntry*>> pending;
    // The stack gives back the last pair first: children 0, 1, 2 are pushed as 2, 1, 0 and come
    // off as 0, 1, 2.
    for (std::int32_t i = root.Count() - 1; i >= 0; --i) pending.emplace_back(&root.Items(i), &root);
    while (!pending.empty()) {
        const auto [entry, parent] = pending.back();
        pending.pop_back();
        QString name = QString::fromStdString(codes.ToUtf8Lossy(entry->Name));
        if (entry->IsDirectory() && name.endsWith('/')) name.chop(1);
        // lastIndexOf answers -1 without a slash, so the last part of "a.dds" begins at 0 and that
        // of "textures/a.dds" at 9.
        const qsizetype baseStart = name.lastIndexOf('/') + 1;
        items_.push_back({entry, parent, std::move(name), baseStart});
        // The children land above the entry's siblings and are handled before them, which keeps
        // the tree's order.
        for (std::int32_t i = entry->Count() - 1; i >= 0; --i) pending.emplace_back(&entry->Items(i), entry);
    }
    built_ = true;
}

void NameIndex::Clear() {
    items_.clear();
    built_ = false;
}

std::vector<int> NameIndex::Find(const QString& query) const {
    std::vector<int> found;
    if (query.isEmpty()) return found;
    const bool pattern = query.contains('*') || query.contains('?') || query.contains('[');
    if (!pattern) {
        const QStringMatcher matcher(query, Qt::CaseInsensitive);
        for (int i = 0; i < Size(); ++i) {
            if (matcher.indexIn(items_[static_cast<std::size_t>(i)].Name) >= 0) found.push_back(i);
        }
        return found;
    }
    // The expression comes anchored at both ends, so "*.dd" does not find "a.dds".
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(query),
                                        QRegularExpression::CaseInsensitiveOption);
    // The wildcards never match a "/": a pattern without one can only match a last part.
    const bool whole = query.contains('/');
    for (int i = 0; i < Size(); ++i) {
        const Item& item = items_[static_cast<std::size_t>(i)];
        const QStringView name = whole ? QStringView(item.Name) : QStringView(item.Name).mid(item.BaseStart);
        if (expression.match(name).hasMatch()) found.push_back(i);
    }
    return found;
}

}  // namespace zendrel::ui
