// The names of every entry of a volume, decoded once, for Find.
#pragma once

#include <QString>
#include <vector>

#include "platform/CodePage.h"
#include "volume/R3PakCls.h"

namespace zendrel::ui {

class NameIndex {
public:
    struct Item {
        const TR3PakEntry* Entry;
        const TR3PakEntry* Parent;  // the directory that holds it
        QString Name;               // the full name, without a directory's final "/"
        qsizetype BaseStart;        // where its last part begins
    };

    // Every entry below Root, in the tree's order; Root itself is left out.
    void Build(const TR3PakEntry& root, const CodePage& codes);
    void Clear();
    bool IsBuilt() const { return built_; }

    // The items whose name holds Query, letter case ignored; a Query with
    // "*", "?" or "[" is a shell pattern that the last part of a name must
    // match, or the whole name when the pattern has a "/" ("*.dds" finds
    // textures/a.dds; "textures/*" the entries of textures/ only).
    std::vector<int> Find(const QString& query) const;

    const Item& At(int index) const { return items_[static_cast<std::size_t>(index)]; }
    int Size() const { return static_cast<int>(items_.size()); }

private:
    std::vector<Item> items_;
    bool built_ = false;
};

}  // namespace zendrel::ui
